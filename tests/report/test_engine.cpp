// The report engine: loading projects, looking up components, the page list
// and printing to PDF.

#include "kalvo/reportengine/pdfarchive.h"
#include "kalvo/reportengine/reporterror.h"
#include "kalvo/reportengine/reportproject.h"
#include "pdftools.h"

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

namespace {

// JSON written with single quotes, for readability in the tables below.
QByteArray json(const char *text) {
    // Turns every single quote into a double quote, so {'kind': 'text'} becomes {"kind": "text"};
    // a text meant to contain an apostrophe cannot be written this way.
    return QByteArray(text).replace('\'', '"');
}

// Most tests load this file afresh, so changes made to components in one test do not carry into
// the next.
const QString kSmall = QStringLiteral(TEST_DATA_DIR "/small.rav");

// A one-page project around one component given as JSON text.
QByteArray projectWith(const QByteArray &component) {
    // The component lands on page Page1 of report Report1, so tests reach it as Report1.Page1 plus
    // its name. The component bytes are appended without quote conversion, so callers pass them
    // through json() first.
    return json("{'format': 'KALVO report project', 'version': 1, "
                "'reports': [{'name': 'Report1', 'pages': [{'name': 'Page1', 'components': [") +
           component + "]}]}]}";
}

// Returns the message of the ReportError the action throws, or an empty string when it throws
// none; any other exception passes through to the test.
QString errorOf(const std::function<void()> &action) {
    try {
        action();
    } catch (const ReportError &error) {
        return error.message();
    }
    return QString();
}

void writeFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

// Registering the function type lets failuresNameTheirProblem carry actions in a QTest data
// column.
Q_DECLARE_METATYPE(std::function<void()>)

class TestReportEngine : public QObject {
    Q_OBJECT
private slots:
    // small.rav lists three pages, and the page list keeps that order.
    void loadsPagesInListOrderWithSections() {
        const auto project = ReportProject::load(kSmall);
        const Report &report = project->report(QStringLiteral("Report1"));
        QCOMPARE(report.pageList().size(), size_t(3));
        QCOMPARE(report.pageList()[0]->fullName(), QStringLiteral("Report1.Page1"));
        QCOMPARE(report.pageList()[2]->fullName(), QStringLiteral("Report1.Page3"));
        // Each page has its own copy of the section's components.
        ReportText &first = project->page(QStringLiteral("Report1.Page1")).text("TextNumPage");
        ReportText &second = project->page(QStringLiteral("Report1.Page2")).text("TextNumPage");
        QVERIFY(&first != &second);
        // Setting the text on Page1 leaves Page2's copy at its project value 0/0, which shows that
        // the copies are separate objects.
        first.setText(QStringLiteral("1/3"));
        QCOMPARE(second.text(), QStringLiteral("0/0"));
        // Section components come before the page's own ones.
        QCOMPARE(report.pageList()[1]->components().front()->kind(), ReportKind::Line);
    }

    // TextTitle on Page1 has its own bold, 10 point and colour settings, while the one on Page2
    // falls back to the style's plain Arial.
    void stylesGiveDefaultsThatComponentsOverride() {
        const auto project = ReportProject::load(kSmall);
        const ReportText &title = project->page(QStringLiteral("Report1.Page1")).text("TextTitle");
        QCOMPARE(title.font().pointSize, 10.0);
        QVERIFY(title.font().bold);
        QCOMPARE(title.textColor(), QColor(0x20, 0x20, 0x20));
        const ReportText &plain = project->page(QStringLiteral("Report1.Page2")).text("TextTitle");
        QVERIFY(!plain.font().bold);
        QCOMPARE(plain.font().family, QStringLiteral("Arial"));
    }

    void typedLookups() {
        const auto project = ReportProject::load(kSmall);
        const ReportPage &page = project->page(QStringLiteral("Report1.Page1"));
        QCOMPARE(page.memo("MemoBody").text(), QStringLiteral("line one\nline two"));
        QCOMPARE(page.rectangle("square1").fillStyle(), ReportFill::None);
        // A picture component with no file loaded has a null image.
        QVERIFY(page.picture("PicLogo").image().isNull());
        QVERIFY(!page.text("TextHidden").isVisible());
        // find returns nullptr for an unknown name, whereas the typed lookups throw, as
        // lookupFailures shows.
        QVERIFY(page.find("Nothing") == nullptr);
    }

