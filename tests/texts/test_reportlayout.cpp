// Both reports in each of the seven languages: every text component that the
// filling writes stays within its box when printed in the component's font,
// the drop-down items that the reports print fit their components whichever
// is chosen, and the title memo keeps within its height.
#include "kalvo/reportengine/reportcomponents.h"
#include "kalvo/reportengine/reportpage.h"
#include "kalvo/reportengine/reportproject.h"
#include "kalvo/services/translationtable.h"
#include "report/reportfixture.h"

#include <QTest>

namespace {

const TranslationTable &form4() {
    // Looks up TForm4's translation table, which supplies both the drop-down item lists and the
    // IDS_ rows used by the reports.
    return TranslationTable::forWindow(QStringLiteral("TForm4"));
}

// As the tank test form hands them to the reports.
ReportTexts textsIn(int language) {
    // Starts from the English texts and replaces each used id for which the TForm4 table has an
    // "IDS_<id>" row. Ids without such a row stay in English.
    ReportTexts texts = ReportTexts::english();
    for (int id : ReportTexts::usedIds()) {
        const QString row = QStringLiteral("IDS_%1").arg(id);
        if (form4().hasRow(row))
            texts.set(id, form4().text(row, language));
    }
    return texts;
}

QString item(const QString &component, int language, int index) {
    // QStringList::value returns an empty string for an index out of range, so a missing item
    // yields an empty text instead of failing.
    return form4().items(component, language).value(index);
}

// The fixture's form with every selection shown in `language`, the tank
// selection naming pipes and pipe row 1 filled.
TankTestFormValues formIn(int language) {
    // Only the drop-down fields are translated. Pipe row 1 uses item 1 of each pipe list, because
    // item 0 of those lists is the empty item. Its free-text cells keep fixed French values in
    // every language.
    TankTestFormValues form = fixture::form(2);
    form.tank = item(QStringLiteral("ComboBoxTank"), language, 2);
    form.nature = item(QStringLiteral("ComboBoxNature"), language, 0);
    form.situation = item(QStringLiteral("ComboBoxSituation"), language, 0);
    form.type = item(QStringLiteral("ComboBoxType"), language, 1);
    form.stock = item(QStringLiteral("ComboBoxStock"), language, 0);
    form.result = item(QStringLiteral("ComboBoxResult"), language, 0);
    form.pipes[0] = {item(QStringLiteral("ComboBoxNatureCanal1"), language, 1),
                     item(QStringLiteral("ComboBoxMat1"), language, 1),
                     QStringLiteral("Cuve 3"),
                     QStringLiteral("Pompe 2"),
                     item(QStringLiteral("ComboBoxEtanche1"), language, 1),
                     QStringLiteral("Raccord repris")};
    return form;
}

// "<page>.<component>: <text>" for every visible text that overflows its box
// and every memo whose wrapped text is taller than its box.
QStringList overflows(const Report &report) {
    QStringList found;
    for (const ReportPage *page : report.pageList())
        for (const auto &component : page->components()) {
            // Only visible components count. A component that is neither a text nor a memo is
            // ignored.
            if (!component->isVisible())
                continue;
            const QString where = page->name() + QLatin1Char('.') + component->name();
            if (const auto *text = dynamic_cast<const ReportText *>(component.get())) {
                if (!text->fitsBox())
                    found << QStringLiteral("%1: \"%2\" is %3 mm wide in %4 mm")
                                 .arg(where, text->text())
                                 .arg(text->textWidthMm(), 0, 'f', 1)
                                 .arg(text->box().width(), 0, 'f', 1);
            } else if (const auto *memo = dynamic_cast<const ReportMemo *>(component.get())) {
                // The 0.01 mm tolerance keeps rounding in the height calculation from being
                // reported as an overflow.
                if (memo->textHeightMm() > memo->box().height() + 0.01)
                    found << QStringLiteral("%1: \"%2\" is %3 mm high in %4 mm")
                                 .arg(where, memo->text())
                                 .arg(memo->textHeightMm(), 0, 'f', 1)
                                 .arg(memo->box().height(), 0, 'f', 1);
            }
        }
    return found;
}

// Every item of a drop-down list, printed in the component that shows the
// selected one.
QStringList itemOverflows(ReportPage &page, const char *component, const QString &list,
                          int language) {
    QStringList found;
    // Each item is written into the filled component in turn, and the filled text is restored
    // afterwards, so later checks on the same page still see the form's value.
    ReportText &text = page.text(QString::fromLatin1(component));
    const QString kept = text.text();
    for (const QString &entry : form4().items(list, language)) {
        text.setText(entry);
        if (!text.fitsBox())
            found << QStringLiteral("%1.%2: \"%3\" is %4 mm wide in %5 mm")
                         .arg(page.name(), text.name(), entry)
                         .arg(text.textWidthMm(), 0, 'f', 1)
                         .arg(text.box().width(), 0, 'f', 1);
    }
    text.setText(kept);
    return found;
}

// Wide letters: what a typist can put into a box at its edit limit that
// takes the most room.
QString wide(int length) {
    // An uppercase W is used as the wide letter.
    return QString(length, QLatin1Char('W'));
}

// The item of a drop-down list with the most characters in `language`.
QString longestItem(const QString &list, int language) {
    // Chooses the longest item by character count, not by printed width. If two items are equally
    // long, the first is kept. An empty list gives an empty string.
    QString longest;
    for (const QString &entry : form4().items(list, language))
        if (entry.size() > longest.size())
            longest = entry;
    return longest;
}

// Every box at its worst: edits full to their limit with wide letters, the
// longest item of every list, all ten pipe rows used. The fields without a
// limit carry `unlimited`.
TankTestFormValues worstForm(int language, const QString &unlimited) {
    TankTestFormValues form = fixture::form(2);
    form.tank = longestItem(QStringLiteral("ComboBoxTank"), language);
    form.operatorName = wide(35);
    form.tankowner = wide(35);
    form.address = wide(35);
    form.zipcode = wide(10);
    form.city = wide(25);
    form.country = wide(35);
    form.implant = wide(6);
    // These three fields take the row's unlimited text unchanged, which is what makes the
    // at-the-limits and beyond-any-limit rows differ.
    form.productLvl = unlimited;
    form.waterLvl = unlimited;
    form.depressionType = unlimited;
    form.nature = longestItem(QStringLiteral("ComboBoxNature"), language);
    form.situation = longestItem(QStringLiteral("ComboBoxSituation"), language);
    form.capacite = wide(6);
    form.type = longestItem(QStringLiteral("ComboBoxType"), language);
    form.stock = longestItem(QStringLiteral("ComboBoxStock"), language);
    form.result = longestItem(QStringLiteral("ComboBoxResult"), language);
    form.repere = wide(4);
    // 285 characters on five lines.
    form.mainComment = QStringList(5, wide(57)).join(QLatin1Char('\n'));
    form.signataire = wide(20);
    // Every pipe row is filled the same way, so all of the pipe page's rows are tested together.
    for (PipeRowTexts &pipe : form.pipes)
        pipe = {longestItem(QStringLiteral("ComboBoxNatureCanal1"), language),
                longestItem(QStringLiteral("ComboBoxMat1"), language),
                wide(12),
                wide(12),
                longestItem(QStringLiteral("ComboBoxEtanche1"), language),
                wide(27)};
    return form;
}

ReportRequest worstRequest(const fixture::ProgramFolder &folder, const Survey &survey,
                           const Hardware &hardware, int language) {
    // Everything the request prints beside the form is filled to its widest: the nine letterhead
    // fields, the city the report is established in, and a fixed date. The French flag is set only
    // for French.
    ReportRequest request = folder.request(survey, hardware);
    request.projectFile = QStringLiteral(REPORT_PROJECT);
    request.french = language == LanguageFrench;
    request.letterhead = {wide(35), wide(35), wide(10), wide(25), wide(35),
                          wide(20), wide(20), wide(40), wide(35)};
    request.establishedCity = wide(25);
    request.reportDate = QStringLiteral("30/09/2017");
    return request;
}

// A printed line's rectangle in millimetres, together with the label of the component that printed
// it, so that overlaps can be named.
struct PlacedLine {
    QString component;
    QRectF rect;
};

// "<page>.<component>: ..." for every printed line outside its component's
// box, every two lines of different components that overlap, every text
// below the smallest readable size and (when `nothingCut`) every text that
// had to be cut short.
QStringList misfits(const Report &report, bool nothingCut) {
    QStringList found;
    for (const ReportPage *page : report.pageList()) {
        // The list of placed lines is reset for each page, so overlaps are looked for only within
        // a single page.
        std::vector<PlacedLine> placed;
        for (const auto &component : page->components()) {
            const auto *textual = dynamic_cast<const ReportTextual *>(component.get());
            if (!textual || !textual->isVisible() || textual->text().isEmpty())
                continue;
            const QString where = page->name() + QLatin1Char('.') +
                                  (textual->name().isEmpty() ? textual->text() : textual->name());
            const ReportFittedText fit = textual->fitted();
            // The 1e-9 allowance lets exactly 6 points pass while anything smaller is reported.
            if (fit.pointSize < 6 - 1e-9)
                found << QStringLiteral("%1: %2 points").arg(where).arg(fit.pointSize);
            if (nothingCut && fit.cut)
                found << QStringLiteral("%1: cut to \"%2\"").arg(where, fit.lines.join('|'));
            // The box is widened by 0.05 mm on each side, so a line flush with an edge is not
            // reported as leaving its box.
            const QRectF box = textual->box().adjusted(-0.05, -0.05, 0.05, 0.05);
            for (const QRectF &line : textual->lineRectsMm()) {
                if (!box.contains(line))
                    found
                        << QStringLiteral("%1: \"%2\" leaves its box").arg(where, textual->text());
                for (const PlacedLine &other : placed) {
                    const QRectF overlap = other.rect.intersected(line);
                    // An overlap counts only if it exceeds 0.05 mm in both directions, so lines
                    // that merely touch are accepted. Lines carrying the same label are never
                    // compared with each other.
                    if (other.component != where && overlap.width() > 0.05 &&
                        overlap.height() > 0.05)
                        found << QStringLiteral("%1 overlaps %2").arg(where, other.component);
                }
            }
            // A component's lines are added only after all of them have been checked, so its own
            // lines are never compared against one another.
            for (const QRectF &line : textual->lineRectsMm())
                placed.push_back({where, line});
        }
    }
    // Several lines of one component can trigger the same message, so duplicates are dropped.
    found.removeDuplicates();
    return found;
}

} // namespace

