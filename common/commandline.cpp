/*
 * Turns argv into strings, lets window programs register the toolkit's own options so they are not
 * rejected, and adds --help and --version before parsing. parseCommandLine prints help, version or
 * the error itself, then returns a status to end with or nothing to go on.
 */
#include "common/commandline.h"

#include <QCommandLineParser>
#include <cstdio>

QStringList commandLineArguments(int argc, char **argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

void acceptToolkitOptions(QCommandLineParser &parser) {
    // Without this, -platform would be read as a cluster of one-letter options and rejected.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const char *const withValue[] = {
        "platform",        "platformpluginpath", "platformtheme", "plugin",
        "qwindowgeometry", "qwindowicon",        "qwindowtitle",  "session",
        "display",         "geometry",           "style",         "stylesheet"};
    for (const char *name : withValue) {
        // Options with a value consume the next argument: "-style fusion" takes "fusion".
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char *name : {"reverse", "widgetcount", "nograb", "dograb"}) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

std::optional<int> parseCommandLine(QCommandLineParser &parser, const QStringList &arguments,
                                    const QString &program, const QString &version) {
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    // An unknown option or one lacking its value ends with status 2 and a message on standard
    // error.
    if (!parser.parse(arguments)) {
        std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", qPrintable(program),
                     qPrintable(parser.errorText()), qPrintable(program));
        return 2;
    }
    // --help-all (Qt's own options too) is a --help as well.
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return 0;
    }
    if (parser.isSet(versionOption)) {
        std::printf("%s %s\n", qPrintable(program), qPrintable(version));
        return 0;
    }
    // The program goes on; the parsed values stay in `parser`.
    return std::nullopt;
}
