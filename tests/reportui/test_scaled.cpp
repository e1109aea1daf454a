// The detailed report flow on a screen scaled to 200 % (ctest runs this with
// QT_SCALE_FACTOR=2): the chart pictures it saves have the screen's pixels,
// twice the chart's size in each direction, so that they stay as sharp as the
// charts on that screen; and the report is still written.
#include "modalsteps.h"
#include "reportuifixture.h"

#include "../report/pdftools.h"
#include "kalvo/graphs/graphsgui.h"
#include "kalvo/graphs/sensorchartview.h"
#include "kalvo/reports/fileselectiongui.h"
#include "kalvo/reports/vatroresultsgui.h"
#include "kalvo/services/forms.h"

#include <QImage>
#include <QPushButton>
#include <QTest>

using namespace reportui;

class TestScaled : public QObject {
    Q_OBJECT
private slots:
    void chartPicturesAtTheScreensPixels();
};

void TestScaled::chartPicturesAtTheScreensPixels() {
    const double scale = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble();
    ReportFixture kalvo;
    kalvo.showGraphs();
    QCOMPARE(Form3->ChartRed->devicePixelRatioF(), scale);

    ModalSteps steps;
    QSize red, black, redChart, blackChart;
    steps.when([] { return static_cast<QWidget *>(Form4.data()); },
               [&] {
                   red = QImage(kalvo.picture("graphRedSensor.bmp")).size();
                   black = QImage(kalvo.picture("graphBlackSensor.bmp")).size();
                   redChart = Form3->ChartRed->size();
                   blackChart = Form3->ChartBlack->size();
                   fillValidForm(*Form4);
                   Form4->ButtonOk->click();
               });
    steps.when([] { return static_cast<QWidget *>(Form6); }, [] { Form6->BtnOk->click(); });
    Form3->ButtonPdf->click();
    QVERIFY(steps.allDone());

    QCOMPARE(red, redChart * scale);
    QCOMPARE(black, blackChart * scale);
    QCOMPARE(pdftools::pageCount(kalvo.outputPath(QStringLiteral("Report.pdf"))), 4);
}

QTEST_MAIN(TestScaled)
#include "test_scaled.moc"
