#pragma once
// The two report flows of the graphs window: both save the charts as
// pictures in the Pictures folder (the reports themselves draw the charts
// from the survey, at their printed size) and create a new tank test form
// (Form4); the detailed flow shows that form, the simple flow goes straight
// to the report output settings.

#include "kalvo/settings/kalvoerror.h"

#include <QString>

class SensorChartView;
class TForm3;

// A chart picture that could not be written: the file and the reason.
class ChartPictureError : public KalvoError {
public:
    ChartPictureError(const QString &fileName, const QString &reason)
        : KalvoError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, reason)),
          m_fileName(fileName), m_reason(reason) {}
    const QString &fileName() const { return m_fileName; }
    const QString &reason() const { return m_reason; }

private:
    QString m_fileName;
    QString m_reason;
};

// Writes `chart` as a Windows bitmap of its displayed size: white background,
// no gradient, not zoomed; then gives it back its screen look, also when
// the file cannot be written (ChartPictureError).
void saveChartPicture(SensorChartView &chart, const QString &fileName);

// ButtonPdfClick and ButtonSimpleReportClick of `graphs`.
void runDetailedReportFlow(TForm3 &graphs);
void runSimpleReportFlow(TForm3 &graphs);

// Makes the graphs window's report buttons start the flows, and the window
// show again when a simple report flow ends.
void connectReportFlows(TForm3 &graphs);
