#pragma once
#include <QString>
#include <QStringList>
#include <stdexcept>

// What went wrong, for the windows that put the message into the user's
// language: each problem has one message text with the arguments below.
enum class ReportProblem {
    Other,              // no translation; message() is all there is
    ProjectMissing,     // file
    ProjectUnreadable,  // file, reason
    ProjectInvalid,     // file, detail
    ProjectPartMissing, // report or page name, e.g. "Report1.Page2"
    ComponentMissing,   // page, component: missing or of another kind
    PictureUnreadable,  // file, reason
    NoSurvey,           // (none)
    TextMissing,        // text entry number
    SurveyTimeInvalid,  // the survey's date text
};

// A report that cannot be made: the project file is missing or malformed, a
// named component is missing or of another kind, a picture cannot be read.
// The report is abandoned and nothing is written. message() is the English
// text; problem() and arguments() let a window say it in another language.
class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString &message, ReportProblem problem = ReportProblem::Other,
                         QStringList arguments = {})
        : std::runtime_error(message.toStdString()), m_message(message), m_problem(problem),
          m_arguments(std::move(arguments)) {}
    const QString &message() const { return m_message; }
    ReportProblem problem() const { return m_problem; }
    const QStringList &arguments() const { return m_arguments; }

private:
    QString m_message;
    ReportProblem m_problem;
    QStringList m_arguments;
};

// The PDF file could not be created or completed (typically: its folder is
// not writable, or the file is locked by a viewer). Any earlier file of that
// name is left as it was. arguments() are the file and the reason.
class ReportWriteError : public ReportError {
public:
    using ReportError::ReportError;
};
