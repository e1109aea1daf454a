// Converts a generated 16 MB memory image as the download does (SONVAR.bin
// read, SONVAR.bak appended, CRC checked, document written) and prints the
// throughput in MB of image per second. Run by hand:
// build/bench/dump/bench_convert [runs [folder]]

#include "survey/dump/convertdump.h"
#include "survey/dump/dumpimage.h"
#include "survey/dump/dumpwalk.h"
#include "survey/dump/surveydocument.h"
#include "survey/shared/crc16.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <random>
#include <vector>

namespace {

constexpr size_t kImageBytes = 16u << 20;

// Surveys of 200 to 2000 levels, mostly below 100.0 dBµV, with a few other
// records between them, as a well-used instrument's memory looks.
std::vector<uint8_t> generateImage() {
    // A fixed seed gives the same image on every run, so timings from different runs compare the
    // same work.
    std::mt19937 random(20261211);
    std::vector<uint8_t> image;
    image.reserve(kImageBytes + 8192);
    uint32_t start = 1700000000;
    // Triples of records are appended until the image is within 4200 bytes of 16 MB. resize then
    // makes it exactly kImageBytes long and fills any remaining space with 0xFF.
    while (image.size() < kImageBytes - 4200) {
        SurveyRecord survey;
        // The start time advances by 3600 before each survey, so the first survey starts at
        // 1700003600.
        survey.startTime = start += 3600;
        survey.switchBoxSerial = 1000 + random() % 10;
        survey.instrumentSerial = 2002;
        survey.boardSerial = 3003;
        survey.pressure = int16_t(random() % 600);
        survey.baseBlack = int16_t(random() % 400);
        // baseRed is set only when the draw is not a multiple of 4, so about three surveys in four
        // have one.
        if (random() % 4 != 0)
            survey.baseRed = int16_t(random() % 400);
        survey.reference = "TANK " + std::to_string(random() % 100);
        const size_t levels = 200 + random() % 1801;
        for (size_t i = 0; i < levels; ++i) {
            // Levels range from -500 to 599 tenths, and every 50th level (i = 0, 50, 100 and so
            // on) is raised by 800 to between 300 and 1399.
            const auto tenths = int16_t(int(random() % 1100) - 500 + (i % 50 == 0 ? 800 : 0));
            survey.levels.push_back(LevelEntry{i % 2 ? Sensor::Black : Sensor::Red, tenths});
        }
        // The record before each survey takes a first argument below 0x80, and the one after it
        // takes 0x80 to 0xBE.
        AppendOtherRecord(image, uint8_t(random() % 0x80));
        AppendSurveyRecord(image, survey);
        AppendOtherRecord(image, 0x80 + uint8_t(random() % 0x3F));
    }
    image.resize(kImageBytes, 0xFF);
    return image;
}

// Takes the document's bytes and drops them: the walk, decoding and
// formatting without the file system.
class DiscardDevice : public QIODevice {
public:
    // Opening in the constructor lets SurveyDocument write at once. writeData reports every byte
    // as written, and reading always fails.
    DiscardDevice() { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64 length) override { return length; }
};

// Times the record walk with each record decoded and written as a survey block into the discarding
// device. The flush comes before the clock is read, so output still buffered in the document is
// counted too.
double convertInMemory(const std::vector<uint8_t> &image) {
    QElapsedTimer timer;
    timer.start();
    DiscardDevice device;
    SurveyDocument document(device);
    WalkDump(image.data(), image.size(), [&document](const uint8_t *record) {
        WriteSurveyBlock(document, DecodeSurveyRecord(record));
    });
    document.flush();
    return double(timer.nsecsElapsed()) / 1e9;
}

// The file system's share: the same number of bytes written and committed
// through QSaveFile, one write per megabyte.
double writeOnly(qint64 bytes) {
    const QByteArray chunk(1 << 20, 'x');
    QElapsedTimer timer;
    timer.start();
    QSaveFile file(QStringLiteral("plain.VEK"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return 0;
    for (qint64 left = bytes; left > 0; left -= chunk.size())
        file.write(chunk.constData(), std::min<qint64>(left, chunk.size()));
    file.commit();
    return double(timer.nsecsElapsed()) / 1e9;
}

// Reads the process's processor-time clock; the difference between two readings is the processor
// time spent between them.
double cpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Takes its argument by value, so sorting leaves the caller's vector untouched. For an even count
// it returns the upper of the two middle values.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    // At least one run is made, so every median below has a value to pick; the default of 7 runs
    // picks the 4th fastest.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    // A second argument chooses the file system to work on (e.g. /dev/shm).
    QTemporaryDir folder(
        argc > 2 ? QString::fromLocal8Bit(argv[2]) + QStringLiteral("/bench-XXXXXX") : QString());
    if (!folder.isValid() || !QDir::setCurrent(folder.path()))
        return 1;

    const std::vector<uint8_t> image = generateImage();
    QFile bin(QStringLiteral("SONVAR.bin"));
    if (!bin.open(QIODevice::WriteOnly) || bin.write(reinterpret_cast<const char *>(image.data()),
                                                     qint64(image.size())) != qint64(image.size()))
        return 1;
    bin.close();
    // The checksum is computed once. It is handed to ConvertDump, and the timing loop below exits
    // with status 1 if a repeat gives another value.
    const uint16_t crc = Crc16(image.data(), image.size(), 0);

    DumpReport report;
    // Messages that ConvertDump reports are printed to standard error.
    report.message = [](const DumpMessage &message) {
        std::fprintf(stderr, "%s\n", qPrintable(message.text));
    };
    std::vector<double> inMemory;
    for (int run = 0; run < runs; ++run)
        inMemory.push_back(convertInMemory(image));
    std::vector<double> crcSeconds;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        if (Crc16(image.data(), image.size(), 0) != crc)
            return 1;
        crcSeconds.push_back(double(timer.nsecsElapsed()) / 1e9);
    }
    std::vector<double> seconds;
    std::vector<double> cpu;
    for (int run = 0; run < runs; ++run) {
        // Removing SONVAR.bak before each run means every run starts without the file the previous
        // run left.
        QFile::remove(QStringLiteral("SONVAR.bak"));
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = cpuSeconds();
        // Wall and processor clocks are both started just before the call, so setup between runs
        // counts toward neither; a failed conversion ends the program with status 1.
        if (!ConvertDump(QStringLiteral("bench.VEK"), int64_t(image.size()), crc,
                         DumpLanguage::English, report))
            return 1;
        seconds.push_back(double(timer.nsecsElapsed()) / 1e9);
        cpu.push_back(cpuSeconds() - cpuStart);
    }
    // The document written by the last run sets how many bytes writeOnly writes, so the
    // plain-write floor covers the same amount of output.
    const qint64 documentBytes = QFileInfo(QStringLiteral("bench.VEK")).size();
    std::vector<double> plain;
    for (int run = 0; run < runs; ++run)
        plain.push_back(writeOnly(documentBytes));
    // Rates use decimal megabytes: the 16,777,216-byte image counts as 16.8 MB.
    const double megabytes = double(image.size()) / 1e6;
    const double document = double(documentBytes) / 1e6;
    std::printf("image %.1f MB, document %.1f MB, median of %d runs\n", megabytes, document, runs);
    const double memory = median(inMemory);
    std::printf("walk, decode, format (document discarded): %.3f s, %.0f MB/s of image\n", memory,
                megabytes / memory);
    const double crcTime = median(crcSeconds);
    std::printf("Crc16 of the image alone: %.3f s, %.0f MB/s\n", crcTime, megabytes / crcTime);
    const double whole = median(seconds);
    std::printf("ConvertDump to files (%.0f MB/s of document written): %.3f s, %.0f MB/s of "
                "image\n",
                document / whole, whole, megabytes / whole);
    const double busy = median(cpu);
    std::printf("  of which processor time: %.3f s, %.0f MB/s of image\n", busy, megabytes / busy);
    const double floor = median(plain);
    std::printf("writing %.1f MB of anything through QSaveFile alone: %.3f s (%.0f MB/s)\n",
                document, floor, document / floor);
    return 0;
}
