// sonvar-download: the downloader's Get data without a window. It checks that
// DOCUMENT can be written (an existing one stays as it is until the new one
// is complete), locks the current folder against a second download, runs the
// session with the instrument on the given port (a device path, or COMn
// through the per-user device map), then converts SONVAR.bin (archived in
// SONVAR.bak) of the current folder into DOCUMENT. Messages go to standard
// error, progress and the result to standard output; exit status 0 on
// success.

#include "common/commandline.h"
#include "common/programpaths.h"
#include "survey/getdata/getdata.h"
#include "survey/getdata/getdatamessages.h"
#include "survey/link/linktrace.h"
#include "survey/settings/comportmap.h"
#include "survey/sonvar-download/portlisting.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QThread>
#include <cstdio>
#include <unistd.h>

namespace {

void printMessage(const QString &text) {
    QByteArray bytes = text.toUtf8();
    if (!bytes.endsWith('\n'))
        bytes.append('\n');
    std::fputs(bytes.constData(), stderr);
    std::fflush(stderr);
}

// On a terminal the progress is one line, written over; into a file or a
// pipe, one plain line per position.
class ProgressPrinter {
public:
    ProgressPrinter() : m_terminal(::isatty(STDOUT_FILENO) == 1) {}
    ~ProgressPrinter() { endLine(); }

    void show(int position) {
        if (position == m_last)
            return;
        m_last = position;
        if (m_terminal) {
            std::printf("\r%3d%%", position);
            m_open = true;
        } else {
            std::printf("%d%%\n", position);
        }
        std::fflush(stdout);
    }
    // Ends the updated line before anything else is printed.
    void endLine() {
        if (m_open) {
            std::fputc('\n', stdout);
            std::fflush(stdout);
            m_open = false;
        }
    }

private:
    bool m_terminal;
    bool m_open = false;
    int m_last = -1;
};

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("sonvar-download"));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Downloads the SONVAR instrument's memory into SONVAR.bin (archived in "
                       "SONVAR.bak) in the current folder and converts it into DOCUMENT."));
    parser.addPositionalArgument(QStringLiteral("DOCUMENT"),
                                 QStringLiteral("the survey document to write (.VEK)"));
    const QCommandLineOption port(QStringLiteral("port"),
                                  QStringLiteral("The instrument's port: a device or COMn."),
                                  QStringLiteral("DEVICE|COMn"));
    const QCommandLineOption lang(QStringLiteral("lang"),
                                  QStringLiteral("Language of the messages: EN (default) or FR."),
                                  QStringLiteral("EN|FR"), QStringLiteral("EN"));
    const QCommandLineOption trace(QStringLiteral("trace"),
                                   QStringLiteral("Write every byte of the link to FILE."),
                                   QStringLiteral("FILE"));
    const QCommandLineOption database(
        QStringLiteral("database"),
        QStringLiteral("The archive the document joins: sqlite:PATH or postgresql://... (else "
                       "$KALVO_ARCHIVE, the preferences file, or archive.sqlite in the data "
                       "folder)."),
        QStringLiteral("URL"));
    const QCommandLineOption listPorts(QStringLiteral("list-ports"),
                                       QStringLiteral("List the serial ports present and end."));
    const QCommandLineOption json(QStringLiteral("json"),
                                  QStringLiteral("With --list-ports: one JSON object a line."));
    const QCommandLineOption watch(
        QStringLiteral("watch"),
        QStringLiteral("With --list-ports: then print each port plugged in or pulled out."));
    parser.addOptions({port, lang, trace, database, listPorts, json, watch});
    if (const std::optional<int> status =
            parseCommandLine(parser, QCoreApplication::arguments(),
                             QCoreApplication::applicationName(), QLatin1String(kSurveyVersion)))
        return *status;
    if (parser.isSet(listPorts))
        return ListPorts({.json = parser.isSet(json), .watch = parser.isSet(watch)});
    if (parser.positionalArguments().size() != 1 || !parser.isSet(port)) {
        std::fputs(qPrintable(parser.helpText()), stderr);
        return 1;
    }
    const QString document = parser.positionalArguments().constFirst();
    // The places Survey uses, for the archive the document joins.
    setProgramPaths(
        ProgramPaths::resolve(ProgramFacts::gather(QCoreApplication::applicationDirPath(), true)));
    const DumpLanguage language = dumpLanguageFromCode(parser.value(lang).toUpper());

    QString traceError;
    if (parser.isSet(trace) && !SetLinkTraceFile(parser.value(trace), &traceError)) {
        printMessage(traceError);
        return 1;
    }

    ProgressPrinter progress;
    GetDataRequest request;
    request.documentPath = [&document] { return document; };
    request.device = ResolvePortName(parser.value(port));
    request.language = language;
    request.archiveUrl = parser.value(database);
    request.progress = [&progress](int position) { progress.show(position); };
    request.message = [&progress](const QString &text, bool) {
        progress.endLine();
        printMessage(text);
    };
    request.pause = [](int ms) { QThread::msleep(ulong(ms)); };
    request.written = [&progress, language](int surveys, const QString &path) {
        progress.endLine();
        std::printf("%s\n", getdatamessages::written(surveys, path, language).toUtf8().constData());
        std::fflush(stdout);
    };
    return RunGetData(request) == GetDataOutcome::Written ? 0 : 1;
}