    // Messages are compared whole; a page is addressed as Report.Page, and a name without a dot is
    // refused before any lookup.
    void lookupFailures_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("component");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing component")
            << "Report1.Page2"
            << "TextDate"
            << "text"
            << "The report page Report1.Page2 has no text component named \"TextDate\".";
        QTest::newRow("memo asked as text")
            << "Report1.Page1"
            << "MemoBody"
            << "text"
            << "The component \"MemoBody\" of the report page Report1.Page1 is a memo, not a text.";
        QTest::newRow("text asked as memo") << "Report1.Page1"
                                            << "TextTitle"
                                            << "memo"
                                            << "The component \"TextTitle\" of the report page "
                                               "Report1.Page1 is a text, not a memo.";
        QTest::newRow("rectangle asked as picture")
            << "Report1.Page1"
            << "square1"
            << "picture"
            << "The component \"square1\" of the report page Report1.Page1 is a rectangle, not a "
               "picture.";
        QTest::newRow("missing page") << "Report1.Page9"
                                      << "TextTitle"
                                      << "text"
                                      << "The report Report1 has no page named Page9.";
        QTest::newRow("missing report") << "Report2.Page1"
                                        << "TextTitle"
                                        << "text"
                                        << "The report project has no report named Report2.";
        QTest::newRow("not a full name") << "Page1"
                                         << "TextTitle"
                                         << "text"
                                         << "\"Page1\" is not a page name of the form Report.Page.";
    }
    // The results of the lookups are thrown away, since only the error matters; any kind other
    // than text or memo falls to a picture lookup.
    void lookupFailures() {
        QFETCH(QString, page);
        QFETCH(QString, component);
        QFETCH(QString, kind);
        QFETCH(QString, message);
        const auto project = ReportProject::load(kSmall);
        QCOMPARE(errorOf([&] {
                     const ReportPage &found = project->page(page);
                     if (kind == "text")
                         found.text(component);
                     else if (kind == "memo")
                         found.memo(component);
                     else
                         found.picture(component);
                 }),
                 message);
    }

    // The message quotes the path exactly as it was given.
    void missingProjectFile() {
        const QString message =
            errorOf([] { ReportProject::load(QStringLiteral("/nonexistent/Report.rav")); });
        QCOMPARE(message,
                 QStringLiteral("The report project file \"/nonexistent/Report.rav\" is missing."));
    }

    // What a window needs to say a failure in another language: the kind of
    // problem and the names it is about.
    void failuresNameTheirProblem_data() {
        // The problem is carried as an int so that the column needs no metatype for the enum.
        QTest::addColumn<std::function<void()>>("action");
        QTest::addColumn<int>("problem");
        QTest::addColumn<QStringList>("arguments");
        // The project is held in a shared_ptr so that the row lambdas can copy it and keep it
        // alive after this data function returns, until each row runs.
        const auto project = std::shared_ptr<ReportProject>(ReportProject::load(kSmall));
        QTest::newRow("project missing")
            << std::function<void()>([] { ReportProject::load(QStringLiteral("/no/Report.rav")); })
            << int(ReportProblem::ProjectMissing) << QStringList{"/no/Report.rav"};
        QTest::newRow("component missing") << std::function<void()>([project] {
            project->page(QStringLiteral("Report1.Page2")).text("TextDate");
        }) << int(ReportProblem::ComponentMissing)
                                           << QStringList{"Report1.Page2", "TextDate"};
        // A component of the wrong kind is reported as ComponentMissing, with the same page and
        // name arguments as a missing one.
        QTest::newRow("component of another kind") << std::function<void()>([project] {
            project->page(QStringLiteral("Report1.Page1")).text("MemoBody");
        }) << int(ReportProblem::ComponentMissing) << QStringList{"Report1.Page1", "MemoBody"};
        QTest::newRow("page missing")
            << std::function<void()>([project] { project->page(QStringLiteral("Report1.Page9")); })
            << int(ReportProblem::ProjectPartMissing) << QStringList{"Report1.Page9"};
        // The second argument of fromJson is the name used in errors and is passed already quoted;
        // it comes back first in the arguments, followed by the fault.
        QTest::newRow("project invalid") << std::function<void()>([] {
            ReportProject::fromJson("[1]", QStringLiteral("\"x.rav\""));
        }) << int(ReportProblem::ProjectInvalid)
                                         << QStringList{"\"x.rav\"", "file: not a JSON object"};
    }
    void failuresNameTheirProblem() {
        QFETCH(std::function<void()>, action);
        QFETCH(int, problem);
        QFETCH(QStringList, arguments);
        // QFAIL is reached only when the action returns normally, and it is not an exception, so
        // the catch below does not swallow it.
        try {
            action();
            QFAIL("no error");
        } catch (const ReportError &error) {
            QCOMPARE(int(error.problem()), problem);
            QCOMPARE(error.arguments(), arguments);
        }
    }

