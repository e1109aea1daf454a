/*
 * Builds the graphs window and fills it from a survey. The two charts sit in panels inside Panel7,
 * which has no layout for them: its resizes reach FormResize through the event filter, and
 * FormResize stacks red above black. fillCharts splits the survey's listed values by sensor into
 * the four series and refits the index axes. The survey is kept only while the window is open,
 * because every close passes through done and FormClose. The report buttons only emit signals,
 * which connectReportFlows links to the report flows.
 */
#include "kalvo/graphs/graphsgui.h"

#include "kalvo/graphs/sensorchartview.h"
#include "kalvo/services/application.h"
#include "kalvo/services/windowtranslator.h"
#include "kalvo/store/survey.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineSeries>
#include <QPushButton>
#include <QShowEvent>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// Margins of the chart area and of the strip under it.
constexpr int kLeftMargin = 70;
constexpr int kRightMargin = 71;
constexpr int kStripHeight = 143;

// Replaces the points of `series`, drawn in `color`. The colour is the
// series' own, not one per point: a configuration per point costs a hash
// entry per value and makes the chart draw each segment on its own, hundreds
// of megabytes for a long survey, for the same line.
void setPoints(QLineSeries *series, const QList<QPointF> &points, const QColor &color) {
    // Clearing first drops any per-point configuration left from earlier use, so the series colour
    // applies to every point.
    series->clearPointsConfiguration();
    series->setColor(color);
    series->replace(points);
}

// Drops per-point configuration as well as points, so nothing from the previous survey carries
// over to the next fill.
void clearSeries(QLineSeries *series) {
    series->clearPointsConfiguration();
    series->clear();
}

} // namespace

TForm3::TForm3(QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("TForm3"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));

    Panel7 = new QWidget(this);
    Panel7->setObjectName(QStringLiteral("Panel7"));
    Panel6 = new QWidget(Panel7);
    Panel6->setObjectName(QStringLiteral("Panel6"));
    Panel5 = new QWidget(Panel7);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    ChartRed = new SensorChartView(QStringLiteral("Red sensor"), QColor(255, 128, 128), Panel6);
    ChartRed->setObjectName(QStringLiteral("ChartRed"));
    ChartBlack = new SensorChartView(QStringLiteral("Black sensor"), QColor(172, 172, 172), Panel5);
    ChartBlack->setObjectName(QStringLiteral("ChartBlack"));
    // Each panel gets a margin-free layout, so its chart fills whatever geometry FormResize gives
    // the panel.
    for (auto [panel, chart] : {std::pair{Panel6, ChartRed}, std::pair{Panel5, ChartBlack}}) {
        auto *fill = new QVBoxLayout(panel);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(chart);
    }
    // These are the charts' own series, so filling Series3 to Series6 draws directly on the two
    // charts.
    Series4 = ChartRed->baseSeries();
    Series3 = ChartRed->valueSeries();
    Series6 = ChartBlack->baseSeries();
    Series5 = ChartBlack->valueSeries();
    Series3->setObjectName(QStringLiteral("Series3"));
    Series4->setObjectName(QStringLiteral("Series4"));
    Series5->setObjectName(QStringLiteral("Series5"));
    Series6->setObjectName(QStringLiteral("Series6"));
    // Panel7 lays out nothing itself; the filter reacts to its resizes so FormResize can split its
    // height.
    Panel7->installEventFilter(this);

    RichEditRedValues = newValueList("RichEditRedValues", true);
    RichEditBlackValues = newValueList("RichEditBlackValues", false);
    ButtonPdf = new QPushButton(this);
    ButtonPdf->setObjectName(QStringLiteral("ButtonPdf"));
    ButtonSimpleReport = new QPushButton(this);
    ButtonSimpleReport->setObjectName(QStringLiteral("ButtonSimpleReport"));
    Button1 = new QPushButton(this);
    Button1->setObjectName(QStringLiteral("Button1"));
    // No button becomes the default that Enter presses, not even ButtonPdf, which gets focus on
    // show.
    for (QPushButton *button : {ButtonPdf, ButtonSimpleReport, Button1})
        button->setAutoDefault(false);

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(ButtonPdf);
    buttons->addWidget(ButtonSimpleReport);
    buttons->addStretch();
    buttons->addWidget(Button1);
    auto *strip = new QHBoxLayout;
    strip->addWidget(RichEditRedValues, 1);
    strip->addWidget(RichEditBlackValues, 1);
    strip->addLayout(buttons);
    auto *stripWidget = new QWidget(this);
    // The strip keeps 143 pixels; Panel7, added with stretch 1, takes all the remaining height.
    stripWidget->setFixedHeight(kStripHeight);
    stripWidget->setLayout(strip);
    strip->setContentsMargins(0, 4, 0, 4);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(kLeftMargin, 0, kRightMargin, 0);
    outer->setSpacing(0);
    outer->addWidget(Panel7, 1);
    outer->addWidget(stripWidget);

    connect(Button1, &QPushButton::clicked, this,
            [this] { runHandler(this, [this] { Button1Click(); }); });
    connect(ButtonPdf, &QPushButton::clicked, this,
            [this] { runHandler(this, [this] { ButtonPdfClick(); }); });
    connect(ButtonSimpleReport, &QPushButton::clicked, this,
            [this] { runHandler(this, [this] { ButtonSimpleReportClick(); }); });

    m_texts = new WindowTranslator(this);
    setMinimumSize(640, 480);
}

