#pragma once
// The command lines of both programs and their companions: --help and
// --version print and end the program with status 0, an option that is not
// known (or lacks its value) is said so on standard error with status 2.
// Window programs parse with a plain QCoreApplication before they create
// their window application, so that --help needs no display.

#include <QStringList>
#include <optional>

class QCommandLineParser;

inline constexpr char kKalvoVersion[] = "3.11";
inline constexpr char kSurveyVersion[] = "1.8";

// The arguments as the program received them (argv[0] first).
QStringList commandLineArguments(int argc, char **argv);

// Adds the options the Qt toolkit takes for itself (-platform, -style, ...,
// hidden from --help) so that a window program accepts them; they are parsed
// as long options after a single dash.
void acceptToolkitOptions(QCommandLineParser &parser);

// Adds --help and --version to `parser` and parses `arguments` (a
// QCoreApplication must exist, for the help text). Returns the
// exit status when the program is to end now (0 after --help or --version,
// 2 after a parse error), or nothing when it goes on.
std::optional<int> parseCommandLine(QCommandLineParser &parser, const QStringList &arguments,
                                    const QString &program, const QString &version);
