// The report windows for kalvo-lookshots: the tank test form on both tabs,
// the operators list and the output settings; then both reports written
// through their flows, for a look at the PDF pages.
#include "../kalvo/kalvofixture.h"
#include "modalsteps.h"

#include "kalvo/graphs/graphsgui.h"
#include "kalvo/mainwindow/menu.h"
#include "kalvo/reports/combofill.h"
#include "kalvo/reports/fileselectiongui.h"
#include "kalvo/reports/vatroresultsgui.h"
#include "kalvo/services/forms.h"
#include "kalvo/services/languages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <cstdio>

namespace {

void shoot(QWidget *window, const QString &folder, const QString &name) {
    // Waits 50 ms so pending layout and paint events run before the window is grabbed; the PNG
    // path is then printed on standard output.
    QTest::qWait(50);
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    window->grab().save(path);
    std::printf("%s\n", qPrintable(path));
}

// Fills every field of both tabs of the tank form. tankIndex picks the tank entry, and every other
// combo box takes a fixed index.
void fillForm(TForm4 &form, int tankIndex) {
    form.ComboBoxTank->setCurrentIndex(tankIndex);
    form.ComboBoxOperator->setCurrentIndex(0);
    form.EditTankowner->setText(QStringLiteral("Garage Central A/S"));
    form.EditAddress->setText(QStringLiteral("Industrivej 14"));
    form.EditZipcode->setText(QStringLiteral("8200"));
    form.EditCity->setText(QStringLiteral("Aarhus N"));
    form.EditCountry->setText(QString(35, QLatin1Char('W')));
    form.EditImplant->setText(QStringLiteral("A-1712"));
    // Levels as technicians write them, and edits at their limits in wide
    // letters: the report must keep them in their boxes.
    form.EditProductLvl->setText(QStringLiteral("1.20 (dipstick reading)"));
    form.EditWaterLvl->setText(QStringLiteral("3"));
    form.EditDepressionType->setText(QStringLiteral("150"));
    form.CheckBoxWaterNo->setChecked(true);
    form.CheckBoxDepressedYes->setChecked(true);
    form.ComboBoxNature->setCurrentIndex(0);
    form.ComboBoxSituation->setCurrentIndex(0);
    form.EditCapacite->setText(QStringLiteral("30000"));
    form.ComboBoxType->setCurrentIndex(1);
    form.CheckBoxCleanBeforeNo->setChecked(true);
    form.ComboBoxStock->setCurrentIndex(0);
    form.ComboBoxResult->setCurrentIndex(0);
    form.EditRepere->setText(QStringLiteral("C3"));
    form.EditMainComment->setPlainText(
        QStringLiteral("Tank tested with the filling pipe closed.\nNo leak found.\nThird line"
                       "\nFourth line of the comment\nFifth and last line"));
    form.EditSignataire->setText(QStringLiteral("Anna Berg"));
    const char *from[] = {"WWWWWWWWWWWW", "Tank 3", "Dispenser 2"};
    const char *to[] = {"Filling point", "Roof", "Tank 3"};
    // Three pipe rows: nature indices 1 to 3, materials 1, 2 and 3 by i % 3 + 1, and the first row
    // given a 12-letter start and a 27-letter comment in wide letters.
    for (int i = 0; i < 3; ++i) {
        form.ComboBoxNatureCanal[i]->setCurrentIndex(i + 1);
        form.ComboBoxMat[i]->setCurrentIndex(i % 3 + 1);
        form.EditDepart[i]->setText(QLatin1String(from[i]));
        form.EditArrivee[i]->setText(QLatin1String(to[i]));
        form.ComboBoxEtanche[i]->setCurrentIndex(1);
        form.EditDetailComment[i]->setText(i == 0 ? QString(27, QLatin1Char('M'))
                                                  : QStringLiteral("Checked at 150 mbar"));
    }
}

// A small picture standing for a logo or a signature.
QString drawPicture(const QString &path, const QString &text, const QColor &color) {
    // A 360 by 120 white picture with a circle on the left and the text in italic, vertically
    // centred in the box from x = 124 to the right edge. It is saved as BMP at the given path,
    // which is returned so it can be passed on.
    QImage image(360, 120, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QPen(color, 4));
    painter.drawEllipse(8, 8, 104, 104);
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPixelSize(40);
    font.setItalic(true);
    painter.setFont(font);
    painter.drawText(QRect(124, 0, 236, 120), Qt::AlignVCenter, text);
    painter.end();
    image.save(path, "BMP");
    return path;
}

// One report through its flow from the graphs window into `pdf`, with a
// logo and a signature.
void writeReport(bool simple, const QString &pdf, const QString &logo, const QString &signature) {
    // Steps are registered before the click below that starts the flow; the tank form step is
    // added only for the detailed report.
    ModalSteps steps;
    if (!simple)
        steps.when([] { return static_cast<QWidget *>(Form4.data()); },
                   [] {
                       fillForm(*Form4, 2);
                       Form4->ButtonOk->click();
                   });
    steps.when([] { return static_cast<QWidget *>(Form6); },
               [pdf, logo, signature] {
                   // Output settings: the target PDF, the logo and the signature pictures, then
                   // OK.
                   Form6->EditPDF->setText(pdf);
                   Form6->EditLogo->setText(logo);
                   Form6->EditSignature->setText(signature);
                   Form6->BtnOk->click();
               });
    // Removes any earlier file at the target, so an old report cannot stand in for one this flow
    // failed to write.
    QFile::remove(pdf);
    (simple ? Form3->ButtonSimpleReport : Form3->ButtonPdf)->click();
    std::printf("%s\n", qPrintable(pdf));
}

} // namespace

