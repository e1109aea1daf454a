// Both reports written to PDF and read back with poppler-utils.

#include "kalvo/reportfill/reportfill.h"
#include "pdftools.h"
#include "reportfixture.h"

#include <QLocale>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTest>
#include <algorithm>

class TestReportPdf : public QObject {
    Q_OBJECT
private slots:
    // Resets the default locale to C before each test, so the report's numbers and the texts read
    // back use decimal points.
    void init() { QLocale::setDefault(QLocale::c()); }

    void detailedReport() {
        const fixture::ProgramFolder folder;
        const auto survey = fixture::survey(120, 80);
        const Hardware hardware = fixture::hardware();
        ReportRequest request = folder.request(*survey, hardware);
        // The path is set without an extension; the check below expects the written path to end in
        // ".pdf".
        request.pdfFile = folder.path("Detailed");
        TankTestFormValues form = fixture::form(2);
        form.pipes[0] = {"Filling pipe", "Coated steel", "Tank 1", "Pump 2", "Yes", "new seal"};
        const QString written = createDetailedReport(request, form, ReportTexts::english());
        QCOMPARE(written, folder.path("Detailed.pdf"));
        // Five pages: page 2 holds the piping description filled from the form, and the red and
        // black lists take pages 4 and 5.
        QCOMPARE(pdftools::pageCount(written), 5);

        // The first page must carry the letterhead, the survey's date and time, the form's fields,
        // the reference, its page number and the place of establishment. Each missing string is
        // named in the failure.
        const QString first = pdftools::pageText(written, 1);
        for (const char *expected :
             {"Tank Services SA", "Tel: 03 88 00 00 00", "Minute of an ultrasonic tightness",
              "underground storage tank for flammable liquids.", "Monday 12th of March 2007",
              "10:20:30 am", "Garage Central", "Jean Dupont", "Steel double-wall",
              "First line of the comment", "Reference: Station Nord cuve 3", "1/5",
              "Report established at:", "Schiltigheim", "J. Dupont"})
            QVERIFY2(first.contains(expected), expected);
        const QString pipes = pdftools::pageText(written, 2);
        QVERIFY(pipes.contains("Piping description"));
        QVERIFY(pipes.contains("Filling pipe"));
        QVERIFY(pipes.contains("2/5"));
        QVERIFY(pdftools::pageText(written, 3).contains("3/5"));
        const QString redList = pdftools::pageText(written, 4);
        QVERIFY(redList.contains("List of measurements for red sensor in dB\u00B5V"));
        // pdftotext spaces the columns its own way.
        QVERIFY(redList.contains(QRegularExpression("(^|\\s)1\\)\\s+20\\.1\\s")));
        // Value 120 of the fixture is 20 + 120 / 10 = 32, printed without decimals.
        QVERIFY(redList.contains(QRegularExpression("\\s120\\)\\s+32\\s")));
        QVERIFY(pdftools::pageText(written, 5).contains("black sensor in dB\u00B5V"));
        // Each font row is simplified, split on spaces and read from its end, because the name and
        // type fields can hold spaces. The fifth token from the end, the embedded column in
        // pdffonts' layout, must read yes for every font.
        for (const QString &font : pdftools::fonts(written)) {
            const QStringList columns = font.simplified().split(' ');
            QVERIFY2(columns.at(columns.size() - 5) == "yes", qPrintable(font));
        }
    }

