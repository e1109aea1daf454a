// A detailed report of a long survey through KALVO's windows: a document of
// one survey of VALUES_PER_SENSOR values of each sensor (default 30,000) is
// opened, its graphs window shown, the tank test form filled and the output
// settings' Ok pressed. Prints the time from Ok to the closed PDF file and
// the process's peak memory (VmHWM) after opening the document and over the
// whole flow, and the PDF's size and pages.
// Run by hand: build/bench/kalvo/bench_graphs_report [VALUES_PER_SENSOR]

#include "../../tests/reportui/modalsteps.h"
#include "../../tests/reportui/reportuifixture.h"
#include "common/ui/scriptedplatform.h"
#include "kalvo/graphs/graphsgui.h"
#include "kalvo/mainwindow/kalvoforms.h"
#include "kalvo/mainwindow/menu.h"
#include "kalvo/reports/fileselectiongui.h"
#include "kalvo/reports/vatroresultsgui.h"
#include "kalvo/services/application.h"
#include "kalvo/services/forms.h"
#include "kalvo/settings/preferences.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

namespace {

QByteArray makeDocument(int valuesPerSensor) {
    QByteArray document = "Survey started on Mon Mar 12 10:20:30 2007\n\n measurements = " +
                          QByteArray::number(2 * valuesPerSensor) +
                          "\nSerial switchbox 1001\nSerial number SONVAR 52017\n"
                          "Serial number PCB SONVAR 72305\nPressure = 300 mBar\n"
                          "Base measurement for black sensor =  12.3\tdB\xb5V\n"
                          "Base measurement for red sensor =  15.6\tdB\xb5V\nReference: LONG\n";
    for (int v = 0; v < 2 * valuesPerSensor; ++v) {
        char line[64];
        std::snprintf(line, sizeof line, "%5.1f\tdB\xb5V \t%s sensor \n",
                      (100 + (v * 13) % 200) / 10.0, v % 2 ? "Black" : "Red");
        document += line;
    }
    return document + "\n\n\n\n";
}

// The process's peak resident memory so far, in MB.
double peakMegabytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').front().toDouble() / 1024;
    return -1;
}

} // namespace

int main(int argc, char *argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    KalvoApplication application(argc, argv);
    const int valuesPerSensor = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30000;

    QTemporaryDir folder;
    for (const char *sub : {"Data", "Preferences", "Pictures"})
        QDir(folder.path()).mkpath(QLatin1String(sub));
    QFile::copy(QStringLiteral(DIST_DIR "/Preferences/Report.rav"),
                folder.filePath(QStringLiteral("Preferences/Report.rav")));
    const QString document = folder.filePath(QStringLiteral("Data/LONG.VEK"));
    {
        QFile file(document);
        if (!file.open(QIODevice::WriteOnly) || file.write(makeDocument(valuesPerSensor)) < 0)
            return 1;
    }
    const QString pdf = folder.filePath(QStringLiteral("Report.pdf"));
    setProgramFolder(folder.path());
    {
        // A supplier and an operator, as a technician's preferences hold them.
        QFile preferences(preferencesPath());
        if (!preferences.open(QIODevice::WriteOnly) ||
            preferences.write("[Language]\nLanguage=EN\n[owner]\nowner=Tank Testing Services\n"
                              "city=Aarhus\n[Operators]\noperatorNb=1\nlastOperator=anna berg\n"
                              "operator1=Anna Berg\n") < 0)
            return 1;
    }
    auto scripted = std::make_unique<ScriptedPlatform>();
    ScriptedPlatform &platform = *scripted;
    setPlatform(std::move(scripted));

    KalvoForms forms;
    Form1->resize(1280, 760);
    Form1->show();
    QCoreApplication::processEvents();
    platform.queueFileName(document);
    Form1->Button1Click();
    Form1->ComboBox->setCurrentIndex(0);
    Form1->ComboBoxSelect(0);
    const double openedPeak = peakMegabytes();

    double okToPdf = -1;
    ModalSteps steps;
    steps.when([] { return static_cast<QWidget *>(Form3); }, [] { Form3->ButtonPdf->click(); });
    steps.when([] { return static_cast<QWidget *>(Form4.data()); },
               [] {
                   reportui::fillValidForm(*Form4);
                   Form4->ButtonOk->click();
               });
    steps.when([] { return static_cast<QWidget *>(Form6); },
               [&] {
                   Form6->EditPDF->setText(pdf);
                   QElapsedTimer timer;
                   timer.start();
                   Form6->BtnOk->click();
                   okToPdf = double(timer.nsecsElapsed()) / 1e6;
               });
    steps.when([] { return static_cast<QWidget *>(Form3); }, [] { Form3->Button1->click(); });
    // A flow that stops (a refused form, a message) ends the benchmark.
    QTimer::singleShot(120000, [&] {
        std::fprintf(stderr, "the flow stopped with %d steps left; messages: %s\n", steps.pending(),
                     qPrintable(platform.messages().join(QStringLiteral(" | "))));
        std::_Exit(1);
    });
    Form1->Button3->click(); // Graphs: the window runs modally until the steps close it
    if (!steps.allDone() || !QFileInfo::exists(pdf)) {
        std::fprintf(stderr, "the flow did not write the report (%d steps left; messages: %s)\n",
                     steps.pending(), qPrintable(platform.messages().join(QStringLiteral(" | "))));
        return 1;
    }
    std::printf("survey of %d values per sensor: Ok to closed PDF %.0f ms, PDF %lld bytes\n",
                valuesPerSensor, okToPdf, QFileInfo(pdf).size());
    std::printf("peak memory: %.0f MB after opening the document, %.0f MB over the whole flow\n",
                openedPeak, peakMegabytes());
    return 0;
}
