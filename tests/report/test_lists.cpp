// The measurement list pages, the list lines and the recording time, on the
// shipped report project's pages in memory.

#include "kalvo/reportfill/measurementlists.h"
#include "kalvo/reportfill/recordingtime.h"
#include "reportfixture.h"

#include <QLocale>
#include <QTest>
#include <algorithm>

namespace {

// Shipped report project under DIST_DIR; each filling test loads it again from here through
// ReportProject::load.
const QString kProject = QStringLiteral(DIST_DIR "/Preferences/Report.rav");

// Counts non-blank lines with empty parts dropped, so a blank memo or bare newlines such as
// "\n\n\n" count 0, and "  1)  20.1\n  2)  20.2\n" counts 2.
int lineCount(const QString &memo) {
    return int(memo.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size());
}

// "3[red]:50,50,20 4[black]:50,30": per list page with a title or values,
// its title and the number of values in each filled column.
QString layoutOf(const Report &report, const ReportTexts &texts) {
    QStringList pages;
    // The walk has no upper bound. Pages are named PageN up to kLastListPage and ListPageN after
    // it, and the walk stops at the first missing number, so it also reads any pages the fill
    // added.
    for (int n = kFirstListPage;; ++n) {
        const QString name =
            n <= kLastListPage ? QStringLiteral("Page%1") : QStringLiteral("ListPage%1");
        const ReportPage *found = report.findPage(name.arg(n));
        if (!found)
            break;
        const ReportPage &page = *found;
        const QString title = page.text(QStringLiteral("TextTitle")).text();
        QStringList columns;
        for (int c = 1; c <= kColumnsPerPage; ++c) {
            // The plain and red memos of a column are added, since the split form puts each value
            // in one of them and a blank line in the other.
            const int count = lineCount(page.memo(QStringLiteral("MemoCol%1").arg(c)).text()) +
                              lineCount(page.memo(QStringLiteral("MemoCol%1Red").arg(c)).text());
            if (count)
                columns << QString::number(count);
        }
        // Unused pages after the lists are left out, but a page holding only a title still shows,
        // as "3[black]:".
        if (title.isEmpty() && columns.isEmpty())
            continue;
        QString entry = QString::number(n);
        // Text 50 followed by 51 marks the red list and 50 followed by 52 the black one; any other
        // title gets no tag.
        if (title == texts(50) + texts(51))
            entry += QStringLiteral("[red]");
        else if (title == texts(50) + texts(52))
            entry += QStringLiteral("[black]");
        pages << entry + QLatin1Char(':') + columns.join(QLatin1Char(','));
    }
    return pages.join(QLatin1Char(' '));
}

// " 4:50,50,50,50,50,50 5:..." for the full pages from..to without a title.
QString fullPages(int from, int to) {
    // Each entry starts with a space, so the result appends straight onto a layout entry; it is
    // empty when from is above to.
    QString pages;
    for (int n = from; n <= to; ++n)
        pages += QStringLiteral(" %1:50,50,50,50,50,50").arg(n);
    return pages;
}

} // namespace

