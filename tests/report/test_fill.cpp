// The detailed and the simple report, filled on the shipped project's pages
// in memory: field by field, the page table and the page numbers.

#include "kalvo/reportfill/reportfill.h"
#include "reportfixture.h"

#include <QLocale>
#include <QTest>

namespace {

// Every fill and create call in these tests receives this one English text set, so all the
// expected labels below are the English wordings.
const ReportTexts kTexts = ReportTexts::english();

// Pages are addressed by their full name, report then page, so text(project, "Page1", "TextDate")
// reads the TextDate component of Report1.Page1; use it where a test needs a single field.
QString text(const ReportProject &project, const QString &page, const QString &name) {
    return project.page("Report1." + page).text(name).text();
}

// "Page1 1/4, Page2 2/4, ...": the page list and each page's number.
QString pageTable(const ReportProject &project) {
    // Each entry pairs a page name with the text of its TextNumPage component, in pageList order.
    // One joined string then checks the order, the number of pages and every page number in a
    // single comparison.
    QStringList entries;
    for (const ReportPage *page : project.report("Report1").pageList())
        entries << page->name() + ' ' + page->text("TextNumPage").text();
    return entries.join(", ");
}

// A typed entry of `length` characters: letters of mixed widths and blanks,
// as names and addresses are.
QString typed(int length) {
    // The sample is 45 characters long and is repeated four times before left() cuts it to the
    // length asked for, so longer entries still mix short and long words; typed(35) ends just
    // after "Entreprise ", and typed(25) ends at the "E" that follows "Oberbaumgartner ".
    const QString sample = QStringLiteral("Wilhelm Oberbaumgartner Entreprise Stockwerk ");
    return sample.repeated(4).left(length);
}

} // namespace

