/*
 * Builds and prints the simple report from the Report1 layout. It fills the first page Page17, the
 * pipes page Page16 only when the form's pipes flag is 1, the graphs page and the split
 * measurement lists. It then drops unused pages and gives every printed page its title memo,
 * footer and number, with the signatory block hidden. createSimpleReport renders the result to the
 * request's PDF inside logReportWriting.
 */
#include "kalvo/reportfill/reportfill.h"
#include "kalvo/reportfill/reportlog.h"

#include "kalvo/store/survey.h"

namespace {

const QString kReport = QStringLiteral("Report1");

void fillFirstPage(ReportPage &page, const ReportRequest &request, const ReportTexts &texts) {
    // Each pair names a label on the first page and the text id it prints.
    static const std::pair<const char *, int> labels[] = {
        {"Text12", 0},  {"Text8", 408}, {"Text10", 4}, {"Text11", 5},
        {"Text43", 18}, {"Text5", 19},  {"Text3", 21}, {"Text4", 22},
    };
    for (const auto &[name, id] : labels)
        page.text(QString::fromLatin1(name)).setText(texts(id));
    // Runs after the labels so that an absent base measurement can blank Text3 or Text4 again.
    fillSurveyValues(page, request);
}

// The footer texts of the detailed report are set, then hidden: the simple
// report has no signatory block, only the signature picture.
void hideSignatoryTexts(ReportPage &page) {
    for (const char *name :
         {"Text40", "Text45", "Text44", "TextEstablished", "TextReportDate", "TextSignatory"})
        page.text(QString::fromLatin1(name)).setVisible(false);
}

} // namespace

FilledReport fillSimpleReport(const ReportRequest &request, const TankTestFormValues &form,
                              const ReportTexts &texts) {
    checkRequest(request);
    const Survey &survey = *request.survey;
    FilledReport filled;
    filled.project = ReportProject::load(request.projectFile);
    ReportProject &project = *filled.project;
    Report &report = project.report(kReport);

    fillFirstPage(project.page(QStringLiteral("Report1.Page17")), request, texts);
    const int pipes = form.pipesFlag();
    if (pipes == 1)
        fillPipePage(project.page(QStringLiteral("Report1.Page16")), form, texts);
    fillGraphsPage(project.page(QStringLiteral("Report1.Page2")), request);
    // An absent base measurement counts as 0 for the split.
    const double redBase = survey.noRedBase() ? 0 : survey.redValue();
    const double blackBase = survey.noBlackBase() ? 0 : survey.blackValue();
    const int p = fillMeasurementLists(report, survey, ListForm::Split, texts, redBase, blackBase);
    // Page1, the detailed report's first page, leaves the page list.
    removeUnusedPages(report, p, pipes, QStringLiteral("Page1"));

    const std::optional<QImage> signature = optionalPicture(request.signatureFile);
    const QString title = texts(409) + surveyDateText(survey, request.french) + texts(410) +
                          surveyTimeText(survey, request.french);
    // E.g. lists ending before page 4 plus a pipes page give 4 + 1 - 1 = 4 printed pages.
    const int count = p + pipes - 1;
    for (const PrintedPage &printed : printedPages(report, p, pipes, QStringLiteral("Page17"))) {
        ReportPage &page = *printed.page;
        // Only page 1 carries the title; every other page's title memo is emptied.
        page.memo(QStringLiteral("MemoTitle")).setText(printed.number == 1 ? title : QString());
        fillFooter(page, request, form.signataire, signature, texts, printed.number, count);
        // Must follow fillFooter, which sets these texts, so the hiding wins.
        hideSignatoryTexts(page);
    }
    filled.firstFreePage = p;
    filled.pageCount = count;
    return filled;
}

QString createSimpleReport(const ReportRequest &request, const TankTestFormValues &form,
                           const ReportTexts &texts) {
    return logReportWriting("simple", request.pdfFile, [&] {
        const FilledReport filled = fillSimpleReport(request, form, texts);
        // The title is read back from the filled first page, and the logged page count is the N
        // the footers printed.
        return WrittenReport{
            filled.project->renderPdf(
                kReport, request.pdfFile,
                reportDocumentInfo(request,
                                   documentTitle(*filled.project, QStringLiteral("Page17")),
                                   form.operatorName)),
            filled.pageCount};
    });
}