// Called by kalvo-lookshots with the graphs window filled for a survey.
void shootReportWindows(KalvoFixture &kalvo, const QString &out, const QString &tag) {
    // The program folder needs a Pictures folder and the report project under Preferences before
    // any report is written.
    QDir folder(kalvo.programFolder());
    folder.mkpath(QStringLiteral("Pictures"));
    // QFile::copy leaves an existing target untouched, so a Report.rav already in place is kept.
    QFile::copy(QStringLiteral(REPORT_PROJECT),
                folder.filePath(QStringLiteral("Preferences/Report.rav")));
    {
        // Appends an operators section with three entries; the end of the block closes the file,
        // so the text is written before the windows open.
        QFile prefs(kalvo.preferencesPath());
        if (prefs.open(QIODevice::Append))
            prefs.write("[Operators]\noperatorNb=3\nlastOperator=Jens Holm\noperator1=Anna Berg\n"
                        "operator2=Jens Holm\noperator3=Karl Nielsen\n");
    }
    // The tank form is created as a child of Form3 and filled before its storage tab is shot, then
    // switched to tab 1 for the pipes.
    Form4 = new TForm4(Form3);
    Form4->show();
    fillForm(*Form4, 2);
    shoot(Form4, out, QStringLiteral("tankform-storage-") + tag);
    Form4->PageControl1->setCurrentIndex(1);
    shoot(Form4, out, QStringLiteral("tankform-pipes-") + tag);

    Form5->show();
    // Row 1 is selected and a name typed in; the window is then hidden, not confirmed.
    Form5->ListBox->setCurrentRow(1);
    Form5->EditOperator->setText(QStringLiteral("Mette Sørensen"));
    shoot(Form5, out, QStringLiteral("operators-") + tag);
    Form5->hide();

    // Shown as for a detailed report, with a logo path set before the logo is drawn further down,
    // then cancelled.
    Form6->simpleReport = false;
    Form6->show();
    Form6->EditLogo->setText(kalvo.programFolder() + QStringLiteral("/Pictures/logo.bmp"));
    shoot(Form6, out, QStringLiteral("output-") + tag);
    Form6->BtnCancel->click();

    // The logo goes into Pictures and the signature into the program folder itself; both are given
    // to every report written below.
    const QString logo = drawPicture(folder.filePath(QStringLiteral("Pictures/logo.bmp")),
                                     QStringLiteral("TTS"), QColor(0, 60, 140));
    const QString signature = drawPicture(folder.filePath(QStringLiteral("signature.bmp")),
                                          QStringLiteral("A. Berg"), Qt::darkBlue);
    Form3->show();
    writeReport(false, out + QStringLiteral("/detailed-") + tag + QStringLiteral(".pdf"), logo,
                signature);
    writeReport(true, out + QStringLiteral("/simple-") + tag + QStringLiteral(".pdf"), logo,
                signature);
    // The long languages of the reports, beside the English ones.
    if (tag == QStringLiteral("en")) {
        for (const auto &[language, code] :
             {std::pair{LanguageItalian, "it"}, std::pair{LanguageDutch, "nl"}}) {
            // Each language is switched through its menu item before both reports are written, and
            // English is restored afterwards.
            Form1->languageItem(language)->trigger();
            writeReport(false, out + QStringLiteral("/detailed-%1.pdf").arg(QLatin1String(code)),
                        logo, signature);
            writeReport(true, out + QStringLiteral("/simple-%1.pdf").arg(QLatin1String(code)), logo,
                        signature);
        }
        Form1->languageItem(LanguageEnglish)->trigger();
    }
    Form3->hide();
}
