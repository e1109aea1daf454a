/*
 * Implements the steps both report builders share on a loaded project: checking the request,
 * filling a first page's survey values and each page's footer, attaching the sensor charts to the
 * graphs page, removing unfilled pages and working out which pages print under which number.
 * Several functions dereference the request's survey and hardware, so callers run checkRequest
 * first. The graphs page gets drawings rather than images: SensorChartPicture keeps its own chart
 * data and draws it at the scale the renderer passes.
 */
#include "kalvo/reportfill/reportpages.h"

#include "common/commandline.h"
#include "kalvo/chartdrawing/sensorchartdrawing.h"
#include "kalvo/reportengine/reporterror.h"
#include "kalvo/reportfill/measurementlists.h"
#include "kalvo/reportfill/recordingtime.h"
#include "kalvo/reportfill/reportinput.h"
#include "kalvo/reportfill/reporttexts.h"
#include "kalvo/store/hardware.h"
#include "kalvo/store/numbertext.h"
#include "kalvo/store/survey.h"

#include <QDir>
#include <QFileInfo>
#include <stdexcept>

namespace {

// Looked up through the Report itself, so the name carries no "Report1." prefix, unlike the
// project-level lookups.
const QString kPipesPage = QStringLiteral("Page16");

} // namespace

void setProgramFiles(ReportRequest &request, const QString &programFolder) {
    const QDir folder(programFolder);
    request.projectFile = folder.filePath(QStringLiteral("Preferences/Report.rav"));
}

std::vector<PrintedPage> printedPages(const Report &report, int firstFree, int pipes,
                                      const QString &firstPageName) {
    // The pointers refer to pages the report owns, so they are usable only while that report
    // lives.
    std::vector<PrintedPage> pages;
    // With pipes 0 the loop covers pages 1 to firstFree-1, each numbered k. With pipes 1 it
    // reaches k == firstFree for the pipes page, numbered 2, and shifts list pages up by one:
    // firstFree 4 gives first page 1, list pages 2 and 3 numbered 3 and 4, pipes page 2.
    for (int k = 1; k <= firstFree + pipes - 1; ++k) {
        if (k == firstFree)
            pages.push_back({&report.page(kPipesPage), 2});
        else if (k == 1)
            pages.push_back({&report.page(firstPageName), 1});
        else
            pages.push_back({&listPage(report, k), k + pipes});
    }
    return pages;
}

void checkRequest(const ReportRequest &request) {
    // Both are dereferenced later without further checks, so this must run before any filling.
    if (!request.survey || !request.hardware)
        throw ReportError(QStringLiteral("No survey is chosen for the report."),
                          ReportProblem::NoSurvey);
}

QString documentTitle(const ReportProject &project, const QString &firstPage) {
    // The page is found at project level, hence the "Report1." prefix; simplified() joins the
    // memo's lines and collapses runs of blanks.
    return project.page(QStringLiteral("Report1.") + firstPage)
        .memo(QStringLiteral("MemoTitle"))
        .text()
        .simplified();
}

PdfDocumentInfo reportDocumentInfo(const ReportRequest &request, const QString &title,
                                   const QString &author, const QStringList &extraKeywords) {
    const Survey &survey = *request.survey;
    PdfDocumentInfo info;
    info.title = title;
    info.author = author;
    // surveyTimeText can throw ReportError for an English survey with no valid time, which aborts
    // building the info.
    info.subject = survey.reference() + QStringLiteral(", ") +
                   surveyDateText(survey, request.french) + QLatin1Char(' ') +
                   surveyTimeText(survey, request.french);
    QStringList keywords{survey.reference(), QString::number(request.hardware->serialNbVEK())};
    keywords += extraKeywords;
    // Empty entries, such as a blank reference or extra keyword, are dropped so the join leaves no
    // empty "; ;" slot.
    keywords.removeAll(QString());
    info.keywords = keywords.join(QStringLiteral("; "));
    info.creator = QStringLiteral("KALVO ") + QLatin1String(kKalvoVersion);
    info.language = request.language;
    return info;
}

void removeUnusedPages(Report &report, int firstFree, int pipes, const QString &otherFirstPage) {
    // The lists add no page they do not fill: only the project's own list
    // pages can be unused.
    for (int n = firstFree; n <= kLastListPage; ++n)
        report.removeFromPageList(listPage(report, n));
    if (pipes == 0)
        report.removeFromPageList(report.page(kPipesPage));
    // Always removed: the page list of this report holds both first pages and each report prints
    // only its own.
    report.removeFromPageList(report.page(otherFirstPage));
}

QString surveyDateText(const Survey &survey, bool french) {
    return french ? survey.frenchDateText() : survey.englishDateText();
}