    // A text too long for its box: shrunk, then wrapped or cut short, and in
    // every case printed inside the box.
    void textsFitTheirBoxes_data() {
        QTest::addColumn<QByteArray>("component");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("shrunk");
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("cut");
        // A 30 mm wide, 4.5 mm high box holds one 9 point line; the 9 mm box in twoLines also
        // allows wrapping.
        const QByteArray oneLine = "'kind': 'text', 'name': 'T', 'width': 30, 'height': 4.5, "
                                   "'font': {'size': 9}";
        const QByteArray twoLines = "'kind': 'text', 'name': 'T', 'width': 30, 'height': 9, "
                                    "'font': {'size': 9}, 'overflow': 'wrap'";
        // Twelve W at 9 points need about 36 mm, more than the 30 mm box, but scaled to 6 points
        // they need about 24 mm and fit.
        const QString wide = QStringLiteral("W").repeated(12); // about 36 mm at 9 points
        QTest::newRow("fits as designed")
            << json("{" + oneLine + ", 'minSize': 6}") << "Tank 1" << false << 1 << false;
        QTest::newRow("shrinks to fit")
            << json("{" + oneLine + ", 'minSize': 6}") << wide << true << 1 << false;
        // Twice the wide text is about 48 mm even at 6 points, so one line cannot hold it and it
        // ends cut.
        QTest::newRow("cut short below the smallest size")
            << json("{" + oneLine + ", 'minSize': 6}") << wide.repeated(2) << true << 1 << true;
        // Without minSize there is no shrinking, so the text is cut at its designed 9 points.
        QTest::newRow("without a smallest size, cut short at once")
            << json("{" + oneLine + "}") << wide << false << 1 << true;
        QTest::newRow("wraps where the box has room")
            << json("{" + twoLines + ", 'minSize': 6}") << wide.repeated(2) << true << 2 << false;
        // With a smallest size of 7, the words still wrap at blanks onto two lines without
        // shrinking.
        QTest::newRow("words wrap whole")
            << json("{" + twoLines + ", 'minSize': 7}") << "From tank 3 to the pump of island 2"
            << false << 2 << false;
        // Five times the wide text needs more lines than the 9 mm box holds even after shrinking,
        // so three lines are printed and the last one is cut.
        QTest::newRow("cut short on the last line that fits")
            << json("{" + twoLines + ", 'minSize': 6}") << wide.repeated(5) << true << 3 << true;
        QTest::newRow("centred lines wrap too")
            << json("{" + twoLines + ", 'minSize': 6, 'valign': 'center', 'align': 'right'}")
            << wide.repeated(2) << true << 2 << false;
    }
    void textsFitTheirBoxes() {
        QFETCH(QByteArray, component);
        QFETCH(QString, text);
        QFETCH(bool, shrunk);
        QFETCH(int, lines);
        QFETCH(bool, cut);
        const auto project = ReportProject::fromJson(projectWith(component), "test");
        ReportText &field = project->page(QStringLiteral("Report1.Page1")).text("T");
        field.setText(text);
        const ReportFittedText fit = field.fitted();
        QCOMPARE(fit.shrunk, shrunk);
        QCOMPARE(fit.lines.size(), lines);
        QCOMPARE(fit.cut, cut);
        // Every row sets minSize 6 or more, or sets none and never shrinks, so no size below 6 may
        // appear; the 1e-9 allows for floating rounding.
        QVERIFY(fit.pointSize >= 6 - 1e-9); // no row allows less
        // Words are never broken where the text has blanks to break at.
        if (!cut && text.contains(' '))
            for (const QString &line : fit.lines)
                for (const QString &word : line.split(' ', Qt::SkipEmptyParts))
                    QVERIFY2(text.split(' ').contains(word), qPrintable(word));
        // A cut text ends in U+2026, the horizontal ellipsis.
        if (cut)
            QVERIFY(fit.lines.back().endsWith(QChar(0x2026)));
        else
            QCOMPARE(fit.lines.join(QString()).remove(' '), QString(text).remove(' '));
        // The box is widened by 0.02 mm on each side to absorb rounding in the line rectangles.
        const QRectF box = field.box().adjusted(-0.02, -0.02, 0.02, 0.02);
        for (const QRectF &line : field.lineRectsMm())
            QVERIFY2(box.contains(line), qPrintable(fit.lines.join('|')));
        if (shrunk && lines == 1) {
            // A text shrunk on one line keeps its baseline.
            ReportFont small = field.font();
            small.pointSize = fit.pointSize;
            // The top offset converted to dots, plus the smaller font's ascent, must round to the
            // designed font's ascent, so the baseline stays where it was designed.
            QCOMPARE(qRound(mmToDots(fit.topOffsetMm) + reportFontMetrics(small).ascent()),
                     qRound(reportFontMetrics(field.font()).ascent()));
        }
    }

