// The JSON writer of kalvo-inspect and the sinks it writes to.

#include "kalvo/store/tmd.h"
#include "kalvo/storejson/bytesink.h"
#include "kalvo/storejson/handoversink.h"
#include "kalvo/storejson/jsonwriter.h"
#include "kalvo/storejson/storejson.h"
#include "samplevalues.h"

#include <QFile>
#include <QTest>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <limits>
#include <memory>

namespace {

// Accepts `room` bytes, then fails every write.
class FailingSink : public ByteSink {
public:
    // The room is a total across all writes, not a limit per write.
    explicit FailingSink(size_t room) : m_room(room) {}
    int writes = 0;
    int accepted = 0;
    QByteArray bytes;

protected:
    // A write larger than the room left is rejected whole: nothing of it is kept and the room
    // stays as it was. The sink does not refuse later writes by itself, so the tests below check
    // that the writer stops.
    bool writeBytes(const char *data, size_t size) override {
        ++writes;
        if (size > m_room)
            return false;
        m_room -= size;
        bytes.append(data, qsizetype(size));
        ++accepted;
        return true;
    }

private:
    size_t m_room;
};

// Runs the given calls against an in-memory sink and returns every byte written. A failed finish()
// aborts the whole test program through qFatal, since an in-memory sink is not expected to fail.
QByteArray written(const std::function<void(JsonWriter &)> &write) {
    ByteArraySink sink;
    JsonWriter json(sink);
    write(json);
    if (!json.finish())
        qFatal("an in-memory sink failed");
    return sink.bytes();
}

// One survey of 100,000 values: a store whose JSON takes many blocks.
void storeLongSurvey(TMD &store) {
    // Values run i / 10.0, so i = 5 stores 0.5 and the last value is 9999.9.
    auto survey = std::make_unique<Survey>();
    survey->setNbMeasurements(100000);
    for (int i = 0; i < 100000; ++i)
        survey->appendData(Data(1, i, i / 10.0, 'R'));
    store.appendSurvey(std::move(survey));
}

QByteArray jsonString(const QString &text) {
    return written([&](JsonWriter &json) { json.string(text); });
}

} // namespace

