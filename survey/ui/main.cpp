#include "common/commandline.h"
#include "survey/ui/csurveyapp.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <optional>

namespace {

// --help, --version and unknown options, before any window (or display) is
// needed. Other arguments are not interpreted.
std::optional<int> readCommandLine(int argc, char **argv) {
    QCoreApplication probe(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Downloads the surveys of a SONVAR instrument over a serial port and "
                       "writes them into a survey document."));
    acceptToolkitOptions(parser);
    return parseCommandLine(parser, probe.arguments(), QStringLiteral("vek-survey"),
                            QLatin1String(kSurveyVersion));
}

} // namespace

int main(int argc, char **argv) {
    if (const std::optional<int> status = readCommandLine(argc, argv))
        return *status;
    CSurveyApp app(argc, argv);
    return app.run();
}
