// The command lines of the programs: --help and --version end the program
// with 0, options that are not known with 2; the toolkit's own options pass.
#include "common/commandline.h"

#include <QCommandLineParser>
#include <QTest>

// Data-driven test: exitStatus runs once for each row that exitStatus_data adds, reading that
// row's values with QFETCH.
class TestCommandLine : public QObject {
    Q_OBJECT
private slots:
    void exitStatus_data();
    void exitStatus();
};

void TestCommandLine::exitStatus_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("windowProgram");
    QTest::addColumn<int>("status"); // -1: the program goes on
    // Compared only in rows where parsing lets the program go on, so rows that end the program
    // leave it empty.
    QTest::addColumn<QStringList>("positional");

    const QStringList none;
    QTest::newRow("no argument") << QStringList{"kalvo"} << true << -1 << none;
    QTest::newRow("a document") << QStringList{"kalvo", "A.VEK"} << true << -1
                                << QStringList{"A.VEK"};
    QTest::newRow("--help") << QStringList{"kalvo", "--help"} << true << 0 << none;
    QTest::newRow("-h") << QStringList{"kalvo", "-h"} << true << 0 << none;
    QTest::newRow("--version") << QStringList{"kalvo", "--version"} << true << 0 << none;
    // A program without toolkit options still accepts -v, so version handling does not come from
    // acceptToolkitOptions.
    QTest::newRow("-v") << QStringList{"tool", "-v"} << false << 0 << none;
    QTest::newRow("--help wins over a document")
        << QStringList{"kalvo", "A.VEK", "--help"} << true << 0 << none;
    QTest::newRow("unknown option") << QStringList{"kalvo", "--verbose"} << true << 2 << none;
    // --port is declared with the value name DEVICE, so a bare --port at the end lacks its value
    // and yields 2.
    QTest::newRow("option without its value")
        << QStringList{"tool", "--port"} << false << 2 << none;
    QTest::newRow("toolkit options of a window program")
        << QStringList{"kalvo", "-platform", "offscreen", "-style", "fusion", "-reverse", "A.VEK"}
        << true << -1 << QStringList{"A.VEK"};
    // The same -platform that passes above yields 2 here, because acceptToolkitOptions is not
    // called for this row.
    QTest::newRow("toolkit options are no companion's")
        << QStringList{"tool", "-platform", "offscreen"} << false << 2 << none;
}

void TestCommandLine::exitStatus() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, windowProgram);
    QFETCH(int, status);
    QFETCH(QStringList, positional);
    // A new parser for each row keeps one row's options from reaching the next.
    QCommandLineParser parser;
    parser.addOption(QCommandLineOption(QStringLiteral("port"), QStringLiteral("port"),
                                        QStringLiteral("DEVICE")));
    if (windowProgram)
        acceptToolkitOptions(parser);
    const std::optional<int> result =
        parseCommandLine(parser, arguments, QStringLiteral("test"), QStringLiteral("1.0"));
    // value_or(-1) turns an empty result into -1, the column's mark for going on; "-h" gives 0 and
    // "--verbose" gives 2.
    QCOMPARE(result.value_or(-1), status);
    // In the toolkit row, the expected positional list is just A.VEK, so -platform and -style must
    // take offscreen and fusion as their values.
    if (!result)
        QCOMPARE(parser.positionalArguments(), positional);
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_commandline.moc"