class TestStoreJson : public QObject {
    Q_OBJECT
private slots:
    void strings_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("empty") << QString() << QByteArray("\"\"");
        QTest::newRow("plain") << QStringLiteral("TANK 12 ~") << QByteArray("\"TANK 12 ~\"");
        QTest::newRow("quote and backslash")
            << QStringLiteral("a\"b\\c") << QByteArray("\"a\\\"b\\\\c\"");
        QTest::newRow("short escapes") << QStringLiteral("\n\r\t") << QByteArray("\"\\n\\r\\t\"");
        QTest::newRow("other controls")
            << QString(QChar(0)) + QChar(0x08) + QChar(0x0c) + QChar(0x1f) + QChar(0x7f)
            << QByteArray("\"\\u0000\\u0008\\u000c\\u001f\x7f\"");
        QTest::newRow("two-byte UTF-8")
            << QStringLiteral("dB\u00B5V \u00E9") << QByteArray("\"dB\xC2\xB5V \xC3\xA9\"");
        QTest::newRow("three-byte UTF-8") << QStringLiteral("\u20AC\u0800\uFFFD")
                                          << QByteArray("\"\xE2\x82\xAC\xE0\xA0\x80\xEF\xBF\xBD\"");
        // Each half of a pair is written on its own, as '?'.
        QTest::newRow("surrogates")
            << QString::fromUtf8("a\xF0\x9F\x98\x80z") + QChar(0xDC00) << QByteArray("\"a??z?\"");
        // Long enough to be looked at eight units at a time.
        QTest::newRow("long mixed text")
            << QStringLiteral("Reference: TANK 12 \u00B0C") + QChar(0x7f) + QChar(0xD83D) +
                   QChar(0xDE00) + QStringLiteral("\uFFFF plain text \"q\" back\\slash\r\n")
            << QByteArray("\"Reference: TANK 12 \xC2\xB0"
                          "C\x7f??\xEF\xBF\xBF plain text \\\"q\\\" "
                          "back\\\\slash\\r\\n\"");
    }
    void strings() {
        QFETCH(QString, text);
        QFETCH(QByteArray, json);
        QCOMPARE(jsonString(text), json);
    }

    // Strings far longer than the writer's buffer, with escapes and multi-byte
    // characters falling on every possible buffer boundary.
    void longStringsKeepEveryByte() {
        // pieces and encoded are parallel arrays: encoded[k] is the exact JSON form of pieces[k].
        const QString pieces[] = {QStringLiteral("  23.4"),    QStringLiteral("\t"),
                                  QStringLiteral("dB\u00B5V"), QStringLiteral("\u20AC"),
                                  QStringLiteral("\"\\"),      QString(QChar(0x01))};
        const QByteArray encoded[] = {"  23.4",       "\\t",      "dB\xC2\xB5V",
                                      "\xE2\x82\xAC", "\\\"\\\\", "\\u0001"};
        QString text;
        QByteArray expected = "[\"";
        for (int i = 0; i < 150000; ++i) {
            // Picks pieces in a shifting order: i = 0, 1, 2 give pieces 0, 1, 2, and i = 5 gives
            // (35 + 1) % 6 = 0. The encoded lengths differ, so each kind of piece ends up at many
            // offsets against the buffer boundaries.
            const int piece = (i * 7 + i / 5) % 6;
            text += pieces[piece];
            expected += encoded[piece];
        }
        // After the loop, expected is the opening ["" followed by the body. mid(2) drops that
        // opening, so the result is ["body","body"].
        expected += "\",\"" + expected.mid(2) + "\"]";
        QCOMPARE(written([&](JsonWriter &json) {
                     json.open('[');
                     json.string(text);
                     json.string(text);
                     json.close(']');
                 }),
                 expected);
    }

    void valuesAndSeparators() {
        QCOMPARE(written([](JsonWriter &json) {
                     json.open('{');
                     json.key("a");
                     json.open('[');
                     // The int64_t extremes must come out exactly, with no overflow when writing
                     // the digits of the minimum.
                     json.integer(std::numeric_limits<int64_t>::min());
                     json.integer(std::numeric_limits<int64_t>::max());
                     json.integer(0);
                     json.number(23.4);
                     json.number(-4.5);
                     // A whole double prints as 10, with no ".0". 1e300 prints as 1e+300, and 0.1
                     // + 0.2 needs all 17 digits to read back as the same double.
                     json.number(10);
                     json.number(1e300);
                     json.number(0.1 + 0.2);
                     json.boolean(true);
                     json.boolean(false);
                     json.null();
                     json.open('{');
                     json.close('}');
                     json.open('[');
                     json.close(']');
                     json.close(']');
                     json.key("b");
                     json.string(u"x");
                     json.close('}');
                     // raw adds its bytes without a separator, so the newline follows the closing
                     // brace directly.
                     json.raw("\n");
                 }),
                 QByteArray("{\"a\":[-9223372036854775808,9223372036854775807,0,23.4,-4.5,10,"
                            "1e+300,0.30000000000000004,true,false,null,{},[]],\"b\":\"x\"}\n"));
    }

    // Numbers read as std::to_chars writes them, whether or not they take the
    // short way.
    void numbersAsToCharsWritesThem() {
        int checked = 0;
        for (double value : sampleValues()) {
            char expected[32];
            // std::to_chars without a format gives the shortest text that reads back as the same
            // double; 32 bytes is enough room for any double.
            const auto end = std::to_chars(expected, expected + sizeof expected, value).ptr;
            const QByteArray text = written([&](JsonWriter &json) { json.number(value); });
            if (text != QByteArray(expected, end - expected))
                QFAIL(qPrintable(QStringLiteral("%1: %2, expected %3")
                                     .arg(value, 0, 'g', 17)
                                     .arg(QString::fromLatin1(text),
                                          QString::fromLatin1(expected, end - expected))));
            ++checked;
        }
        QVERIFY(checked > 40000);
    }

    // Many small values: every one of them arrives, in order, across buffer
    // boundaries.
    void manyValuesArriveInOrder() {
        QByteArray expected = "[";
        for (int i = 0; i < 100000; ++i)
            expected += (i ? "," : "") + QByteArray::number(i * 7919 - 300000);
        expected += "]";
        QCOMPARE(written([](JsonWriter &json) {
                     json.open('[');
                     for (int i = 0; i < 100000; ++i)
                         json.integer(i * 7919 - 300000);
                     json.close(']');
                 }),
                 expected);
    }

    // A failed write is reported by finish() and nothing after it reaches the
    // sink, whatever the writer is given later.
    void aFailedWriteIsReported() {
        FailingSink sink(1000);
        JsonWriter json(sink);
        json.open('[');
        // Each element takes 12 bytes plus a comma, about 650,000 bytes in all, far beyond the
        // 1000 bytes of room.
        for (int i = 0; i < 50000; ++i)
            json.string(u"0123456789");
        json.close(']');
        QVERIFY(!json.finish());
        QVERIFY(sink.failed());
        // Exactly one write: the first block handed over is larger than 1000 bytes and is
        // rejected, and the writer hands over nothing after it.
        QCOMPARE(sink.writes, 1);
        QVERIFY(sink.bytes.isEmpty());
    }

    void aStoreOnAFailingSinkIsNotWritten() {
        TMD store;
        storeLongSurvey(store);
        // A room of 0 fails the very first write; a room of 100000 fails partway through the long
        // survey.
        FailingSink fails(0);
        QVERIFY(!writeStoreJson(store, fails));
        FailingSink failsLater(100000);
        QVERIFY(!writeStoreJson(store, failsLater));
        // The bytes accepted before the failure must be exactly the start of the full JSON.
        QCOMPARE(failsLater.bytes, storeToJson(store).left(failsLater.bytes.size()));
    }

    // Written on another thread: every byte in order, through blocks of every
    // size; a target that fails stops the writer and is reported.
    void handedOverBlocksArriveInOrder() {
        QByteArray expected;
        ByteArraySink target;
        {
            // The inner block ends handOver's life before target's bytes are compared.
            HandOverSink handOver(target);
            for (int i = 0; i < 5000; ++i) {
                // Block sizes vary with i: for i = 100, "100" is repeated 1 + 100 % 97 = 4 times,
                // plus ';', giving 13 bytes.
                const QByteArray block = QByteArray::number(i).repeated(1 + i % 97) + ';';
                expected += block;
                QVERIFY(handOver.write(block.constData(), size_t(block.size())));
            }
            QVERIFY(handOver.finish());
        }
        QCOMPARE(target.bytes(), expected);
    }

    void aHandedOverFailureStopsTheWriter() {
        TMD store;
        storeLongSurvey(store);
        FailingSink target(100000);
        {
            HandOverSink handOver(target);
            QVERIFY(!writeStoreJson(store, handOver));
            // The failure may already show through failed(); finish() is only called when it does
            // not, because || short-circuits.
            QVERIFY(handOver.failed() || !handOver.finish());
        }
        QCOMPARE(target.bytes, storeToJson(store).left(target.bytes.size()));
        // Nothing was handed to the target after its failure.
        QCOMPARE(target.writes, target.accepted + 1);
    }

    void aFullDeviceIsReportedWithItsReason() {
        if (!QFile::exists(QStringLiteral("/dev/full")))
            QSKIP("no /dev/full here");
        // The unique_ptr closes the stream at scope end. Writes to /dev/full fail with ENOSPC once
        // they reach the device.
        const std::unique_ptr<std::FILE, int (*)(std::FILE *)> full(std::fopen("/dev/full", "w"),
                                                                    &std::fclose);
        QVERIFY(full);
        FileSink sink(full.get());
        QVERIFY(sink.write("{}", 2)); // still in the stream's own buffer
        // finish() flushes the stream's buffer, so the write reaches the device only now and fails
        // there.
        QVERIFY(!sink.finish());
        QCOMPARE(sink.error(), ENOSPC);
    }
};

QTEST_GUILESS_MAIN(TestStoreJson)
#include "test_storejson.moc"
