// The archive's benchmarks, run by hand (see README.md):
//   bench_archive document PATH SURVEYS [VALUES]   writes a benchmark document
//   bench_archive fill URL SURVEYS                   fills an empty archive with SURVEYS
//                                                    surveys (documents of 10,000) and
//                                                    reports on one survey in twenty
//   bench_archive search URL [RUNS]                  times the first 100 results of
//                                                    searches by fragment and by words
#include "archivebenchdocument.h"

#include "kalvo/archive/archive.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Exit status 2 is returned for any argument list that no command in main accepts.
int usage() {
    std::fputs("usage: bench_archive document PATH SURVEYS [VALUES]\n"
               "       bench_archive fill URL SURVEYS\n"
               "       bench_archive search URL [RUNS]\n",
               stderr);
    return 2;
}

// A URL that fails to parse is thrown as an ArchiveError carrying the parser's problem text, which
// main catches and prints.
std::unique_ptr<Archive> openArchive(const QString &url) {
    QString problem;
    const std::optional<ArchiveLocation> location = ArchiveLocation::parse(url, &problem);
    if (!location)
        throw ArchiveError(problem);
    return Archive::open(*location);
}

// Writes the surveys in batches of up to 10,000, each to its own file in a temporary folder, and
// adds each file to the archive before writing the next. For 25,000 surveys the batches start at
// 0, 10,000 and 20,000, and the last holds 5,000. Returns 1 if a batch file cannot be opened or
// written.
int fill(const QString &url, int surveys) {
    const auto archive = openArchive(url);
    QTemporaryDir folder;
    constexpr int kPerDocument = 10000;
    QElapsedTimer clock;
    clock.start();
    for (int first = 0; first < surveys; first += kPerDocument) {
        const QString path = folder.filePath(QStringLiteral("bench%1.VEK").arg(first));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(archiveBenchDocument(std::min(kPerDocument, surveys - first), 2, first)) < 0)
            return 1;
        file.close();
        const AddOutcome added = archive->addDocument(path);
        // A report on one survey in twenty, with its customer's words.
        for (size_t i = 0; i < added.ids.size(); i += 20) {
            ReportRecord report;
            report.surveyId = added.ids[i];
            report.written = QDateTime::currentDateTime();
            report.detailed = true;
            report.path = QStringLiteral("/reports/%1.pdf").arg(added.ids[i]);
            report.sha256 = QByteArray(64, '0');
            // The customer number repeats every 900 ids: id 917 gives "Customer 17 Petroleum".
            report.customer = QStringLiteral("Customer %1 Petroleum").arg(added.ids[i] % 900);
            report.city = QStringLiteral("Aarhus");
            report.result = QStringLiteral("Tight");
            archive->addReport(report);
        }
        // The leading carriage return rewrites the same terminal line after each batch, with the
        // running count and the elapsed seconds.
        std::fprintf(stderr, "\r%d surveys, %.0f s", first + int(added.ids.size()),
                     clock.elapsed() / 1000.0);
    }
    std::fputc('\n', stderr);
    return 0;
}

// Each case runs `runs` times. Its minimum, median and maximum times are printed with the hit
// count of the last run.
int search(const QString &url, int runs) {
    const auto archive = openArchive(url);
    struct Case {
        const char *name;
        SearchQuery query;
    };
    std::vector<Case> cases;
    // The reference, words and text fields each select a search kind; a case leaves the others
    // empty, and every case asks for at most 100 results.
    auto add = [&cases](const char *name, QString reference, QString words, QString text = {}) {
        SearchQuery query;
        query.reference = std::move(reference);
        query.words = std::move(words);
        query.text = std::move(text);
        query.limit = 100;
        cases.push_back({name, query});
    };
    add("fragment 'rage nor'", QStringLiteral("rage nor"), {});
    add("fragment 'ord 17 c'", QStringLiteral("ord 17 c"), {});
    add("fragment 'ustrivej 3'", QStringLiteral("ustrivej 3"), {});
    add("fragment of 2 'e '", QStringLiteral("e "), {});
    add("fragment of 2 'ji' (none)", QStringLiteral("ji"), {});
    add("fragment 'zzz' (none)", QStringLiteral("zzz"), {});
    add("words 'gar nord'", {}, QStringLiteral("gar nord"));
    add("words 'petroleum customer 17'", {}, QStringLiteral("petroleum customer 17"));
    add("words 'scierie lac 12'", {}, QStringLiteral("scierie lac 12"));
    add("words 'cuve' (every survey)", {}, QStringLiteral("cuve"));
    add("words 'tight nord'", {}, QStringLiteral("tight nord"));
    add("words 'customer 5 lac'", {}, QStringLiteral("customer 5 lac"));
    add("words 'customer 20 lac' (few)", {}, QStringLiteral("customer 20 lac"));
    add("words 'tight zzz' (none)", {}, QStringLiteral("tight zzz"));
    add("window 'gar nord'", {}, {}, QStringLiteral("gar nord"));
    add("window 'petroleum 17'", {}, {}, QStringLiteral("petroleum 17"));
    std::printf("%-32s %8s %8s %8s %6s\n", "search (first 100)", "min ms", "median", "max", "hits");
    bool allFast = true;
    for (const Case &each : cases) {
        std::vector<double> times;
        size_t hits = 0;
        for (int run = 0; run < runs; ++run) {
            QElapsedTimer clock;
            clock.start();
            hits = archive->search(each.query).size();
            times.push_back(double(clock.nsecsElapsed()) / 1e6);
        }
        std::sort(times.begin(), times.end());
        // After sorting, index size / 2 is the middle run for odd counts: with the default of 21
        // runs it is the 11th fastest.
        const double median = times[times.size() / 2];
        // One case whose median reaches 50 ms turns the final verdict line into the failure
        // message.
        allFast = allFast && median < 50;
        std::printf("%-32s %8.2f %8.2f %8.2f %6zu\n", each.name, times.front(), median,
                    times.back(), hits);
    }
    std::printf("%s\n", allFast ? "every median under 50 ms" : "SOME MEDIAN AT 50 MS OR MORE");
    return 0;
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    try {
        // Writes a document of the given number of surveys starting at survey 0, with 40 values
        // unless a fourth argument is given. Success requires a write of more than zero bytes.
        if (arguments.size() >= 3 && arguments[0] == QLatin1String("document")) {
            QFile file(arguments[1]);
            const int values = arguments.size() > 3 ? arguments[3].toInt() : 40;
            return file.open(QIODevice::WriteOnly) &&
                           file.write(archiveBenchDocument(arguments[2].toInt(), values, 0)) > 0
                       ? 0
                       : 1;
        }
        // fill takes exactly three arguments; a fourth sends main to the usage message.
        if (arguments.size() == 3 && arguments[0] == QLatin1String("fill"))
            return fill(arguments[1], arguments[2].toInt());
        if (arguments.size() >= 2 && arguments[0] == QLatin1String("search"))
            return search(arguments[1], arguments.size() > 2 ? arguments[2].toInt() : 21);
    } catch (const ArchiveError &error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message()));
        return 1;
    } catch (const DocumentError &error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message()));
        return 1;
    }
    return usage();
}
