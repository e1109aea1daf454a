/*
 * Implements the application object and its error message box. showCurrentException rethrows the
 * exception in flight to choose its message. runHandler and notify catch whatever a handler raises
 * and pass it to showCurrentException, so the program goes on after a failed user action.
 */
#include "kalvo/services/application.h"

#include "common/commandline.h"
#include "common/ui/platformservice.h"
#include "kalvo/settings/kalvoerror.h"

QString applicationTitle() {
    return QStringLiteral("KALVO - Graphs & Measurements");
}

void showCurrentException(QWidget *parent) {
    QString text;
    try {
        // Rethrowing the active exception lets the catch clauses below sort it by type, so this
        // must run inside a catch block; an exception of any other kind leaves the text empty.
        throw;
    } catch (const KalvoError &error) {
        text = error.message();
    } catch (const std::exception &error) {
        text = QString::fromUtf8(error.what());
    } catch (...) {
    }
    platform().message(parent, QMessageBox::Critical, applicationTitle(), text);
}

void runHandler(QWidget *parent, const std::function<void()> &handler) {
    try {
        handler();
    } catch (...) {
        showCurrentException(parent);
    }
}

KalvoApplication::KalvoApplication(int &argc, char **argv) : QApplication(argc, argv) {
    setApplicationName(applicationTitle());
    setApplicationDisplayName(QString());
    setApplicationVersion(QLatin1String(kKalvoVersion));
    // The installed desktop entry: lets the desktop match the window to its
    // entry and icon (Wayland app id).
    setDesktopFileName(QStringLiteral("vek-kalvo"));
}

bool KalvoApplication::notify(QObject *receiver, QEvent *event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        showCurrentException();
        // Returning false reports the event as not handled once the message box has been shown.
        return false;
    }
}