    void memosShrinkThenLeaveLinesOut() {
        // A 60 by 10 mm memo at 9 points with a smallest size of 6.
        const auto project = ReportProject::fromJson(
            projectWith(json("{'kind': 'memo', 'name': 'M', 'width': 60, 'height': 10, "
                             "'font': {'size': 9}, 'minSize': 6}")),
            "test");
        ReportMemo &memo = project->page(QStringLiteral("Report1.Page1")).memo("M");
        memo.setText(QStringLiteral("one\ntwo"));
        // Two lines of 9 points fit in 10 mm, so no shrinking is needed.
        QVERIFY(!memo.fitted().shrunk);
        memo.setText(QStringLiteral("one\ntwo\nthree")); // three lines of 9 points: 11 mm
        ReportFittedText fit = memo.fitted();
        QVERIFY(fit.shrunk && !fit.cut);
        QCOMPARE(fit.lines, QStringList({"one", "two", "three"}));
        // Ten lines, since the trailing newline adds no eleventh, do not fit even at 6 points, so
        // the memo keeps what fits and marks the cut.
        memo.setText(QStringLiteral("line\n").repeated(10));
        fit = memo.fitted();
        QVERIFY(fit.cut);
        QCOMPARE(fit.pointSize, 6.0);
        // The 0.01 mm margin absorbs rounding of the summed line heights.
        QVERIFY(fit.lines.size() * fit.lineHeightMm <= memo.box().height() + 0.01);
        QVERIFY(fit.lines.back().endsWith(QChar(0x2026)));
        // The ink may reach 0.01 mm below the box for the same rounding.
        QVERIFY(memo.box().adjusted(0, 0, 0, 0.01).contains(memo.inkRectMm()));
    }

