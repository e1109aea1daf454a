// KALVO: opens survey documents, shows their surveys, charts and value lists,
// and writes reports.
#include "common/commandline.h"
#include "common/programpaths.h"
#include "kalvo/mainwindow/kalvoforms.h"
#include "kalvo/mainwindow/menu.h"
#include "kalvo/services/application.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>
#include <optional>

namespace {

// The document to open at start, absolute (the program changes its current
// folder), or an empty text; or the exit status when the program ends now.
struct StartRequest {
    QString document;
    std::optional<int> exitStatus;
};

StartRequest readCommandLine(int argc, char **argv) {
    // A plain application object: --help and --version need no display.
    QCoreApplication probe(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Opens survey documents of the SONVAR instrument, shows their surveys, "
                       "charts and value lists, and writes PDF reports."));
    parser.addPositionalArgument(
        QStringLiteral("FILE"),
        QStringLiteral("A survey document to open (.VEK; .TXT is read without base values)."),
        QStringLiteral("[FILE]"));
    acceptToolkitOptions(parser);
    StartRequest request;
    request.exitStatus = parseCommandLine(parser, probe.arguments(), QStringLiteral("kalvo"),
                                          QLatin1String(kKalvoVersion));
    if (request.exitStatus)
        return request;
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        std::fputs("kalvo: one document at a time\nTry 'kalvo --help' for more information.\n",
                   stderr);
        request.exitStatus = 2;
    } else if (!files.isEmpty()) {
        request.document = QFileInfo(files.constFirst()).absoluteFilePath();
    }
    return request;
}

} // namespace

int main(int argc, char *argv[]) {
    const StartRequest start = readCommandLine(argc, argv);
    if (start.exitStatus)
        return *start.exitStatus;

    KalvoApplication application(argc, argv);
    const ProgramPaths paths =
        ProgramPaths::resolve(ProgramFacts::gather(QCoreApplication::applicationDirPath(), false));
    setProgramPaths(paths);
    QString error;
    if (!paths.preparePerUserFiles(&error))
        std::fprintf(stderr, "kalvo: %s\n", qPrintable(error));
    try {
        KalvoForms forms;
        Form1->showMaximized();
        if (!start.document.isEmpty()) {
            // Once the window is up, as if Open file's dialog had chosen it.
            const QString document = start.document;
            QMetaObject::invokeMethod(
                Form1,
                [document] { runHandler(Form1, [document] { Form1->openDocument(document); }); },
                Qt::QueuedConnection);
        }
        return application.exec();
    } catch (...) {
        // An error that escaped the event loop ends the run, after saying so.
        showCurrentException();
        return 1;
    }
}
