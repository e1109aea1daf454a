#include "kalvo/graphs/reportflows.h"

#include "common/programpaths.h"
#include "common/safefile.h"
#include "kalvo/graphs/graphsgui.h"
#include "kalvo/graphs/sensorchartview.h"
#include "kalvo/reports/fileselectiongui.h"
#include "kalvo/reports/modalhide.h"
#include "kalvo/reports/vatroresultsgui.h"
#include "kalvo/services/application.h"
#include "kalvo/services/forms.h"
#include "kalvo/services/languages.h"
#include "kalvo/services/translationtable.h"
#include "kalvo/settings/kalvoerror.h"
#include "kalvo/settings/preferences.h"

#include <QDir>
#include <QImage>

namespace {

QString picturePath(const char *name) {
    return programPaths().picture(QLatin1String(name));
}

// Gives a chart its screen look back however the saving of its picture ends:
// a chart left white after a failed save would look printed for the rest of
// the run.
class PrintLookScope {
public:
    explicit PrintLookScope(SensorChartView &chart) : m_chart(chart) { m_chart.setPrintLook(true); }
    ~PrintLookScope() { m_chart.setPrintLook(false); }
    PrintLookScope(const PrintLookScope &) = delete;
    PrintLookScope &operator=(const PrintLookScope &) = delete;

private:
    SensorChartView &m_chart;
};

void saveCharts(TForm3 &graphs) {
    enterProgramFolder();
    try {
        saveChartPicture(*graphs.ChartRed, picturePath("graphRedSensor.bmp"));
        saveChartPicture(*graphs.ChartBlack, picturePath("graphBlackSensor.bmp"));
    } catch (const ChartPictureError &error) {
        // Said in the interface language, from the report texts of the tank
        // test form's table; the flow stops here.
        const QString text =
            TranslationTable::forWindow(QStringLiteral("TForm4"))
                .text(QStringLiteral("IDS_423"), languageDispatcher().activeLanguage());
        throw KalvoError(text.arg(error.fileName(), error.reason()));
    }
}

// A fresh form for every flow: nothing typed in an earlier flow comes back.
TForm4 &newTankTestForm(TForm3 &graphs) {
    if (Form4)
        Form4->deleteLater();
    Form4 = new TForm4(&graphs);
    Form4->setSurvey(graphs.survey());
    QObject::connect(Form4, &TForm4::reportWritten, &graphs, &TForm3::reportWritten);
    return *Form4;
}

} // namespace

void saveChartPicture(SensorChartView &chart, const QString &fileName) {
    const PrintLookScope printLook(chart);
    chart.undoZoom();
    const QImage picture = chart.grab().toImage();
    SafeFile file(fileName);
    if (!file.open() || !picture.save(&file, "BMP") || !file.commit())
        throw ChartPictureError(QDir::toNativeSeparators(fileName), file.reason());
}

void runDetailedReportFlow(TForm3 &graphs) {
    saveCharts(graphs);
    Form6->simpleReport = false;
    // The graphs window stays visible behind the form. When the form's modal
    // loop ends, the form and the output settings have closed.
    newTankTestForm(graphs).showModally();
}

void runSimpleReportFlow(TForm3 &graphs) {
    saveCharts(graphs);
    // The output settings show the graphs window again when they close.
    hideKeepingModalLoop(&graphs);
    TForm4 &form = newTankTestForm(graphs);
    enterProgramFolder();
    loadOperatorsAndOwner(form, preferencesPath());
    Form6->simpleReport = true;
    Form6->exec();
}

void connectReportFlows(TForm3 &graphs) {
    QObject::connect(Form6, &TForm6::simpleFlowEnded, &graphs, &QWidget::show);
    QObject::connect(&graphs, &TForm3::detailedReportRequested, &graphs, [&graphs] {
        runHandler(&graphs, [&graphs] { runDetailedReportFlow(graphs); });
    });
    QObject::connect(&graphs, &TForm3::simpleReportRequested, &graphs, [&graphs] {
        runHandler(&graphs, [&graphs] { runSimpleReportFlow(graphs); });
    });
}