    void picturesPrintTheirDrawing() {
        // Recorder keeps the area and scale it is drawn with; the fields are mutable because draw
        // is const.
        struct Recorder : ReportDrawing {
            mutable QRectF area;
            mutable double unitsPerMm = 0;
            void draw(QPainter &, const QRectF &drawn, double units) const override {
                area = drawn;
                unitsPerMm = units;
            }
        };
        const auto project = ReportProject::fromJson(
            projectWith(json("{'kind': 'picture', 'name': 'P', 'x': 10, 'y': 20, 'width': 50, "
                             "'height': 30}")),
            "test");
        auto recorder = std::make_shared<Recorder>();
        project->page(QStringLiteral("Report1.Page1")).picture("P").setDrawing(recorder);
        QTemporaryDir dir;
        project->renderPdf(QStringLiteral("Report1"), dir.filePath(QStringLiteral("d.pdf")));
        // Printing calls the drawing with the picture box converted from millimetres to dots, so x
        // 10, y 20, 50 by 30 mm arrives as those values times mmToDots(1).
        QCOMPARE(recorder->unitsPerMm, mmToDots(1));
        QCOMPARE(recorder->area, QRectF(mmToDots(10), mmToDots(20), mmToDots(50), mmToDots(30)));
    }

    // The fault is a fragment of the message. Out-of-range values such as 1e300, a negative width
    // or a font size of 0 are reported as not being a number, in the same way as a quoted one.
    void invalidProjects_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("fault");
        QTest::newRow("not JSON") << QByteArray("{\"format\": ") << "offset";
        QTest::newRow("not an object") << QByteArray("[1, 2]") << "not a JSON object";
        QTest::newRow("other format")
            << (json("{'format': 'Rave', 'version': 1, 'reports': []}")) << "\"format\"";
        QTest::newRow("other version")
            << (json("{'format': 'KALVO report project', 'version': 2, 'reports': []}"))
            << "only version 1";
        QTest::newRow("no reports")
            << (json("{'format': 'KALVO report project', 'version': 1, 'reports': []}"))
            << "not a list of reports";
        QTest::newRow("unknown kind")
            << projectWith(json("{'kind': 'barcode'}")) << "unknown kind \"barcode\"";
        // A component without a kind is reported with an empty kind in quotes.
        QTest::newRow("no kind") << projectWith(json("{'name': 'A'}")) << "unknown kind \"\"";
        QTest::newRow("misspelt property")
            << projectWith(json("{'kind': 'text', 'name': 'A', 'txt': 'x'}"))
            << "unknown property \"txt\"";
        QTest::newRow("property of another kind")
            << projectWith(json("{'kind': 'text', 'name': 'A', 'fill': 'solid'}"))
            << "unknown property \"fill\"";
        QTest::newRow("two components of one name")
            << projectWith(json("{'kind': 'text', 'name': 'A'}, {'kind': 'memo', 'name': 'A'}"))
            << "two components named \"A\"";
        QTest::newRow("coordinate as text")
            << projectWith(json("{'kind': 'text', 'x': '10'}")) << "\"x\" is not a number";
        QTest::newRow("coordinate far off the page")
            << projectWith(json("{'kind': 'rectangle', 'x': 1e300}")) << "\"x\" is not a number";
        QTest::newRow("negative width")
            << projectWith(json("{'kind': 'memo', 'width': -1}")) << "\"width\" is not a number";
        QTest::newRow("font size zero")
            << projectWith(json("{'kind': 'text', 'font': {'size': 0}}"))
            << "\"size\" is not a number";
        QTest::newRow("bad colour") << projectWith(json("{'kind': 'text', 'color': '#12345z'}"))
                                    << "\"color\" is not a colour";
        QTest::newRow("bad fill") << projectWith(json("{'kind': 'rectangle', 'fill': 'hatched'}"))
                                  << "\"fill\" is neither";
        QTest::newRow("bad alignment")
            << projectWith(json("{'kind': 'text', 'align': 'justify'}")) << "\"align\" is not";
        QTest::newRow("bad overflow") << projectWith(json("{'kind': 'text', 'overflow': 'clip'}"))
                                      << "\"overflow\" is neither";
        QTest::newRow("bad vertical alignment")
            << projectWith(json("{'kind': 'text', 'valign': 'bottom'}")) << "\"valign\" is neither";
        QTest::newRow("smallest size negative")
            << projectWith(json("{'kind': 'memo', 'name': 'M', 'minSize': -1}")) << "\"minSize\"";
        QTest::newRow("visible as number")
            << projectWith(json("{'kind': 'text', 'visible': 1}")) << "\"visible\" is neither";
        QTest::newRow("unknown style")
            << projectWith(json("{'kind': 'text', 'style': 'big'}")) << "unknown style";
        QTest::newRow("unknown section")
            << (json("{'format': 'KALVO report project', 'version': 1, 'reports': ["
                     "{'name': 'Report1', 'pages': [{'name': 'Page1', 'include': "
                     "['Header']}]}]}"))
            << "unknown section";
        QTest::newRow("page without name")
            << (json("{'format': 'KALVO report project', 'version': 1, 'reports': ["
                     "{'name': 'Report1', 'pages': [{'components': []}]}]}"))
            << "a page needs a name";
        QTest::newRow("two pages of one name")
            << (json("{'format': 'KALVO report project', 'version': 1, 'reports': ["
                     "{'name': 'Report1', 'pages': [{'name': 'Page1'}, {'name': "
                     "'Page1'}]}]}"))
            << "two pages named Page1";
        QTest::newRow("dotted report name")
            << (json("{'format': 'KALVO report project', 'version': 1, 'reports': ["
                     "{'name': 'Report.1', 'pages': []}]}"))
            << "a report needs a name";
    }
    // The name, passed with its quotes, appears verbatim in the fixed message prefix, and the
    // fault fragment must follow somewhere after it.
    void invalidProjects() {
        QFETCH(QByteArray, json);
        QFETCH(QString, fault);
        const QString message =
            errorOf([&] { ReportProject::fromJson(json, QStringLiteral("\"test.rav\"")); });
        QVERIFY2(message.startsWith("The report project \"test.rav\" is not valid: "),
                 qPrintable(message));
        QVERIFY2(message.contains(fault), qPrintable(message));
    }

    // .pdf is added only when the name has no dot anywhere, including in folder names, so
    // /tmp/my.reports/Report stays unchanged.
    void pdfOutputNameAppendsOnlyWithoutAnyDot_data() {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("written");
        QTest::newRow("bare name") << "Report"
                                   << "Report.pdf";
        QTest::newRow("path without dot") << "/tmp/reports/Report"
                                          << "/tmp/reports/Report.pdf";
        QTest::newRow("with extension") << "/tmp/Report.pdf"
                                        << "/tmp/Report.pdf";
        QTest::newRow("other extension") << "Report.txt"
                                         << "Report.txt";
        QTest::newRow("dot in a folder name") << "/tmp/my.reports/Report"
                                              << "/tmp/my.reports/Report";
    }
    void pdfOutputNameAppendsOnlyWithoutAnyDot() {
        QFETCH(QString, given);
        QFETCH(QString, written);
        QCOMPARE(pdfOutputName(given), written);
    }

    // Page2 leaves the page list, so two pages print, and their page-number texts are set to
    // match.
    void printsListedPagesInOrder() {
        QTemporaryDir dir;
        const auto project = ReportProject::load(kSmall);
        Report &report = project->report(QStringLiteral("Report1"));
        report.removeFromPageList(report.page(QStringLiteral("Page2")));
        project->page(QStringLiteral("Report1.Page1")).text("TextNumPage").setText("1/2");
        project->page(QStringLiteral("Report1.Page3")).text("TextNumPage").setText("2/2");
        // renderPdf returns the path it actually wrote, here out with .pdf appended.
        const QString written =
            project->renderPdf(QStringLiteral("Report1"), dir.filePath(QStringLiteral("out")));
        QCOMPARE(written, dir.filePath(QStringLiteral("out.pdf")));
        QCOMPARE(pdftools::pageCount(written), 2);
        const QString first = pdftools::pageText(written, 1);
        QVERIFY(first.contains("First page"));
        QVERIFY(first.contains("line one"));
        QVERIFY(first.contains("line two"));
        QVERIFY(first.contains("1/2"));
        // "never printed" must not appear on the printed first page.
        QVERIFY(!first.contains("never printed"));
        const QString second = pdftools::pageText(written, 2);
        QVERIFY(second.contains("Third page"));
        QVERIFY(second.contains("2/2"));
        // Only the finished file is left in the folder.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"out.pdf"});
    }

    void embedsItsFonts() {
        QTemporaryDir dir;
        const auto project = ReportProject::load(kSmall);
        const QString written =
            project->renderPdf(QStringLiteral("Report1"), dir.filePath(QStringLiteral("f.pdf")));
        // pdftools::fonts drops the two header lines, so each entry is one font.
        const QStringList fonts = pdftools::fonts(written);
        QVERIFY(!fonts.isEmpty());
        for (const QString &font : fonts) {
            // Columns: name type encoding emb sub uni object ID; "emb" is the
            // first yes/no column.
            const QStringList columns = font.simplified().split(' ');
            // The type column can contain blanks, so columns are counted from the end: the object
            // ID takes two numbers, and uni and sub come before it, so a line ending "yes yes yes
            // 12 0" has emb fifth from last.
            QVERIFY2(columns.size() >= 5 && columns.at(columns.size() - 5) == "yes",
                     qPrintable(font));
        }
    }

    // The old file is replaced by the full three-page document, and no second file is left beside
    // it.
    void replacesAnExistingFileWhole() {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("Report.pdf"));
        writeFile(target, "old contents");
        const auto project = ReportProject::load(kSmall);
        project->renderPdf(QStringLiteral("Report1"), target);
        QCOMPARE(pdftools::pageCount(target), 3);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"Report.pdf"});
    }

    void failedWriteLeavesNothing() {
        QTemporaryDir dir;
        const auto project = ReportProject::load(kSmall);
        // The parent folder absent is never created, so writing there must fail.
        const QString missingFolder = dir.filePath(QStringLiteral("absent/Report.pdf"));
        bool thrown = false;
        try {
            project->renderPdf(QStringLiteral("Report1"), missingFolder);
        } catch (const ReportWriteError &error) {
            thrown = true;
            QVERIFY(error.message().contains(missingFolder));
        }
        QVERIFY(thrown);
        QVERIFY(!QFile::exists(missingFolder));

        // A folder standing where the file should go: the new document cannot
        // be put in place, and no temporary file is left behind.
        const QString blocked = dir.filePath(QStringLiteral("blocked.pdf"));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("blocked.pdf")));
        QVERIFY_THROWS_EXCEPTION(ReportWriteError,
                                 project->renderPdf(QStringLiteral("Report1"), blocked));
        // entryList(QDir::Files) does not list the blocking folder itself, so an empty list means
        // that no temporary file was left.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
    }

    void existingFileStaysWhenTheFolderIsReadOnly() {
        // Permission checks do not apply to root, so the read-only folder would not stop the
        // write.
        if (geteuid() == 0)
            QSKIP("file permissions do not bind the superuser");
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("Report.pdf"));
        writeFile(target, "old contents");
        // Without write permission on the folder, no new file can be created or renamed into
        // place.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
        const auto project = ReportProject::load(kSmall);
        QVERIFY_THROWS_EXCEPTION(ReportWriteError,
                                 project->renderPdf(QStringLiteral("Report1"), target));
        // Write permission is restored before checking, so the file can be read and QTemporaryDir
        // can remove the folder afterwards.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("old contents"));
    }

    void picturesFromFiles() {
        QTemporaryDir dir;
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(Qt::red);
        const QString bmp = dir.filePath(QStringLiteral("logo.bmp"));
        QVERIFY(image.save(bmp, "BMP"));
        const auto project = ReportProject::load(kSmall);
        ReportPicture &picture = project->page(QStringLiteral("Report1.Page1")).picture("PicLogo");
        picture.loadFromFile(bmp);
        QCOMPARE(picture.image().size(), QSize(40, 20));
        const QString notAPicture = dir.filePath(QStringLiteral("text.bmp"));
        writeFile(notAPicture, "no picture here");
        // A failed load throws and keeps the previous 40 by 20 image, as the next check shows.
        const QString message = errorOf([&] { picture.loadFromFile(notAPicture); });
        QVERIFY(message.startsWith("Cannot read the picture file \"" + notAPicture));
        QCOMPARE(picture.image().size(), QSize(40, 20));
        // A PDF with the picture is written.
        const QString written =
            project->renderPdf(QStringLiteral("Report1"), dir.filePath(QStringLiteral("p.pdf")));
        const QString images =
            pdftools::run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), written});
        // pdfimages -list prints width and height in padded columns, so the 40 by 20 picture shows
        // as this spacing.
        QVERIFY2(images.contains("  40    20"), qPrintable(images));
    }

    void measuresTextInTheComponentsFont() {
        const auto project = ReportProject::load(kSmall);
        ReportText &bold = project->page(QStringLiteral("Report1.Page1")).text("TextTitle");
        ReportText &plain = project->page(QStringLiteral("Report1.Page2")).text("TextTitle");
        const QString sample = QStringLiteral("Base measurement for black sensor");
        bold.setText(sample);
        plain.setText(sample);
        // 33 characters of 9 and 10 point type: a few centimetres.
        QVERIFY(plain.textWidthMm() > 40 && plain.textWidthMm() < 80);
        // The bold 10 point title must measure wider than the plain one with the same text.
        QVERIFY(bold.textWidthMm() > plain.textWidthMm());
        QVERIFY(plain.fitsBox());
        // Four copies of the sample no longer fit the title's box.
        plain.setText(sample.repeated(4));
        QVERIFY(!plain.fitsBox());
        // Measuring twice the text gives exactly twice the width, so the measure adds no fixed
        // margin per call.
        QCOMPARE(textWidthMm(plain.font(), sample + sample), 2 * textWidthMm(plain.font(), sample));
    }

    void memoHeightCountsLinesAndWrapping() {
        const auto project = ReportProject::load(kSmall);
        ReportMemo &memo = project->page(QStringLiteral("Report1.Page1")).memo("MemoBody");
        const double line = lineSpacingMm(memo.font());
        // MemoBody starts with two lines, so its height is two line spacings.
        QCOMPARE(memo.textHeightMm(), 2 * line);
        memo.setText(QStringLiteral("a\nb\nc\n"));
        // A trailing newline adds no line, so "a\nb\nc\n" counts three.
        QCOMPARE(memo.textHeightMm(), 3 * line);
        memo.setText(QStringLiteral("word ").repeated(40));
        // Forty words on one line must wrap onto at least three lines of the memo's width.
        QVERIFY(memo.textHeightMm() >= 3 * line);
    }

    // The document information step refuses what is not a PDF with qpdf's
    // reason instead of writing a damaged file; renderPdf turns that into a
    // ReportWriteError before anything reaches the disk.
    void archiveStepRefusesDamagedDocuments_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not a PDF") << QByteArray("%PDF-1.4\nthis is not a document\n");
    }
    // Any std::exception with a non-empty reason counts as a refusal; returning normally fails the
    // row.
    void archiveStepRefusesDamagedDocuments() {
        QFETCH(QByteArray, bytes);
        try {
            PdfDocumentInfo info;
            info.title = QStringLiteral("T");
            completeArchivePdf(bytes, info);
            QFAIL("a damaged document was completed");
        } catch (const std::exception &error) {
            QVERIFY(std::string(error.what()).size() > 0);
        }
    }

    // Control characters cannot go into XMP (XML 1.0) nor print: both the
    // metadata and the printed text carry blanks for them.
    void controlCharactersBecomeBlanks() {
        const QString text = QStringLiteral("a") + QChar(0x01) + QStringLiteral("b") + QChar(0x7f) +
                             QChar(0x81) + QStringLiteral("c\u20AC");
        // 0x01 becomes one blank between a and b; 0x7f and 0x81 become two blanks between b and c;
        // the euro sign is kept.
        QCOMPARE(pdfMetadataText(text), QStringLiteral("a b  c\u20AC"));
        ReportMemo memo(QStringLiteral("Memo"), QRectF(0, 0, 10, 10));
        memo.setText(QStringLiteral("one\x02\ttwo\nthree"));
        // Both 0x02 and the tab become blanks, while the newline is kept as a line break.
        QCOMPARE(memo.text(), QStringLiteral("one  two\nthree"));
    }
};

QTEST_MAIN(TestReportEngine)
#include "test_engine.moc"
