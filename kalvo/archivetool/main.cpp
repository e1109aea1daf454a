// kalvo-archive: the archive of surveys and reports from the command line.
//   kalvo-archive [--database URL] add PATH...
//   kalvo-archive [--database URL] search [--reference TEXT] [--words TEXT]
//       [--from YYYY-MM-DD] [--to YYYY-MM-DD] [--instrument SERIAL] [--limit N] [--json]
//   kalvo-archive [--database URL] export ID DOCUMENT
//   kalvo-archive [--database URL] check

#include "common/commandline.h"
#include "common/programpaths.h"
#include "common/safefile.h"
#include "kalvo/archive/archive.h"
#include "kalvo/archivetool/archivesearchtext.h"
#include "kalvo/archivetool/documentwalk.h"
#include "kalvo/store/surveyimport.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <unistd.h>

namespace {

void say(FILE *stream, const QString &text) {
    std::fputs(text.toUtf8().constData(), stream);
    std::fputc('\n', stream);
}

int usage(const QString &problem) {
    say(stderr, QStringLiteral("kalvo-archive: %1").arg(problem));
    say(stderr, QStringLiteral("Try 'kalvo-archive --help'."));
    return 2;
}

int addDocuments(Archive &archive, const QStringList &paths) {
    const QStringList documents = surveyDocumentsUnder(paths);
    const bool terminal = isatty(fileno(stderr)) != 0;
    int added = 0, newSurveys = 0, known = 0, failed = 0;
    for (const QString &document : documents) {
        ++added;
        if (terminal)
            std::fprintf(stderr, "\r\033[K%d/%lld %s", added, qlonglong(documents.size()),
                         QFileInfo(document).fileName().toUtf8().constData());
        try {
            const AddOutcome outcome = archive.addDocument(document);
            newSurveys += outcome.newSurveys;
            known += outcome.knownSurveys;
        } catch (const DocumentError &error) {
            ++failed;
            if (terminal)
                std::fputs("\r\033[K", stderr);
            say(stderr, error.message());
        }
    }
    if (terminal)
        std::fputs("\r\033[K", stderr);
    say(stdout, QStringLiteral("%1 documents, %2 new surveys, %3 already archived, %4 failed")
                    .arg(added)
                    .arg(newSurveys)
                    .arg(known)
                    .arg(failed));
    return failed ? 1 : 0;
}

std::optional<QDate> dateOption(const QString &text, const char *name, bool *ok) {
    if (text.isEmpty())
        return std::nullopt;
    const QDate date = QDate::fromString(text, Qt::ISODate);
    if (!date.isValid() || text.size() != 10) {
        usage(QStringLiteral("--%1 wants a date YYYY-MM-DD, not \"%2\"").arg(name, text));
        *ok = false;
    }
    return date;
}

int exportSurvey(Archive &archive, const QStringList &arguments) {
    bool ok = false;
    const qint64 id = arguments.value(0).toLongLong(&ok);
    if (!ok)
        return usage(QStringLiteral("export wants a survey ID and a DOCUMENT"));
    const std::optional<StoredSurvey> stored = archive.survey(id);
    if (!stored) {
        say(stderr, QStringLiteral("kalvo-archive: the archive holds no survey %1").arg(id));
        return 1;
    }
    const QString target = arguments.at(1);
    // A survey without base lines reads right only from a .txt document.
    const bool textTarget = isTextDocumentName(target);
    if (stored->noBase != textTarget) {
        say(stderr, stored->noBase
                        ? QStringLiteral("kalvo-archive: survey %1 has no base-measurement "
                                         "lines: name its document .txt")
                              .arg(id)
                        : QStringLiteral("kalvo-archive: survey %1 has base-measurement lines: a "
                                         ".txt document would be read without them")
                              .arg(id));
        return 1;
    }
    QString reason;
    if (!WriteFileSafely(target, stored->lines, &reason)) {
        say(stderr, QStringLiteral("kalvo-archive: cannot write %1: %2")
                        .arg(QDir::toNativeSeparators(target), reason));
        return 1;
    }
    return 0;
}

int checkArchive(Archive &archive) {
    const CheckOutcome outcome = archive.check();
    for (const QString &problem : outcome.problems)
        say(stderr,
            QStringLiteral("kalvo-archive: %1: %2").arg(archive.location().describe(), problem));
    say(stdout, QStringLiteral("%1 surveys, %2 documents, %3 reports: %4")
                    .arg(outcome.surveys)
                    .arg(outcome.documents)
                    .arg(outcome.reports)
                    .arg(outcome.problems.isEmpty()
                             ? QStringLiteral("all well")
                             : QStringLiteral("%1 problems").arg(outcome.problems.size())));
    return outcome.problems.isEmpty() ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kalvo-archive"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "The archive of surveys and reports.\n"
        "  add PATH...        adds survey documents, and the .VEK/.vek documents below folders\n"
        "  search             lists archived surveys, newest first\n"
        "  export ID DOCUMENT writes a survey document holding that survey alone\n"
        "  check              re-imports every survey and checks the database"));
    parser.addPositionalArgument(QStringLiteral("COMMAND"),
                                 QStringLiteral("add, search, export or check"));
    const QCommandLineOption database(
        QStringLiteral("database"),
        QStringLiteral("The archive: sqlite:PATH, postgresql://[user[:password]@]host[:port]/"
                       "dbname or postgresql:///dbname?host=/socket/folder (else "
                       "$KALVO_ARCHIVE, else the preferences file, else archive.sqlite in the "
                       "data folder)."),
        QStringLiteral("URL"));
    const QCommandLineOption reference(QStringLiteral("reference"),
                                       QStringLiteral("search: references containing TEXT."),
                                       QStringLiteral("TEXT"));
    const QCommandLineOption words(
        QStringLiteral("words"),
        QStringLiteral("search: every word begins a word of the reference or of a report's "
                       "form."),
        QStringLiteral("TEXT"));
    const QCommandLineOption from(QStringLiteral("from"),
                                  QStringLiteral("search: surveys of this day or later."),
                                  QStringLiteral("YYYY-MM-DD"));
    const QCommandLineOption to(QStringLiteral("to"),
                                QStringLiteral("search: surveys of this day or earlier."),
                                QStringLiteral("YYYY-MM-DD"));
    const QCommandLineOption instrument(QStringLiteral("instrument"),
                                        QStringLiteral("search: the SONVAR's serial number."),
                                        QStringLiteral("SERIAL"));
    const QCommandLineOption limit(
        QStringLiteral("limit"), QStringLiteral("search: at most N surveys."), QStringLiteral("N"));
    const QCommandLineOption json(QStringLiteral("json"),
                                  QStringLiteral("search: one JSON object per line."));
    parser.addOptions({database, reference, words, from, to, instrument, limit, json});
    if (const std::optional<int> status =
            parseCommandLine(parser, QCoreApplication::arguments(),
                             QCoreApplication::applicationName(), QLatin1String(kKalvoVersion)))
        return *status;
    QStringList arguments = parser.positionalArguments();
    if (arguments.isEmpty())
        return usage(QStringLiteral("a command is wanted: add, search, export or check"));
    const QString command = arguments.takeFirst();
    const bool searching = command == QLatin1String("search");
    for (const QCommandLineOption *option :
         {&reference, &words, &from, &to, &instrument, &limit, &json})
        if (!searching && parser.isSet(*option))
            return usage(QStringLiteral("--%1 belongs to search").arg(option->names().first()));
    if (command == QLatin1String("add") && arguments.isEmpty())
        return usage(QStringLiteral("add wants documents or folders"));
    if (command == QLatin1String("export") && arguments.size() != 2)
        return usage(QStringLiteral("export wants a survey ID and a DOCUMENT"));
    if ((searching || command == QLatin1String("check")) && !arguments.isEmpty())
        return usage(QStringLiteral("%1 takes no further arguments").arg(command));
    if (!searching && command != QLatin1String("add") && command != QLatin1String("export") &&
        command != QLatin1String("check"))
        return usage(QStringLiteral("unknown command \"%1\"").arg(command));

    SearchQuery query;
    if (searching) {
        bool ok = true;
        query.reference = parser.value(reference);
        query.words = parser.value(words);
        query.from = dateOption(parser.value(from), "from", &ok);
        query.to = dateOption(parser.value(to), "to", &ok);
        if (!ok)
            return 2;
        if (parser.isSet(instrument)) {
            query.instrument = parser.value(instrument).toLongLong(&ok);
            if (!ok)
                return usage(QStringLiteral("--instrument wants a serial number"));
        }
        if (parser.isSet(limit)) {
            query.limit = parser.value(limit).toInt(&ok);
            if (!ok || query.limit < 0)
                return usage(QStringLiteral("--limit wants a number of surveys"));
        }
    }

    const ProgramPaths paths =
        ProgramPaths::resolve(ProgramFacts::gather(QCoreApplication::applicationDirPath(), false));
    QString problem;
    const std::optional<ArchiveLocation> location = ArchiveLocation::choose(
        parser.value(database), paths.preferencesFile, paths.dataFolder, &problem);
    if (!location) {
        say(stderr, QStringLiteral("kalvo-archive: %1").arg(problem));
        return 1;
    }
    try {
        const std::unique_ptr<Archive> archive = Archive::open(*location);
        if (command == QLatin1String("add"))
            return addDocuments(*archive, arguments);
        if (command == QLatin1String("export"))
            return exportSurvey(*archive, arguments);
        if (command == QLatin1String("check"))
            return checkArchive(*archive);
        const std::vector<SearchHit> hits = archive->search(query);
        if (parser.isSet(json))
            for (const SearchHit &hit : hits)
                say(stdout, searchHitJson(hit));
        else
            std::fputs(searchTable(hits).toUtf8().constData(), stdout);
        return 0;
    } catch (const ArchiveError &error) {
        say(stderr, QStringLiteral("kalvo-archive: %1").arg(error.message()));
        return 1;
    }
}