    // The report's log line names the kind, the file and the page count; a
    // failure names its reason.
    void reportsAreLogged() {
        // The list is static because the handler is a lambda without captures, turned into a plain
        // QtMessageHandler function pointer, and static storage is all it can reach. It is cleared
        // in case the test runs again.
        static QStringList logged;
        logged.clear();
        // Enables the report's category for the length of the test; the rules are cleared again
        // below.
        QLoggingCategory::setFilterRules(QStringLiteral("vek.kalvo.report=true"));
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &context, const QString &text) {
                // Keeps only the report category's messages; all others are dropped rather than
                // passed to the previous handler.
                if (QLatin1String(context.category) == QLatin1String("vek.kalvo.report"))
                    logged.append(text);
            });
        const fixture::ProgramFolder folder;
        const auto survey = fixture::survey(120, 80);
        const Hardware hardware = fixture::hardware();
        ReportRequest request = folder.request(*survey, hardware);
        const QString written =
            createSimpleReport(request, fixture::form(-1), ReportTexts::english());
        // A project file that does not exist makes the detailed report throw ReportError, and that
        // failure must still be logged.
        request.projectFile = folder.path("missing.rav");
        QVERIFY_THROWS_EXCEPTION(
            ReportError, createDetailedReport(request, fixture::form(0), ReportTexts::english()));
        // The handler and rules are restored before any check, because a failing check returns
        // from the test at once and would leave them installed.
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());
        // There is exactly one line per report: the successful simple one and the failed detailed
        // one.
        QCOMPARE(logged.size(), 2);
        QVERIFY2(logged[0].startsWith(QStringLiteral("simple report written to %1 with %2 pages in")
                                          .arg(written)
                                          .arg(pdftools::pageCount(written))),
                 qPrintable(logged[0]));
        QVERIFY2(logged[1].startsWith(QStringLiteral("detailed report to ")) &&
                     logged[1].contains(QStringLiteral("missing.rav")),
                 qPrintable(logged[1]));
    }

    void simpleReport() {
        const fixture::ProgramFolder folder;
        const auto survey = fixture::survey(120, 80);
        const Hardware hardware = fixture::hardware();
        const ReportRequest request = folder.request(*survey, hardware);
        const QString written =
            createSimpleReport(request, fixture::form(-1), ReportTexts::english());
        // The simple report writes to the request's own pdfFile and returns that path.
        QCOMPARE(written, request.pdfFile);
        QCOMPARE(pdftools::pageCount(written), 4);
        // pdfinfo must show the survey's date and time in the document's Title metadata.
        QVERIFY(pdftools::run("pdfinfo", {written})
                    .contains(QRegularExpression("Title:\\s+Measurements data of Monday 12th of "
                                                 "March 2007 on 10:20:30 am\\n")));
        const QString first = pdftools::pageText(written, 1);
        QVERIFY(first.contains("Measurements data of Monday 12th of March 2007 on 10:20:30 am"));
        QVERIFY(first.contains("Used devices"));
        QVERIFY(first.contains("1/4"));
        // The simple report has no letterhead and no establishment line, and its list page repeats
        // no heading of the first page.
        QVERIFY(!first.contains("Report established at:"));
        QVERIFY(!first.contains("Tank Services SA"));
        QVERIFY(pdftools::pageText(written, 3).contains("red sensor in dB\u00B5V"));
        QVERIFY(!pdftools::pageText(written, 3).contains("Measurements data of"));
    }

    // The graphs page holds the charts as lines and text: no picture on it,
    // the titles and the numbers of both axes selectable text.
    void chartsAreDrawnNotPasted_data() {
        QTest::addColumn<bool>("simple");
        QTest::newRow("detailed report") << false;
        QTest::newRow("simple report") << true;
    }
    void chartsAreDrawnNotPasted() {
        QFETCH(bool, simple);
        const fixture::ProgramFolder folder;
        const auto survey = fixture::survey(120, 80);
        const Hardware hardware = fixture::hardware();
        const ReportRequest request = folder.request(*survey, hardware);
        const QString written =
            simple ? createSimpleReport(request, fixture::form(-1), ReportTexts::english())
                   : createDetailedReport(request, fixture::form(0), ReportTexts::english());
        const int graphsPage = 2;
        const QStringList images =
            pdftools::run("pdfimages", {"-list", "-f", QString::number(graphsPage), "-l",
                                        QString::number(graphsPage), written})
                .split('\n', Qt::SkipEmptyParts);
        // pdfimages -list prints a header line and a rule line before one line per image, so
        // exactly two lines means the graphs page holds no image.
        QVERIFY2(images.size() == 2, qPrintable(images.join('\n'))); // the two heading lines
        const QString text = pdftools::pageText(written, graphsPage);
        QVERIFY(text.contains("Red sensor"));
        QVERIFY(text.contains("Black sensor"));
        const QStringList words = text.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
        // The value axis of both charts; the index axes of 120 and 80 values.
        for (const char *number :
             {"-20", "-10", "0", "10", "20", "30", "40", "50", "100", "150", "60", "80"})
            QVERIFY2(words.count(number) >= 1, number);
        // Both value axes carry -20 and 30, so each must occur exactly twice, once per chart.
        QVERIFY(words.count("-20") == 2 && words.count("30") == 2);
    }

    // Every edit at its limit in wide letters, all pipe rows used: in the
    // printed PDF no word lies on another one and none leaves the page.
    void wideTextsOverlapNothing() {
        const fixture::ProgramFolder folder;
        const auto survey = fixture::survey(120, 80);
        survey->setReference(QString(12, 'W'));
        const Hardware hardware = fixture::hardware();
        ReportRequest request = folder.request(*survey, hardware);
        const QString w35(35, 'W');
        request.letterhead = {w35,
                              w35,
                              QString(10, 'W'),
                              QString(25, 'W'),
                              w35,
                              QString(20, 'W'),
                              QString(20, 'W'),
                              QString(40, 'W'),
                              w35};
        request.establishedCity = QString(25, 'W');
        TankTestFormValues form = fixture::form(2);
        form.operatorName = form.tankowner = form.address = form.country = w35;
        form.zipcode = QString(10, 'W');
        form.city = QString(25, 'W');
        form.implant = QString(6, 'W');
        form.productLvl = form.waterLvl = form.depressionType = "1.20 (dipstick reading)";
        form.mainComment = QStringList(5, QString(57, 'W')).join('\n');
        form.signataire = QString(20, 'W');
        for (PipeRowTexts &pipe : form.pipes)
            pipe = {"Secondary suction line",
                    "Non coated steel",
                    QString(12, 'W'),
                    QString(12, 'M'),
                    "Yes",
                    QString(27, 'W')};
        const QString written = createDetailedReport(request, form, ReportTexts::english());
        const std::vector<pdftools::Word> words = pdftools::words(written);
        // More than 500 words guards against an extraction that returned little, which would let
        // the loops below pass with nothing checked.
        QVERIFY(words.size() > 500);
        // A4 in PDF points, the box every word must lie in.
        const QRectF a4(0, 0, 595.3, 841.9);
        for (size_t i = 0; i < words.size(); ++i) {
            QVERIFY2(a4.contains(words[i].box), qPrintable(words[i].text));
            // Every pair of words on the same page is compared once, with j starting after i.
            for (size_t j = i + 1; j < words.size(); ++j) {
                if (words[i].page != words[j].page)
                    continue;
                const QRectF overlap = words[i].box.intersected(words[j].box);
                // Boxes may touch or graze: an intersection under 0.3 points in width or height
                // does not count as one word lying on another.
                QVERIFY2(overlap.width() < 0.3 || overlap.height() < 0.3,
                         qPrintable(words[i].text + " / " + words[j].text));
            }
        }
    }

    // Lists of any length in the printed document: each sensor's values
    // numbered 1.. over pages of at most 300, every value present and in
    // order, the title only on each sensor's first page, "i/N" on every page.
    void everyValueIsListed_data() {
        QTest::addColumn<int>("red");
        QTest::addColumn<int>("black");
        QTest::addColumn<int>("pages");
        // First page and graphs page, then the list pages.
        QTest::newRow("3,900 values: the project's 13 list pages") << 3600 << 300 << 15;
        QTest::newRow("3,901 values: one list page more") << 3601 << 300 << 16;
        // 30,000 values per sensor take 100 pages each, and 200 plus 2 gives 202.
        QTest::newRow("60,000 values") << 30000 << 30000 << 202;
    }
    void everyValueIsListed() {
        QFETCH(int, red);
        QFETCH(int, black);
        QFETCH(int, pages);
        const fixture::ProgramFolder folder;
        const auto survey = fixture::survey(red, black);
        const Hardware hardware = fixture::hardware();
        const ReportRequest request = folder.request(*survey, hardware);
        const QString written =
            createDetailedReport(request, fixture::form(0), ReportTexts::english());
        QCOMPARE(pdftools::pageCount(written), pages);
        const QStringList texts =
            pdftools::run("pdftotext", {"-layout", written, "-"}).split(QLatin1Char('\f'));
        static const QRegularExpression entry(QStringLiteral("(\\d+)\\)\\s+(-?[\\d.]+)"));
        const QString title = QStringLiteral("List of measurements for ");
        // List pages start at page 3. Red chunks come first, then black, and each chunk of up to
        // 300 numbers sits on its own page.
        int page = 3;
        for (const char sensor : {'R', 'B'}) {
            const int count = sensor == 'R' ? red : black;
            for (int first = 1; first <= count; first += 300, ++page) {
                const QString &text = texts.at(page - 1);
                const int last = std::min(first + 299, count);
                // There is one flag per number the page should hold, from first to last. Every
                // match sets its flag, and a number outside the range fails at once.
                std::vector<bool> seen(size_t(last - first + 1), false);
                for (auto match = entry.globalMatch(text); match.hasNext();) {
                    const auto found = match.next();
                    const int number = found.captured(1).toInt();
                    QVERIFY2(number >= first && number <= last, qPrintable(found.captured(0)));
                    // The fixture's values: red 20.0 + n % 200 / 10, black 30.0 + n % 100 / 10.
                    const double expected =
                        sensor == 'R' ? 20 + (number % 200) / 10.0 : 30 + (number % 100) / 10.0;
                    QCOMPARE(found.captured(2).toDouble(), expected);
                    seen[size_t(number - first)] = true;
                }
                QVERIFY2(std::all_of(seen.begin(), seen.end(), [](bool v) { return v; }),
                         qPrintable(QStringLiteral("page %1 misses a value").arg(page)));
                QCOMPARE(text.contains(title), first == 1);
                QVERIFY(text.contains(QStringLiteral("%1/%2").arg(page).arg(pages)));
            }
        }
        // After both sensors, page stands one past the last list page, so page - 1 must equal the
        // document's page count and no page is left unchecked.
        QCOMPARE(page - 1, pages);
    }
};

QTEST_MAIN(TestReportPdf)
#include "test_pdf.moc"