class TestReportLayout : public QObject {
    Q_OBJECT
private slots:
    void detailedReportFits_data();
    void detailedReportFits();
    void simpleReportFits_data() { detailedReportFits_data(); }
    void simpleReportFits();
    void worstCasesStayInTheirBoxes_data();
    void worstCasesStayInTheirBoxes();
};

void TestReportLayout::worstCasesStayInTheirBoxes_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<bool>("simple");
    QTest::addColumn<QString>("unlimited");
    // Each language gets three rows: a detailed report at the edit limits, a detailed report with
    // 80 wide letters in the unlimited fields, and a simple report with those fields empty.
    for (int language = LanguageEnglish; language <= kLastLanguage; ++language) {
        const QString code = languageCode(language);
        // At their edit limits (and a level as technicians write it) every
        // text prints whole; far beyond, a text is cut short in its box.
        QTest::newRow(qPrintable(code + QStringLiteral(" detailed, at the limits")))
            << language << false << QStringLiteral("1.20 (dipstick reading)");
        QTest::newRow(qPrintable(code + QStringLiteral(" detailed, beyond any limit")))
            << language << false << wide(80);
        QTest::newRow(qPrintable(code + QStringLiteral(" simple")))
            << language << true << QString();
    }
}

void TestReportLayout::worstCasesStayInTheirBoxes() {
    QFETCH(int, language);
    QFETCH(bool, simple);
    QFETCH(QString, unlimited);
    fixture::ProgramFolder folder;
    const auto survey = fixture::survey(600, 600);
    // The survey date and a twelve-letter reference are set to wide values as well, so that header
    // fields are tested at their worst too.
    survey->setSurveyDate(QStringLiteral("Wed 27 Sep 2017 12:59:59"));
    survey->setReference(wide(12));
    const Hardware hardware = fixture::hardware();
    const ReportRequest request = worstRequest(folder, *survey, hardware, language);
    const TankTestFormValues form = worstForm(language, unlimited);
    const FilledReport filled = simple ? fillSimpleReport(request, form, textsIn(language))
                                       : fillDetailedReport(request, form, textsIn(language));
    // Short unlimited texts must print whole: "1.20 (dipstick reading)" has 23 characters and the
    // empty text has 0. The 80-letter text may be cut short, but boxes, overlaps and point sizes
    // are still checked for it.
    const bool nothingCut = unlimited.size() < 40;
    const QStringList found =
        misfits(filled.project->report(QStringLiteral("Report1")), nothingCut);
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
}