QString surveyTimeText(const Survey &survey, bool french) {
    if (french)
        return survey.time24Text();
    try {
        return survey.time12Text();
    } catch (const std::invalid_argument &) {
        throw ReportError(QStringLiteral("The survey date \"%1\" has no valid time of day.")
                              .arg(survey.surveyDate()),
                          ReportProblem::SurveyTimeInvalid, {survey.surveyDate()});
    }
}

void fillSurveyValues(ReportPage &page, const ReportRequest &request) {
    const Survey &survey = *request.survey;
    page.text(QStringLiteral("TextDate")).setText(surveyDateText(survey, request.french));
    page.text(QStringLiteral("TextTime")).setText(surveyTimeText(survey, request.french));
    page.text(QStringLiteral("TextMeasurementNumber"))
        .setText(recordingTimeText(survey.nbMeasurements()));
    page.text(QStringLiteral("TextSONVARSerial"))
        .setText(QString::number(request.hardware->serialNbVEK()));
    page.text(QStringLiteral("TextSwitchBoxSerial"))
        .setText(QString::number(request.hardware->serialSwitchBox()));
    const QString unit = QStringLiteral(" dB\u00B5V");
    // noBaseValues blanks both bases at once; each other flag blanks only its own sensor.
    const bool noRed = survey.noBaseValues() || survey.noRedBase();
    const bool noBlack = survey.noBaseValues() || survey.noBlackBase();
    page.text(QStringLiteral("TextRedSensor"))
        .setText(noRed ? QString() : numberText(survey.redValue()) + unit);
    page.text(QStringLiteral("TextBlackSensor"))
        .setText(noBlack ? QString() : numberText(survey.blackValue()) + unit);
    // Clearing the label too leaves no caption over an empty value, overriding any label text the
    // caller set earlier.
    if (noRed)
        page.text(QStringLiteral("Text3")).setText(QString());
    if (noBlack)
        page.text(QStringLiteral("Text4")).setText(QString());
}

std::optional<QImage> optionalPicture(const QString &fileName) {
    if (fileName.isEmpty() || !QFileInfo::exists(fileName))
        return std::nullopt;
    ReportPicture reader{QString(), QRectF()};
    reader.loadFromFile(fileName);
    return reader.image();
}

void fillFooter(ReportPage &page, const ReportRequest &request, const QString &signatory,
                const std::optional<QImage> &signature, const ReportTexts &texts, int number,
                int count) {
    // Each texts(...) lookup throws ReportError if the translation lacks that id, leaving the page
    // partly filled.
    page.memo(QStringLiteral("MemoFooter")).setText(texts(181) + request.survey->reference());
    page.text(QStringLiteral("Text40")).setText(texts(94));
    page.text(QStringLiteral("TextEstablished")).setText(request.establishedCity);
    page.text(QStringLiteral("Text45")).setText(texts(100));
    page.text(QStringLiteral("TextReportDate")).setText(request.reportDate);
    page.text(QStringLiteral("Text44")).setText(texts(112));
    page.text(QStringLiteral("TextSignatory")).setText(signatory);
    // Without a signature the picture is left as the project has it; its visibility is not
    // touched.
    if (signature) {
        ReportPicture &picture = page.picture(QStringLiteral("PicSignature"));
        picture.setImage(*signature);
        picture.setVisible(true);
    }
    // Page number as i/N, e.g. number 3 of count 5 prints "3/5".
    page.text(QStringLiteral("TextNumPage"))
        .setText(QString::number(number) + QLatin1Char('/') + QString::number(count));
}

namespace {

// A sensor's chart drawn at the printed size of its picture.
class SensorChartPicture : public ReportDrawing {
public:
    // Takes the chart data by value and moves it in, so the drawing owns its data apart from the
    // survey.
    explicit SensorChartPicture(SensorChartData chart) : m_chart(std::move(chart)) {}
    void draw(QPainter &painter, const QRectF &area, double unitsPerMm) const override {
        drawSensorChart(painter, area, m_chart, unitsPerMm);
    }

private:
    SensorChartData m_chart;
};

} // namespace

void fillGraphsPage(ReportPage &page, const ReportRequest &request) {
    // BitmapRed gets the 'R' chart data and BitmapBlack the 'B' one; each picture gets its own
    // shared drawing object.
    page.picture(QStringLiteral("BitmapRed"))
        .setDrawing(std::make_shared<SensorChartPicture>(sensorChartData(*request.survey, 'R')));
    page.picture(QStringLiteral("BitmapBlack"))
        .setDrawing(std::make_shared<SensorChartPicture>(sensorChartData(*request.survey, 'B')));
}
