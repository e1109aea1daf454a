#pragma once
// An error raised while KALVO handles a user action; the application's error
// message box shows its text (see application.h).

#include <QString>
#include <stdexcept>

class KalvoError : public std::runtime_error {
public:
    explicit KalvoError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// The error of a file that could not be written: "Unable to write to <path>",
// and the reason on a second line when there is one.
inline KalvoError unableToWrite(const QString &path, const QString &reason) {
    QString text = QStringLiteral("Unable to write to %1").arg(path);
    if (!reason.isEmpty())
        text += QLatin1Char('\n') + reason;
    return KalvoError(text);
}