void TestReportLayout::detailedReportFits_data() {
    // One row per language, from LanguageEnglish through kLastLanguage.
    QTest::addColumn<int>("language");
    for (int language = LanguageEnglish; language <= kLastLanguage; ++language)
        QTest::newRow(qPrintable(languageCode(language))) << language;
}

void TestReportLayout::detailedReportFits() {
    QFETCH(int, language);
    fixture::ProgramFolder folder;
    const auto survey = fixture::survey(600, 600);
    const Hardware hardware = fixture::hardware();
    ReportRequest request = folder.request(*survey, hardware);
    request.projectFile = QStringLiteral(REPORT_PROJECT);
    request.french = language == LanguageFrench;

    const FilledReport filled = fillDetailedReport(request, formIn(language), textsIn(language));
    const Report &report = filled.project->report(QStringLiteral("Report1"));
    QStringList found = overflows(report);

    ReportPage &first = filled.project->page(QStringLiteral("Report1.Page1"));
    // Each page-one component is paired with the list its value comes from, so that every choice
    // the user could make is tried, not only the one filled in.
    found << itemOverflows(first, "TextPV", QStringLiteral("ComboBoxTank"), language)
          << itemOverflows(first, "TextNature", QStringLiteral("ComboBoxNature"), language)
          << itemOverflows(first, "TextSituation", QStringLiteral("ComboBoxSituation"), language)
          << itemOverflows(first, "TextType", QStringLiteral("ComboBoxType"), language)
          << itemOverflows(first, "TextProduct", QStringLiteral("ComboBoxStock"), language)
          << itemOverflows(first, "TextResult", QStringLiteral("ComboBoxResult"), language);
    ReportPage &pipes = filled.project->page(QStringLiteral("Report1.Page16"));
    // The pipe type component is checked against the list of the third pipe row, whose Spanish
    // suction items carry the longer wording.
    found << itemOverflows(pipes, "TextNature1", QStringLiteral("ComboBoxNatureCanal3"), language)
          << itemOverflows(pipes, "TextMat1", QStringLiteral("ComboBoxMat1"), language)
          << itemOverflows(pipes, "TextEta1", QStringLiteral("ComboBoxEtanche1"), language);
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
}

void TestReportLayout::simpleReportFits() {
    QFETCH(int, language);
    fixture::ProgramFolder folder;
    const auto survey = fixture::survey(600, 600);
    const Hardware hardware = fixture::hardware();
    ReportRequest request = folder.request(*survey, hardware);
    request.projectFile = QStringLiteral(REPORT_PROJECT);
    request.french = language == LanguageFrench;

    const FilledReport filled = fillSimpleReport(request, formIn(language), textsIn(language));
    QStringList found = overflows(filled.project->report(QStringLiteral("Report1")));
    ReportPage &first = filled.project->page(QStringLiteral("Report1.Page17"));
    // The tank component is checked only if this page of the simple report contains it.
    if (first.find(QStringLiteral("TextPV")))
        found << itemOverflows(first, "TextPV", QStringLiteral("ComboBoxTank"), language);
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestReportLayout)
#include "test_reportlayout.moc"
