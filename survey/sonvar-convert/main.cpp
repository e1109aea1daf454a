// sonvar-convert IMAGE DOCUMENT [--length HEX] [--crc HEX] [--lang EN|FR]:
// converts an instrument memory image (an SONVAR.bin, or a piece of the
// SONVAR.bak archive) into a survey document, as the download does. The
// length defaults to the whole image; the CRC is checked only when given.
// No archive is written.

#include "common/commandline.h"
#include "survey/dump/convertdump.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>
#include <cstdio>
#include <optional>

namespace {

constexpr const char *kUsage =
    "usage: sonvar-convert IMAGE DOCUMENT [--length HEX] [--crc HEX] [--lang EN|FR]\n";

// A hexadecimal number, with or without 0x, as the instrument announces it.
std::optional<int64_t> parseHex(QString text) {
    // The prefix is stripped in any case, so "0X1F" gives 31.
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        text = text.mid(2);
    bool ok = false;
    const qulonglong value = text.toULongLong(&ok, 16);
    // A bare "0x" leaves nothing and is refused. Values above INT64_MAX are refused too, so the
    // cast to int64_t keeps every accepted value as given.
    if (!ok || text.isEmpty() || value > qulonglong(INT64_MAX))
        return std::nullopt;
    return int64_t(value);
}

// valid gathers every argument error, so all arguments are checked before the single usage line is
// printed.
struct Arguments {
    DumpConversion conversion;
    bool valid = true;
};

Arguments readArguments(const QCommandLineParser &parser, const QCommandLineOption &length,
                        const QCommandLineOption &crc, const QCommandLineOption &lang) {
    Arguments parsed;
    // Both options share the hex parsing; comparing the pointer picks which field the value goes
    // to, and a bad value leaves that field empty.
    for (const QCommandLineOption *option : {&length, &crc}) {
        if (!parser.isSet(*option))
            continue;
        const std::optional<int64_t> value = parseHex(parser.value(*option));
        if (!value)
            parsed.valid = false;
        (option == &length ? parsed.conversion.length : parsed.conversion.expectedCrc) = value;
    }
    if (parser.isSet(lang)) {
        const QString code = parser.value(lang);
        // Only upper-case "EN" or "FR" is accepted, so "fr" marks the arguments invalid; the
        // language is still set, but main stops before using it.
        if (code != QLatin1String("EN") && code != QLatin1String("FR"))
            parsed.valid = false;
        parsed.conversion.language = dumpLanguageFromCode(code);
    }
    const QStringList files = parser.positionalArguments();
    // Exactly IMAGE and DOCUMENT are required; any other count is an error, and no path is taken.
    if (files.size() != 2) {
        parsed.valid = false;
    } else {
        parsed.conversion.imagePath = files[0];
        parsed.conversion.documentPath = files[1];
    }
    return parsed;
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("sonvar-convert"));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Converts an instrument memory image (an SONVAR.bin, or a piece cut from "
                       "SONVAR.bak) into a survey document, as the download does. No archive "
                       "is written."));
    parser.addPositionalArgument(QStringLiteral("IMAGE"), QStringLiteral("the memory image"));
    parser.addPositionalArgument(QStringLiteral("DOCUMENT"),
                                 QStringLiteral("the survey document to write (.VEK)"));
    const QCommandLineOption length(
        QStringLiteral("length"),
        QStringLiteral("Valid length in hexadecimal (default: the whole image)."),
        QStringLiteral("HEX"));
    const QCommandLineOption crc(
        QStringLiteral("crc"), QStringLiteral("Expected CRC in hexadecimal (checked when given)."),
        QStringLiteral("HEX"));
    const QCommandLineOption lang(QStringLiteral("lang"),
                                  QStringLiteral("Language of the messages: EN (default) or FR."),
                                  QStringLiteral("EN|FR"));
    parser.addOptions({length, crc, lang});
    // When parseCommandLine returns a status, main ends with it; otherwise the options are read.
    if (const std::optional<int> status =
            parseCommandLine(parser, QCoreApplication::arguments(),
                             QCoreApplication::applicationName(), QLatin1String(kSurveyVersion)))
        return *status;
    const Arguments arguments = readArguments(parser, length, crc, lang);
    // Any bad argument prints only the usage line and ends with status 1, before the image is
    // opened.
    if (!arguments.valid) {
        std::fputs(kUsage, stderr);
        return 1;
    }
    DumpReport report;
    // Each message is trimmed and printed as one line on standard error, prefixed with the program
    // name.
    report.message = [&arguments](const DumpMessage &message) {
        QString text = message.text.trimmed();
        // The dialog's text names no file; here the user may have several.
        if (message.problem == DumpProblem::CantCreateDocument)
            text += QLatin1Char(' ') + arguments.conversion.documentPath;
        std::fprintf(stderr, "sonvar-convert: %s\n", text.toUtf8().constData());
    };
    // The exit status is 0 only when ConvertImage reports success.
    return ConvertImage(arguments.conversion, report) ? 0 : 1;
}