// Qt Test runs each private slot as its own test; a slot ending in _data fills the rows that the
// slot of the same name reads back with QFETCH.
class TestFill : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test, so anything formatted through a default-constructed QLocale comes
    // out the same whatever the machine's locale is.
    void init() { QLocale::setDefault(QLocale::c()); }

    // Reads the project straight from DIST_DIR without filling it, which shows the designed order:
    // Page1, then the simple report's first page Page17, then the pipe page Page16, then Page2
    // onwards.
    void shippedProjectOrdersItsPages() {
        // First pages, then pipes, graphs and lists: the printed order.
        const auto project = ReportProject::load(DIST_DIR "/Preferences/Report.rav");
        QStringList names;
        for (const ReportPage *page : project->report("Report1").pageList())
            names << page->name();
        // Joining the names makes any page that is missing, extra or moved show up in one failed
        // comparison.
        QCOMPARE(names.join(' '), "Page1 Page17 Page16 Page2 Page3 Page4 Page5 Page6 Page7 Page8 "
                                  "Page9 Page10 Page11 Page12 Page13 Page14 Page15");
    }

    // simple picks the report kind, red and black are the value counts handed to fixture::survey,
    // tankIndex goes to fixture::form, and table is the expected pageTable. The simple rows always
    // pass -1, and only detailed rows with a tankIndex above zero get Page16.
    void pageTableAndNumbering_data() {
        QTest::addColumn<bool>("simple");
        QTest::addColumn<int>("red");
        QTest::addColumn<int>("black");
        QTest::addColumn<int>("tankIndex");
        QTest::addColumn<QString>("table");
        // 120 red and 80 black values fill Page1 to Page4. Adding pipes inserts Page16 after Page1
        // and renumbers everything after it, so Page2 becomes 3/5.
        QTest::newRow("detailed, no pipes")
            << false << 120 << 80 << 0 << "Page1 1/4, Page2 2/4, Page3 3/4, Page4 4/4";
        QTest::newRow("detailed, pipes")
            << false << 120 << 80 << 2 << "Page1 1/5, Page16 2/5, Page2 3/5, Page3 4/5, Page4 5/5";
        QTest::newRow("detailed, piping only")
            << false << 0 << 10 << 1 << "Page1 1/4, Page16 2/4, Page2 3/4, Page3 4/4";
        // With no values only Page1 and Page2 remain, and the total in every page number drops to
        // 2.
        QTest::newRow("detailed, no values") << false << 0 << 0 << 0 << "Page1 1/2, Page2 2/2";
        QTest::newRow("detailed, no values, pipes")
            << false << 0 << 0 << 2 << "Page1 1/3, Page16 2/3, Page2 3/3";
        QTest::newRow("detailed, 301 red, pipes")
            << false << 301 << 0 << 1 << "Page1 1/5, Page16 2/5, Page2 3/5, Page3 4/5, Page4 5/5";
        QTest::newRow("detailed, every list page, pipes")
            << false << 3600 << 300 << 1
            << "Page1 1/16, Page16 2/16, Page2 3/16, Page3 4/16, Page4 5/16, Page5 6/16, "
               "Page6 7/16, Page7 8/16, Page8 9/16, Page9 10/16, Page10 11/16, Page11 12/16, "
               "Page12 13/16, Page13 14/16, Page14 15/16, Page15 16/16";
        // 3601 values in all need one more page than the shipped Page15 gives, and it appears as
        // ListPage16 at the end.
        QTest::newRow("detailed, one page past the project's list pages, pipes")
            << false << 3901 << 0 << 1
            << "Page1 1/17, Page16 2/17, Page2 3/17, Page3 4/17, Page4 5/17, Page5 6/17, "
               "Page6 7/17, Page7 8/17, Page8 9/17, Page9 10/17, Page10 11/17, Page11 12/17, "
               "Page12 13/17, Page13 14/17, Page14 15/17, Page15 16/17, ListPage16 17/17";
        // The simple report starts at Page17 and never has Page16, so its numbering starts one
        // page earlier than the detailed report for the same lists.
        QTest::newRow("simple, two pages past the project's list pages")
            << true << 3600 << 600 << -1
            << "Page17 1/16, Page2 2/16, Page3 3/16, Page4 4/16, Page5 5/16, Page6 6/16, "
               "Page7 7/16, Page8 8/16, Page9 9/16, Page10 10/16, Page11 11/16, Page12 12/16, "
               "Page13 13/16, Page14 14/16, Page15 15/16, ListPage16 16/16";
        QTest::newRow("simple") << true << 120 << 80 << -1
                                << "Page17 1/4, Page2 2/4, Page3 3/4, Page4 4/4";
        QTest::newRow("simple, no values") << true << 0 << 0 << -1 << "Page17 1/2, Page2 2/2";
    }
    // Every row builds its own program folder, survey, hardware and request. The report is filled
    // in memory, and only the resulting page table is checked.
    void pageTableAndNumbering() {
        QFETCH(bool, simple);
        QFETCH(int, red);
        QFETCH(int, black);
        QFETCH(int, tankIndex);
        QFETCH(QString, table);
        const fixture::ProgramFolder folder;
        const auto survey = fixture::survey(red, black);
        const Hardware hardware = fixture::hardware();
        const ReportRequest request = folder.request(*survey, hardware);
        const TankTestFormValues form = fixture::form(tankIndex);
        // The fill functions hand back the filled project itself, not a written file, so the pages
        // can be inspected directly.
        const FilledReport filled = simple ? fillSimpleReport(request, form, kTexts)
                                           : fillDetailedReport(request, form, kTexts);
        QCOMPARE(pageTable(*filled.project), table);
    }

    // Six hundred values of each colour with the default form; every label and value on the first
    // detailed page is checked.
    void detailedFirstPage() {
        const fixture::ProgramFolder folder;
        const auto survey = fixture::survey(600, 600);
        const Hardware hardware = fixture::hardware();
        const FilledReport filled =
            fillDetailedReport(folder.request(*survey, hardware), fixture::form(), kTexts);
        const ReportProject &project = *filled.project;
        const ReportPage &page = project.page("Report1.Page1");
        // Labels come from kTexts, and the values come from the form, the survey and the hardware
        // fixtures. The expected strings are decoded as UTF-8 so that the µ in the dBµV units
        // compares equal.
        const std::pair<const char *, const char *> expected[] = {
            {"Text46", "Code implant: "},
            {"Text12", "Control date and time: "},
            {"TextPVTitle", "This statment concerns the tightness control of:"},
            {"Text9", "Tankowner"},
            {"Text8", "Operator and used devices"},
            {"Text1", "Operator"},
            {"Text10", "SONVAR serial number"},
            {"Text11", "Switchbox serial number"},
            {"Text13", "Test conditions"},
            {"Text14", "Product level"},
            {"Text15", "Water level"},
            {"Text16", "Vacum applied"},
            {"Text17", "Water level increase"},
            {"Text18", "After the control"},
            {"Text19", "Vacuum drop"},
            {"Text20", "During Test"},
            {"Text27", "Yes"},
            {"Text29", "Yes"},
            {"Text41", "Yes"},
            {"Text28", "No"},
            {"Text30", "No"},
            {"Text42", "No"},
            {"Text43", "Recording details"},
            {"Text5", "Recording time (in minute)"},
            {"Text24", "m "},
            {"Text3", "Base measurement for red sensor"},
            {"Text4", "Base measurement for black sensor"},
            {"Text2", "Storage description"},
            {"Text21", "Type"},
            {"Text22", "Location"},
            {"Text23", "Capacity"},
            {"Text31", "Placemark"},
            {"Text32", "Ground plan"},
            {"Text7", "Comments"},
            {"Text34", "Type"},
            {"Text35", "Tank or compartment"},
            {"Text36", "Cleaned before test"},
            {"Text37", "Stored product"},
            {"Text38", "Tightness test result"},
            {"Text39", "Tank or compartment is"},
            {"TextDate", "Monday 12th of March 2007"},
            {"TextTime", "10:20:30 am"},
            {"TextMeasurementNumber", "20.0"},
            {"TextSONVARSerial", "1234"},
            {"TextSwitchBoxSerial", "4711"},
            {"TextPV", "Of a tank or a compartment"},
            {"TextOperator", "Jean Dupont"},
            {"TextTankowner", "Garage Central"},
            {"TextAddress", "12 rue des Lilas"},
            {"TextZipcode", "67000 Strasbourg"},
            {"TextCountry", "France"},
            {"TextImplant", "A-17"},
            {"TextProduit", "1.20"},
            {"TextEau", "3"},
            {"TextDep", "150"},
            {"TextNature", "Single compartment tank"},
            {"TextSituation", "Underground"},
            {"TextCapacite", "30000"},
            {"TextRepere", "C3"},
            {"TextType", "Steel double-wall"},
            {"TextProduct", "Diesel"},
            {"TextResult", "Tight"},
            {"TextRedSensor", "23.5 dB\u00B5V"},
            {"TextBlackSensor", "40 dB\u00B5V"},
        };
        // QCOMPARE returns from the test at the first mismatch, so a failure reports only the
        // first wrong field in the list.
        for (const auto &[name, value] : expected)
            QCOMPARE(page.text(name).text(), QString::fromUtf8(value));
        // The main comment is a memo, not a text, so its line break is kept; its colour is checked
        // as well.
        const ReportMemo &comment = page.memo("TextMainComment");
        QCOMPARE(comment.text(), QStringLiteral("First line of the comment\nSecond line"));
        QCOMPARE(comment.textColor(), QColor(0, 128, 0));
        // Water: No; vacuum drop: Yes; cleaned: No.
        const std::pair<const char *, bool> squares[] = {
            {"square1", false}, {"square2", true},  {"square3", true},
            {"square4", false}, {"square5", false}, {"square6", true},
        };
        // The squares go in pairs, Yes then No, for water, vacuum drop and cleaning, which gives
        // square2, square3 and square6 filled. The binding named filled hides the FilledReport of
        // the same name inside this loop.
        for (const auto &[name, filled] : squares) {
            const ReportRectangle &square = page.rectangle(name);
            // A square counts as ticked only with a solid fill, and its colour is checked only
            // then.
            QCOMPARE(square.fillStyle() == ReportFill::Solid, filled);
            if (filled)
                QCOMPARE(square.fillColor(), QColor(Qt::black));
        }
    }

    // For each report kind there are four rows; emptied lists which of the four base fields, label
    // and value, must come out blank.
    void absentBases_data() {
        QTest::addColumn<bool>("simple");
        QTest::addColumn<bool>("noBaseValues");
        QTest::addColumn<bool>("noRedBase");
        QTest::addColumn<bool>("noBlackBase");
        QTest::addColumn<QStringList>("emptied");
        const QStringList red{"Text3", "TextRedSensor"};
        const QStringList black{"Text4", "TextBlackSensor"};
        for (bool simple : {false, true}) {
            const char *kind = simple ? "simple, " : "detailed, ";
            // addRow formats the row name, giving names such as "detailed, no red base".
            QTest::addRow("%sboth bases", kind)
                << simple << false << false << false << QStringList();
            // Lacking base values altogether blanks the label and the value of both sensors; the
            // single-sensor flags blank only that sensor's pair.
            QTest::addRow("%sno base values", kind)
                << simple << true << false << false << red + black;
            QTest::addRow("%sno red base", kind) << simple << false << true << false << red;
            QTest::addRow("%sno black base", kind) << simple << false << false << true << black;
        }
    }
    // The simple report is again filled with form(-1), and its fields sit on Page17 rather than
    // Page1.
    void absentBases() {
        QFETCH(bool, simple);
        QFETCH(bool, noBaseValues);
        QFETCH(bool, noRedBase);
        QFETCH(bool, noBlackBase);
        QFETCH(QStringList, emptied);
        const fixture::ProgramFolder folder;
        auto survey = fixture::survey(10, 10);
        survey->setNoBaseValues(noBaseValues);
        survey->setNoRedBase(noRedBase);
        survey->setNoBlackBase(noBlackBase);
        const Hardware hardware = fixture::hardware();
        const ReportRequest request = folder.request(*survey, hardware);
        const FilledReport filled = simple ? fillSimpleReport(request, fixture::form(-1), kTexts)
                                           : fillDetailedReport(request, fixture::form(), kTexts);
        const QString page = simple ? "Page17" : "Page1";
        // Comparing isEmpty with contains checks both ways: a listed field must be blank, and
        // every unlisted one must be filled.
        for (const char *name : {"Text3", "Text4", "TextRedSensor", "TextBlackSensor"})
            QCOMPARE(text(*filled.project, page, name).isEmpty(), emptied.contains(name));
    }

    void dateAndTimeFollowTheLanguage_data() {
        QTest::addColumn<bool>("french");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        // French gives a 24-hour clock; otherwise 13:05:00 becomes "1:05:00 pm", and the day gets
        // an ordinal suffix.
        QTest::newRow("French") << true << "Lundi 12 Mars 2007"
                                << "13:05:00";
        QTest::newRow("other") << false << "Monday 12th of March 2007"
                               << "1:05:00 pm";
    }
    void dateAndTimeFollowTheLanguage() {
        QFETCH(bool, french);
        QFETCH(QString, date);
        QFETCH(QString, time);
        const fixture::ProgramFolder folder;
        auto survey = fixture::survey(5, 5);
        survey->setSurveyDate("Mon 12 Mar 2007 13:05:00");
        const Hardware hardware = fixture::hardware();
        // The request is not const here, because the language flag is set after folder.request
        // builds it.
        ReportRequest request = folder.request(*survey, hardware);
        request.french = french;
        const FilledReport detailed = fillDetailedReport(request, fixture::form(), kTexts);
        QCOMPARE(text(*detailed.project, "Page1", "TextDate"), date);
        QCOMPARE(text(*detailed.project, "Page1", "TextTime"), time);
        // The same request feeds both reports, so both must format the date and time the same way.
        const FilledReport simple = fillSimpleReport(request, fixture::form(-1), kTexts);
        QCOMPARE(text(*simple.project, "Page17", "TextDate"), date);
        QCOMPARE(text(*simple.project, "Page17", "TextTime"), time);
        // The simple report's title memo is assembled from the same date and time strings as the
        // two fields above.
        QCOMPARE(simple.project->page("Report1.Page17").memo("MemoTitle").text(),
                 "Measurements data of " + date + " on " + time);
    }

    void pipeRowsPrintFromTheTop() {
        const fixture::ProgramFolder folder;
        const auto survey = fixture::survey(5, 5);
        const Hardware hardware = fixture::hardware();
        // form(2) gives the pipe entries; only index 1 and index 6 are then set, and every other
        // entry is left as the fixture gives it.
        TankTestFormValues form = fixture::form(2);
        form.pipes[1] = {"Filling pipe", "Coated steel", "Tank 1", "Pump 2", "Yes", "new seal"};
        form.pipes[6] = {"Air vent", "HD PE", "Tank 1", "Roof", "No", ""};
        const FilledReport filled =
            fillDetailedReport(folder.request(*survey, hardware), form, kTexts);
        // These labels are read from Page16, the pipe page of the detailed report.
        const ReportPage &page = filled.project->page("Report1.Page16");
        const std::pair<const char *, const char *> labels[] = {
            {"Text2", "Piping description"},
            {"Text21", "Type"},
            {"Text1", "Marerial"},
            {"Text3", "From"},
            {"Text4", "To"},
            {"Text5", "Tight"},
            {"Text7", "Comments"},
        };
        for (const auto &[name, label] : labels)
            QCOMPARE(page.text(name).text(), QString(label));
        // Component names are a column prefix plus the row number, such as TextNature1. Joining
        // with '|' makes an empty cell visible as two bars side by side.
        const auto row = [&page](int n) {
            QStringList cells;
            for (const char *column :
                 {"TextNature", "TextMat", "TextDep", "TextAr", "TextEta", "TextComment"})
                cells << page.text(column + QString::number(n)).text();
            return cells.join('|');
        };
        // Rows are filled from the top in array order, so index 1 lands in row 1 and index 6 in
        // row 2, with no gap between them.
        QCOMPARE(row(1), "Filling pipe|Coated steel|Tank 1|Pump 2|Yes|new seal");
        QCOMPARE(row(2), "Air vent|HD PE|Tank 1|Roof|No|");
        // Rows 3 to 10 must hold six empty cells each: five bars and nothing between them.
        for (int n = 3; n <= 10; ++n)
            QCOMPARE(row(n), "|||||");
    }

    // The logo and the signature are written at sizes that differ from each other, so comparing
    // image sizes shows which file each picture holds.
    void letterheadAndFooterOnEveryPrintedPage() {
        const fixture::ProgramFolder folder;
        const auto survey = fixture::survey(120, 80);
        const Hardware hardware = fixture::hardware();
        ReportRequest request = folder.request(*survey, hardware);
        request.logoFile = folder.path("logo.bmp");
        request.signatureFile = folder.path("signature.bmp");
        fixture::writePicture(request.logoFile, QSize(200, 100), Qt::blue);
        fixture::writePicture(request.signatureFile, QSize(300, 100), Qt::green);
        // form(1) with 120 and 80 values gives the five pages of the "detailed, pipes" page-table
        // row.
        const FilledReport filled = fillDetailedReport(request, fixture::form(1), kTexts);
        const auto &pages = filled.project->report("Report1").pageList();
        QCOMPARE(pages.size(), size_t(5));
        // Every printed page, not only the first, must carry the same title, supplier letterhead,
        // logo, footer and establishment block.
        for (const ReportPage *page : pages) {
            QCOMPARE(page->memo("MemoTitle").text(),
                     "Minute of an ultrasonic tightness control of \nunderground storage tank "
                     "for flammable liquids.");
            QCOMPARE(page->text("TextOwner").text(), "Tank Services SA");
            QCOMPARE(page->text("TextOwnerAddress").text(), "5 avenue de l'Europe");
            QCOMPARE(page->text("TextOwnerZipcode").text(), "67300 Schiltigheim");
            QCOMPARE(page->text("TextOwnerCountry").text(), "France");
            QCOMPARE(page->text("TextOwnerTel").text(), "Tel: 03 88 00 00 00");
            QCOMPARE(page->text("TextOwnerFax").text(), "Fax: 03 88 00 00 01");
            QCOMPARE(page->text("TextOwnerEmail").text(), "Email: contact@tank-services.example");
            QCOMPARE(page->text("TextOwnerWebsite").text(), "Website: www.tank-services.example");
            QCOMPARE(page->picture("BitmapLogo").image().size(), QSize(200, 100));
            QCOMPARE(page->memo("MemoFooter").text(), "Reference: Station Nord cuve 3");
            QCOMPARE(page->text("Text40").text(), "Report established at: ");
            QCOMPARE(page->text("TextEstablished").text(), "Schiltigheim");
            QCOMPARE(page->text("Text45").text(), "On: ");
            QCOMPARE(page->text("TextReportDate").text(), "11/12/2026");
            QCOMPARE(page->text("Text44").text(), "Signatory's name: ");
            QCOMPARE(page->text("TextSignatory").text(), "J. Dupont");
            // In the detailed report the establishment fields are shown; simpleReportPages expects
            // the same six fields hidden.
            for (const char *name : {"Text40", "TextEstablished", "Text45", "TextReportDate",
                                     "Text44", "TextSignatory"})
                QVERIFY(page->text(name).isVisible());
            const ReportPicture &signature = page->picture("PicSignature");
            QVERIFY(signature.isVisible());
            QCOMPARE(signature.image().size(), QSize(300, 100));
        }
        // The charts are drawn from the survey; the saved pictures play no part.
        for (const char *chart : {"BitmapRed", "BitmapBlack"}) {
            // Both charts are drawn, and no image is loaded into them, so no bitmap file is needed
            // for them.
            const ReportPicture &picture = filled.project->page("Report1.Page2").picture(chart);
            QVERIFY(picture.drawing());
            QVERIFY(picture.image().isNull());
        }
    }

    // A logo path that does not exist leaves the logo empty without an error, and an empty
    // signature path hides the signature. failuresAbandonTheReport shows that an existing but
    // unreadable signature file throws instead.
    void missingLogoAndSignatureAreSkipped() {
        const fixture::ProgramFolder folder;
        const auto survey = fixture::survey(5, 5);
        const Hardware hardware = fixture::hardware();
        ReportRequest request = folder.request(*survey, hardware);
        request.logoFile = folder.path("absent.bmp");
        request.signatureFile = QString();
        const FilledReport filled = fillDetailedReport(request, fixture::form(), kTexts);
        const ReportPage &page = filled.project->page("Report1.Page1");
        QVERIFY(page.picture("BitmapLogo").image().isNull());
        QVERIFY(!page.picture("PicSignature").isVisible());
    }

    // The same logo and signature files as the letterhead test, but for the simple report, which
    // starts at Page17 and is filled with form(-1).
    void simpleReportPages() {
        const fixture::ProgramFolder folder;
        const auto survey = fixture::survey(120, 80);
        const Hardware hardware = fixture::hardware();
        ReportRequest request = folder.request(*survey, hardware);
        request.logoFile = folder.path("logo.bmp");
        request.signatureFile = folder.path("signature.bmp");
        fixture::writePicture(request.logoFile, QSize(200, 100), Qt::blue);
        fixture::writePicture(request.signatureFile, QSize(300, 100), Qt::green);
        const FilledReport filled = fillSimpleReport(request, fixture::form(-1), kTexts);
        const ReportPage &first = filled.project->page("Report1.Page17");
        const std::pair<const char *, const char *> expected[] = {
            {"Text12", "Control date and time: "},
            {"Text8", "Used devices"},
            {"Text10", "SONVAR serial number"},
            {"Text11", "Switchbox serial number"},
            {"Text43", "Recording details"},
            {"Text5", "Recording time (in minute)"},
            {"Text3", "Base measurement for red sensor"},
            {"Text4", "Base measurement for black sensor"},
            {"TextDate", "Monday 12th of March 2007"},
            {"TextTime", "10:20:30 am"},
            {"TextMeasurementNumber", "3.3"},
            {"TextSONVARSerial", "1234"},
            {"TextSwitchBoxSerial", "4711"},
            {"TextRedSensor", "23.5 dB\u00B5V"},
            {"TextBlackSensor", "40 dB\u00B5V"},
        };
        // Its device section is titled "Used devices", where the detailed report has "Operator and
        // used devices".
        for (const auto &[name, value] : expected)
            QCOMPARE(first.text(name).text(), QString::fromUtf8(value));
        QCOMPARE(first.memo("MemoTitle").text(),
                 "Measurements data of Monday 12th of March 2007 on 10:20:30 am");
        // Only the first page carries the title. On every page the signatory text is filled but
        // hidden, the signature shows, and the logo stays unloaded even though its file was
        // written.
        for (const ReportPage *page : filled.project->report("Report1").pageList()) {
            if (page != &first)
                QCOMPARE(page->memo("MemoTitle").text(), QString());
            QCOMPARE(page->memo("MemoFooter").text(), "Reference: Station Nord cuve 3");
            QCOMPARE(page->text("TextSignatory").text(), "J. Dupont");
            for (const char *name : {"Text40", "TextEstablished", "Text45", "TextReportDate",
                                     "Text44", "TextSignatory"})
                QVERIFY(!page->text(name).isVisible());
            QVERIFY(page->picture("PicSignature").isVisible());
            // No letterhead: the logo is not loaded, the supplier not written.
            QVERIFY(page->picture("BitmapLogo").image().isNull());
            QCOMPARE(page->text("TextOwner").text(), QString());
        }
        // Values 2 dB or more above the base are listed in the red memos.
        const QString plain = filled.project->page("Report1.Page3").memo("MemoCol2").text();
        const QString red = filled.project->page("Report1.Page3").memo("MemoCol2Red").text();
        QVERIFY(plain.startsWith(" 51)  25.1\n 52)  25.2\n"));
        QVERIFY(red.contains(" 55)  25.5\n"));
        // The two memos must have the same number of lines, so their lines pair up one to one.
        QCOMPARE(plain.count('\n'), red.count('\n'));
    }

    // broken is a path inside the program folder, and message is a fragment the error message must
    // contain.
    void failuresAbandonTheReport_data() {
        QTest::addColumn<QString>("broken");
        QTest::addColumn<QString>("message");
        QTest::newRow("project missing") << "Preferences/Report.rav"
                                         << "is missing";
        QTest::newRow("signature not a picture") << "signature.bmp"
                                                 << "Cannot read the picture file";
    }
    void failuresAbandonTheReport() {
        QFETCH(QString, broken);
        QFETCH(QString, message);
        const fixture::ProgramFolder folder;
        const auto survey = fixture::survey(5, 5);
        const Hardware hardware = fixture::hardware();
        ReportRequest request = folder.request(*survey, hardware);
        // Whether the path already exists picks the failure. The shipped project file is deleted,
        // while the absent signature path gets a file that is not a picture and is set as the
        // request's signature.
        if (QFile::exists(folder.path(broken))) {
            QVERIFY(QFile::remove(folder.path(broken)));
        } else {
            QFile bad(folder.path(broken));
            QVERIFY(bad.open(QIODevice::WriteOnly));
            bad.write("not a picture");
            request.signatureFile = bad.fileName();
        }
        // Each row is tried on both report kinds, which must both throw ReportError and leave no
        // file at pdfFile.
        for (bool simple : {false, true}) {
            try {
                simple ? createSimpleReport(request, fixture::form(-1), kTexts)
                       : createDetailedReport(request, fixture::form(), kTexts);
                // Only reached when no exception was thrown.
                QFAIL("a report was made");
            } catch (const ReportError &error) {
                // QVERIFY2 prints the actual message when the fragment is missing.
                QVERIFY2(error.message().contains(message), qPrintable(error.message()));
            }
            QVERIFY(!QFile::exists(request.pdfFile));
        }
    }

    // QVERIFY on the removals proves the two bitmaps existed, so the report really is made without
    // them. createSimpleReport returns the path of the PDF it wrote.
    void graphPicturesAreNotNeeded() {
        // The graphs window saves them for the user; the reports draw their own.
        const fixture::ProgramFolder folder;
        QVERIFY(QFile::remove(folder.path("Pictures/graphRedSensor.bmp")));
        QVERIFY(QFile::remove(folder.path("Pictures/graphBlackSensor.bmp")));
        const auto survey = fixture::survey(5, 5);
        const Hardware hardware = fixture::hardware();
        const ReportRequest request = folder.request(*survey, hardware);
        QCOMPARE(createSimpleReport(request, fixture::form(-1), kTexts), request.pdfFile);
        QVERIFY(QFile::exists(request.pdfFile));
    }

    // A project whose component has the wrong kind must stop the report before any PDF exists.
    void componentOfAnotherKindAbandonsTheReport() {
        const fixture::ProgramFolder folder;
        QFile file(folder.path("Preferences/Report.rav"));
        QVERIFY(file.open(QIODevice::ReadWrite));
        QByteArray json = file.readAll();
        // TextResult becomes a memo.
        const QByteArray from = R"({"kind": "text", "name": "TextResult")";
        // Checking for the fragment first makes sure the replace below really changes the file.
        QVERIFY(json.contains(from));
        json.replace(from, R"({"kind": "memo", "name": "TextResult")");
        // resize(0) empties the file and also brings the position back to its start, so write
        // replaces the whole content.
        file.resize(0);
        file.write(json);
        file.close();
        const auto survey = fixture::survey(5, 5);
        const Hardware hardware = fixture::hardware();
        const ReportRequest request = folder.request(*survey, hardware);
        try {
            createDetailedReport(request, fixture::form(), kTexts);
            QFAIL("a report was made");
        } catch (const ReportError &error) {
            // The message names the component, its full page name, the kind found and the kind
            // expected.
            QCOMPARE(error.message(), "The component \"TextResult\" of the report page "
                                      "Report1.Page1 is a memo, not a text.");
        }
        QVERIFY(!QFile::exists(request.pdfFile));
    }

    // The pages added for a long survey live in the loaded project only: the
    // project file stays as its designer made it.
    void longListsLeaveTheProjectFileAlone() {
        // 3600 red and 600 black values need pages beyond those the project file defines.
        const fixture::ProgramFolder folder;
        const auto survey = fixture::survey(3600, 600);
        const Hardware hardware = fixture::hardware();
        const ReportRequest request = folder.request(*survey, hardware);
        // The designed bytes are read before filling and compared after it.
        QFile project(request.projectFile);
        QVERIFY(project.open(QIODevice::ReadOnly));
        const QByteArray designed = project.readAll();
        project.close();
        const FilledReport filled = fillDetailedReport(request, fixture::form(), kTexts);
        // pageCount reports the number of pages of the filled report.
        QCOMPARE(filled.pageCount, 16);
        // Reopening the closed QFile reads from the start again.
        QVERIFY(project.open(QIODevice::ReadOnly));
        QCOMPARE(project.readAll(), designed);
    }

    void labelsFitTheirBoxes() {
        // Long but valid entries: every text of every printed page stays in
        // its box.
        const fixture::ProgramFolder folder;
        // A negative value and a value with three integer digits widen the sensor texts.
        auto survey = fixture::survey(120, 80);
        survey->setSurveyDate("Wed 27 Sep 2017 12:59:59");
        survey->setRedValue(-23.45);
        survey->setBlackValue(123.45);
        const Hardware hardware = fixture::hardware();
        ReportRequest request = folder.request(*survey, hardware);
        // The letterhead takes nine entries: typed() text for the name-like fields and digit
        // strings of fixed length for the others.
        request.letterhead = {typed(35),        typed(35), QString(10, '0'),
                              typed(25),        typed(35), QString(20, '0'),
                              QString(20, '0'), typed(40), typed(35)};
        request.establishedCity = typed(25);
        TankTestFormValues form = fixture::form(1);
        form.tank = "Of associated piping connected to a tank or a compartment";
        form.operatorName = typed(35);
        form.tankowner = typed(35);
        form.address = typed(35);
        form.zipcode = QString(10, '0');
        form.city = typed(25);
        form.country = typed(35);
        form.implant = QString(6, '0');
        form.capacite = QString(6, '0');
        form.repere = QString(4, '0');
        form.nature = " Compartment";
        form.situation = "Concrete proof room";
        form.type = "Steel single-wall";
        form.stock = "Premium fuel";
        form.signataire = typed(20);
        // The longest comment the form takes: 285 characters on 5 lines, one
        // of them as long as it can be.
        form.mainComment = typed(200) + typed(77) + "\na\nb\nc\nd";
        // Every pipe entry is filled, so all pipe rows are full.
        for (auto &pipe : form.pipes)
            pipe = {"Secondary suction line",
                    "Non coated steel",
                    QString(12, '0'),
                    QString(12, '0'),
                    "Yes",
                    typed(27)};
        // Every page of the filled project is walked, including pages that only hold pipes or
        // lists.
        const FilledReport filled = fillDetailedReport(request, form, kTexts);
        for (const ReportPage *page : filled.project->report("Report1").pageList())
            for (const auto &component : page->components())
                if (component->kind() == ReportKind::Text) {
                    // The cast relies on kind() matching the component's class; components other
                    // than texts and memos are not checked.
                    const auto &text = static_cast<const ReportText &>(*component);
                    QVERIFY2(text.fitsBox(),
                             qPrintable(page->fullName() + ' ' + text.name() + ": " + text.text()));
                } else if (component->kind() == ReportKind::Memo) {
                    const auto &memo = static_cast<const ReportMemo &>(*component);
                    // A memo fits when the height of its text, in millimetres, is no greater than
                    // the height of its box.
                    QVERIFY2(memo.textHeightMm() <= memo.box().height(),
                             qPrintable(page->fullName() + ' ' + memo.name()));
                }
    }
};

// QTEST_MAIN supplies main, which runs TestFill. The moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(TestFill)
#include "test_fill.moc"