class TestLists : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs init before each test, so every test starts on the C locale's decimal point even
    // after the French test changes the default.
    void init() { QLocale::setDefault(QLocale::c()); }

    void pageLayout_data() {
        QTest::addColumn<int>("red");
        QTest::addColumn<int>("black");
        QTest::addColumn<QString>("layout");
        QTest::addColumn<int>("firstFree");
        // A list page holds 6 columns of 50, so 300 values. Here 120 red fill 50, 50 and 20 on
        // page 3, the black list opens its own page 4 with 50 and 30, and 5 is free.
        QTest::newRow("120 red and 80 black") << 120 << 80 << "3[red]:50,50,20 4[black]:50,30" << 5;
        // The 301st red value goes untitled onto page 4. The empty black list still prints its
        // title on page 5, yet 5 is returned as free.
        QTest::newRow("301 red") << 301 << 0 << "3[red]:50,50,50,50,50,50 4:1 5[black]:" << 5;
        QTest::newRow("no values") << 0 << 0 << "3[black]:" << 3;
        QTest::newRow("black only") << 0 << 10 << "3[black]:10" << 4;
        QTest::newRow("one full red page")
            << 300 << 1 << "3[red]:50,50,50,50,50,50 4[black]:1" << 5;
        // 3,600 red values take 12 pages, 3 to 14, and 300 black fill page 15, so all 13 of the
        // project's list pages are used.
        QTest::newRow("every list page full") << 3600 << 300
                                              << "3[red]:50,50,50,50,50,50 4:50,50,50,50,50,50 "
                                                 "5:50,50,50,50,50,50 6:50,50,50,50,50,50 "
                                                 "7:50,50,50,50,50,50 8:50,50,50,50,50,50 "
                                                 "9:50,50,50,50,50,50 10:50,50,50,50,50,50 "
                                                 "11:50,50,50,50,50,50 12:50,50,50,50,50,50 "
                                                 "13:50,50,50,50,50,50 14:50,50,50,50,50,50 "
                                                 "15[black]:50,50,50,50,50,50"
                                              << 16;
        // The red list takes every list page; the empty black list has no
        // page left for its title and needs none.
        QTest::newRow("red fills every list page")
            << 3900 << 0
            << "3[red]:50,50,50,50,50,50 4:50,50,50,50,50,50 5:50,50,50,50,50,50 "
               "6:50,50,50,50,50,50 7:50,50,50,50,50,50 8:50,50,50,50,50,50 "
               "9:50,50,50,50,50,50 10:50,50,50,50,50,50 11:50,50,50,50,50,50 "
               "12:50,50,50,50,50,50 13:50,50,50,50,50,50 14:50,50,50,50,50,50 "
               "15:50,50,50,50,50,50"
            << 16;
    }
    void pageLayout() {
        QFETCH(int, red);
        QFETCH(int, black);
        QFETCH(QString, layout);
        QFETCH(int, firstFree);
        const auto survey = fixture::survey(red, black);
        const auto project = ReportProject::load(kProject);
        Report &report = project->report(QStringLiteral("Report1"));
        const ReportTexts texts = ReportTexts::english();
        QCOMPARE(fillMeasurementLists(report, *survey, ListForm::Plain, texts), firstFree);
        QCOMPARE(layoutOf(report, texts), layout);
    }

    void numbersRunOnAcrossPages() {
        const auto survey = fixture::survey(301, 0);
        const auto project = ReportProject::load(kProject);
        Report &report = project->report(QStringLiteral("Report1"));
        fillMeasurementLists(report, *survey, ListForm::Plain, ReportTexts::english());
        const QString third = report.page("Page3").memo("MemoCol1").text();
        QVERIFY(third.startsWith("  1)  20.1\n  2)  20.2\n"));
        // Each column takes 50 values, so column 2 opens with value 51: 20 + 51 / 10 = 25.1.
        QVERIFY(report.page("Page3").memo("MemoCol2").text().startsWith(" 51)  25.1\n"));
        // Value 300 ends column 6: 300 % 200 = 100 gives 20 + 10 = 30, printed without decimals.
        QVERIFY(report.page("Page3").memo("MemoCol6").text().endsWith("300)  30\n"));
        QCOMPARE(report.page("Page4").memo("MemoCol1").text(), QStringLiteral("301)  30.1\n"));
        // Columns the loop did not enter keep their designed (empty) text.
        QCOMPARE(report.page("Page4").memo("MemoCol2").text(), QString());
    }

    // Lists longer than the project's 13 list pages go on over copies of its
    // last list page, listed after it; numbering and the title rule as on
    // the project's own pages.
    void listsGoOnPastTheProjectsListPages_data() {
        QTest::addColumn<int>("red");
        QTest::addColumn<int>("black");
        QTest::addColumn<QString>("layout");
        QTest::addColumn<int>("firstFree");
        const QString red = QStringLiteral("3[red]:50,50,50,50,50,50");
        // Thirteen pages of 300 hold 3,900 values on pages 3 to 15, so the 3,901st goes onto the
        // first copy, page 16.
        QTest::newRow("one red value more than 13 pages")
            << 3901 << 0 << red + fullPages(4, 15) + " 16:1" << 17;
        QTest::newRow("black list one value past the last page")
            << 3600 << 301 << red + fullPages(4, 14) + " 15[black]:50,50,50,50,50,50 16:1" << 17;
        QTest::newRow("3,600 values each")
            << 3600 << 3600
            << red + fullPages(4, 14) + " 15[black]:50,50,50,50,50,50" + fullPages(16, 26) << 27;
        QTest::newRow("30,000 red values, one black")
            << 30000 << 1 << red + fullPages(4, 102) + " 103[black]:1" << 104;
    }
    void listsGoOnPastTheProjectsListPages() {
        QFETCH(int, red);
        QFETCH(int, black);
        QFETCH(QString, layout);
        QFETCH(int, firstFree);
        const auto survey = fixture::survey(red, black);
        // This is checked on the survey alone, before a project is loaded. It is the count of
        // pages the fill will use, firstFree minus kFirstListPage.
        QCOMPARE(listPagesNeeded(*survey), firstFree - kFirstListPage);
        const auto project = ReportProject::load(kProject);
        Report &report = project->report(QStringLiteral("Report1"));
        const ReportTexts texts = ReportTexts::english();
        QCOMPARE(fillMeasurementLists(report, *survey, ListForm::Plain, texts), firstFree);
        QCOMPARE(layoutOf(report, texts), layout);

        // The added pages follow Page15 in printing order, in number order,
        // and carry every component of the list page they copy.
        const auto &listed = report.pageList();
        const auto last = std::find(listed.begin(), listed.end(), &report.page("Page15"));
        QVERIFY(last != listed.end());
        for (int n = kLastListPage + 1; n < firstFree; ++n) {
            const ReportPage &added = listPage(report, n);
            // Added page n sits n - kLastListPage places after Page15, so the copies follow it
            // directly and in number order.
            QCOMPARE(listed.at(size_t(last - listed.begin() + n - kLastListPage)), &added);
            QCOMPARE(added.components().size(), report.page("Page15").components().size());
        }
        // The value numbers run on over the added pages.
        const ReportPage &sixteenth = listPage(report, 16);
        // In the rows above 3,900 red values, page 16 is the 14th red page and opens with 3,901.
        // In the other rows it is the second black page and opens with 301.
        QVERIFY(sixteenth.memo("MemoCol1")
                    .text()
                    .startsWith(QStringLiteral("%1)").arg(red > 3900 ? 3901 : 301)));
    }

    void splitAtTwoDecibelsAboveTheBase_data() {
        QTest::addColumn<double>("base");
        QTest::addColumn<bool>("noRedBase");
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("red");
        // Against base 20 the split falls at 22. 21.9 stays plain, while 22 (exactly base + 2) and
        // 35 go red. Each line goes into one memo and a blank line into the other, which keeps the
        // rows aligned.
        QTest::newRow("base 20.0") << 20.0 << false << "  1)  21.9\n\n\n"
                                   << "\n  2)  22\n  3)  35\n";
        // An absent base puts the split at 2, so all three values go red and the plain memo holds
        // only blank lines.
        QTest::newRow("absent base counts as 0") << 20.0 << true << ""
                                                 << "  1)  21.9\n  2)  22\n  3)  35\n";
    }
    void splitAtTwoDecibelsAboveTheBase() {
        QFETCH(double, base);
        QFETCH(bool, noRedBase);
        QFETCH(QString, plain);
        QFETCH(QString, red);
        Survey survey;
        for (double value : {21.9, 22.0, 35.0})
            survey.appendData(Data(1, 1, value, 'R'));
        survey.setNbMeasurements(3);
        survey.setRedValue(base);
        survey.setNoRedBase(noRedBase);
        const auto project = ReportProject::load(kProject);
        Report &report = project->report(QStringLiteral("Report1"));
        const double redBase = noRedBase ? 0 : base;
        fillMeasurementLists(report, survey, ListForm::Split, ReportTexts::english(), redBase, 0);
        QCOMPARE(report.page("Page3").memo("MemoCol1").text(),
                 plain.isEmpty() ? QStringLiteral("\n\n\n") : plain);
        QCOMPARE(report.page("Page3").memo("MemoCol1Red").text(), red);
    }

    void listLines_data() {
        QTest::addColumn<int>("number");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("line");
        // The number is right-aligned in three characters before ")". After it, the value's whole
        // part is right-aligned in four characters and any fraction is appended, so 9.5 gives "
        // 9.5" and -10 gives " -10".
        QTest::newRow("5th value 23.5") << 5 << 23.5 << "  5)  23.5\n";
        QTest::newRow("12th value -3.5") << 12 << -3.5 << " 12)  -3.5\n";
        QTest::newRow("100th value") << 100 << 30.0 << "100)  30\n";
        QTest::newRow("9.5") << 1 << 9.5 << "  1)   9.5\n";
        QTest::newRow("-9.5") << 1 << -9.5 << "  1)  -9.5\n";
        QTest::newRow("10") << 1 << 10.0 << "  1)  10\n";
        QTest::newRow("-10") << 1 << -10.0 << "  1) -10\n";
    }
    void listLines() {
        QFETCH(int, number);
        QFETCH(double, value);
        QFETCH(QString, line);
        QCOMPARE(listLine(number, value), line);
    }

    void recordingTime_data() {
        QTest::addColumn<int>("values");
        QTest::addColumn<QString>("text");
        // The rows fit values / 60, rounded to three significant digits and shown with one
        // decimal: 125 gives 2.083 and "2.1", and 7,250 gives 120.83 and "121.0".
        QTest::newRow("no values") << 0 << "0.0";
        QTest::newRow("one value") << 1 << "0.0";
        QTest::newRow("600 values") << 600 << "10.0";
        QTest::newRow("125 values") << 125 << "2.1";
        QTest::newRow("7250 values") << 7250 << "121.0";
        QTest::newRow("5997 values round up to three digits") << 5997 << "100.0";
        QTest::newRow("999 minutes") << 59940 << "999.0";
        // From 1,000 on, the text is a two-decimal mantissa with a signed three-digit exponent;
        // here 60,000 / 60 = 1,000.
        QTest::newRow("1000 minutes") << 60000 << "1.00E+003";
        QTest::newRow("2500 minutes") << 150000 << "2.50E+003";
    }
    void recordingTime() {
        QFETCH(int, values);
        QFETCH(QString, text);
        QCOMPARE(recordingTimeText(values), text);
    }

    void recordingTimeUsesTheLocalesSeparator() {
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        // Under a French default the comma replaces the point, and the rounding is unchanged.
        QCOMPARE(recordingTimeText(125), QStringLiteral("2,1"));
        QCOMPARE(recordingTimeText(7250), QStringLiteral("121,0"));
    }
};

QTEST_MAIN(TestLists)
#include "test_lists.moc"
