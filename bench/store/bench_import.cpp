// Imports a generated survey document of 1,000,000 values and prints the
// throughput, the peak memory per stored value, and the time `wc -l` takes on
// the same file for comparison. Run by hand: build/bench/store/bench_import

#include "benchdocument.h"
#include "kalvo/store/tmd.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Kernel counters of this process, in kB.
long statusKb(const char *field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(std::strlen(field))).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Drops the kernel's peak resident size (VmHWM) to the present size, so the peak read after the
// import counts the import alone; when the file cannot be opened nothing is reset.
void resetPeakRss() {
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (clearRefs.open(QIODevice::WriteOnly))
        clearRefs.write("5");
}

// Keeps the shortest wall time in seconds over `runs` calls, so one run slowed by caching or
// scheduling does not count; with runs 0 the 1e9 start value comes back.
template <typename F> double bestSeconds(int runs, F &&run) {
    double best = 1e9;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        best = std::min(best, timer.nsecsElapsed() / 1e9);
    }
    return best;
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.VEK"));
    if (!writeBenchDocument(path.toStdString()))
        return std::fprintf(stderr, "cannot write %s\n", qPrintable(path)), 1;
    const double megabytes = QFileInfo(path).size() / 1e6;
    const long values = kBenchValues;

    // A baseline of reading the same file line by line.
    const double wcSeconds = bestSeconds(5, [&] {
        QProcess wc;
        wc.start(QStringLiteral("wc"), {QStringLiteral("-l"), path});
        wc.waitForFinished();
    });

    TMD store;
    // The first import runs between the reset and the peak read, on an empty store, so the memory
    // figure covers one import; the timed imports then reuse this store.
    resetPeakRss();
    const long rssBefore = statusKb("VmRSS:");
    store.importSurveyDocument(path, false);
    const long peak = statusKb("VmHWM:");
    if (store.surveyCount() != kBenchSurveys)
        return std::fprintf(stderr, "imported %d surveys\n", store.surveyCount()), 1;

    const double importSeconds = bestSeconds(5, [&] { store.importSurveyDocument(path, false); });

    std::printf("document: %.1f MB, %ld values in %d surveys\n", megabytes, values, kBenchSurveys);
    std::printf("import:   %.1f ms, %.0f MB/s\n", importSeconds * 1e3, megabytes / importSeconds);
    std::printf("wc -l:    %.1f ms (process start included); import / wc -l = %.1f\n",
                wcSeconds * 1e3, importSeconds / wcSeconds);
    // Peak minus RSS before, in kB, times 1024 over the value count: 48,000 kB over 1,000,000
    // values gives about 49 bytes per value.
    std::printf("memory:   peak %.1f bytes per stored value (rss %ld kB before, peak %ld kB)\n",
                (peak - rssBefore) * 1024.0 / values, rssBefore, peak);
    return 0;
}
