// kalvo-inspect [--nobase] DOCUMENT: imports a survey document as KALVO's
// "Open file" does and prints the store as JSON.

#include "common/commandline.h"
#include "kalvo/store/importfailure.h"
#include "kalvo/store/tmd.h"
#include "kalvo/storejson/bytesink.h"
#include "kalvo/storejson/handoversink.h"
#include "kalvo/storejson/storejson.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>
#include <cstdio>
#include <cstring>

int main(int argc, char *argv[]) {
    // QCoreApplication::arguments() below needs this object to exist.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kalvo-inspect"));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Imports DOCUMENT as KALVO's \"Open file\" does and prints the store as "
                       "one JSON object."));
    parser.addPositionalArgument(QStringLiteral("DOCUMENT"), QStringLiteral("a survey document"));
    const QCommandLineOption noBaseOption(
        QStringLiteral("nobase"),
        QStringLiteral("Read without base-measurement lines, as for a .TXT document."));
    parser.addOption(noBaseOption);
    // When parseCommandLine gives a status, main returns that status at once. An empty optional
    // lets the program go on.
    if (const std::optional<int> status =
            parseCommandLine(parser, QCoreApplication::arguments(),
                             QCoreApplication::applicationName(), QLatin1String(kKalvoVersion)))
        return *status;
    const QStringList arguments = parser.positionalArguments();
    const bool noBase = parser.isSet(noBaseOption);
    // Exactly one DOCUMENT is accepted. None or several print the usage and return 1.
    if (arguments.size() != 1) {
        std::fputs("usage: kalvo-inspect [--nobase] DOCUMENT\n", stderr);
        return 1;
    }
    TMD store;
    try {
        // noBase is passed straight to the import, which either fills the store or throws
        // ImportFailure.
        store.importSurveyDocument(arguments.first(), noBase);
    } catch (const ImportFailure &failure) {
        // Prints "DOCUMENT: reason" on stderr and gives status 1, with nothing written to stdout.
        std::fprintf(stderr, "%s: %s\n", qPrintable(arguments.first()), failure.what());
        return 1;
    }
    // The sink never closes stdout. It keeps the errno of its first failed write or flush.
    FileSink out(stdout);
    // Rendered on this thread, written on another.
    HandOverSink handOver(out);
    // writeStoreJson returns false when any write or the final flush failed. Failures inside
    // HandOverSink come from this FileSink target.
    if (!writeStoreJson(store, handOver)) {
        // A full disk or a closed pipe must not pass for a complete store.
        std::fprintf(stderr, "kalvo-inspect: cannot write the standard output: %s\n",
                     out.error() != 0 ? std::strerror(out.error()) : "write error");
        // When out.error() is 0, the message falls back to a generic "write error".
        return 1;
    }
    // Status 0 means the whole JSON reached stdout and was flushed.
    return 0;
}