QTextEdit *TForm3::newValueList(const char *name, bool readOnly) {
    auto *list = new QTextEdit(this);
    list->setObjectName(QLatin1String(name));
    list->setReadOnly(readOnly);
    list->setAcceptRichText(false);
    list->setLineWrapMode(QTextEdit::NoWrap);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list->setFont(QFont(QStringLiteral("Courier New"), 8));
    // The name follows the read-only flag: true names the red list and false the black one,
    // matching the two calls above.
    list->setAccessibleName(readOnly ? QStringLiteral("Red sensor values")
                                     : QStringLiteral("Black sensor values"));
    return list;
}

void TForm3::fillCharts(const Survey &survey) {
    for (QLineSeries *series : {Series3, Series4, Series5, Series6})
        clearSeries(series);
    // Only the address is kept, so the survey must stay alive until the window closes and
    // FormClose resets it.
    m_survey = &survey;
    const auto &dataList = survey.dataList();
    // Only the first listedCount entries of dataList are drawn.
    const size_t count = survey.listedCount();
    // A base the instrument did not measure gets no line (it would read 0 dB).
    const bool redBase = !survey.noBaseValues() && !survey.noRedBase();
    const bool blackBase = !survey.noBaseValues() && !survey.noBlackBase();
    QList<QPointF> red, redLine, black, blackLine;
    for (size_t i = 0; i < count; ++i) {
        const Data &data = dataList[i];
        // A point's x is the value's id, not its position in the list: a value with id 12 plots at
        // 12.
        const double x = data.id();
        // Any sensor other than 'R' goes to the black chart.
        if (data.sensor() == 'R') {
            red.append({x, data.dataValue()});
            if (redBase)
                redLine.append({x, survey.redValue()});
        } else {
            black.append({x, data.dataValue()});
            if (blackBase)
                blackLine.append({x, survey.blackValue()});
        }
    }
    // The measured values in their sensor's colour; the base lines keep
    // their series' colour, blue.
    setPoints(Series3, red, Qt::red);
    setPoints(Series5, black, Qt::black);
    Series4->replace(redLine);
    Series6->replace(blackLine);
    // The refit comes after both series of each chart are replaced, so it covers the final points;
    // a zoomed chart keeps its zoomed view.
    ChartRed->fitNumberAxis();
    ChartBlack->fitNumberAxis();
}

void TForm3::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Only a show the program asks for runs FormShow; a show coming from the window system, such
    // as restoring the window from minimized, does not.
    if (!event->spontaneous())
        runHandler(this, [this] { FormShow(); });
}

void TForm3::FormShow() {
    // The red chart above, the black chart below, each half the chart area.
    FormResize();
    ButtonPdf->setFocus();
}

void TForm3::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape) {
        // Esc undoes a zoom and nothing more: the window closes by Close or
        // its close box only.
        ChartRed->undoZoom();
        ChartBlack->undoZoom();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TForm3::eventFilter(QObject *watched, QEvent *event) {
    if (watched == Panel7 && event->type() == QEvent::Resize)
        FormResize();
    return QDialog::eventFilter(watched, event);
}

void TForm3::FormResize() {
    const int width = Panel7->width();
    // Integer halving: for a height of 301, half is 150 and the black panel starts at y 151,
    // leaving one pixel row between the panels.
    const int half = Panel7->height() / 2;
    Panel6->setGeometry(0, 0, width, half);
    Panel5->setGeometry(0, Panel7->height() - half, width, half);
}

void TForm3::Button1Click() {
    ChartRed->undoZoom();
    ChartBlack->undoZoom();
    // accept ends in done, which runs FormClose.
    accept();
}

// Accept, reject and the close box all end here, so the series are always emptied when the window
// closes.
void TForm3::done(int result) {
    FormClose();
    QDialog::done(result);
}

void TForm3::FormClose() {
    for (QLineSeries *series : {Series3, Series4, Series5, Series6})
        clearSeries(series);
    // survey() returns null from now on, until fillCharts runs again.
    m_survey = nullptr;
}

void TForm3::ButtonPdfClick() {
    // The flows are connected to this signal by connectReportFlows.
    emit detailedReportRequested();
}

void TForm3::ButtonSimpleReportClick() {
    emit simpleReportRequested();
}
