/*
 * Prepares a program folder with the report project, a preferences file and, on request, a
 * Pictures folder. It then opens the sample document in the main window and selects its first
 * survey, so every report test starts from the same state. showGraphs fills and shows the graphs
 * window for that survey, and the report buttons need that window. The path helpers and
 * readPreference let tests find what was written and what the program stored. fillValidForm puts
 * entries into a tank form that the flow accepts, adding a first pipe for tank indexes from 1 up.
 */
#include "reportuifixture.h"

#include "common/inifile.h"
#include "kalvo/graphs/graphsgui.h"
#include "kalvo/mainwindow/menu.h"
#include "kalvo/reports/vatroresultsgui.h"
#include "kalvo/store/tmd.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QTextEdit>

namespace reportui {

// Preferences written before the program starts. The stored last operator is in lower case while
// the operator list capitalises the same name, so a test can tell whether the program stored the
// operator again after a report.
const char kPreferences[] = "[Language]\nLanguage=EN\n"
                            "[owner]\nowner=Tank Testing Services\naddress=12 Harbour Road\n"
                            "zipCode=8000\ncity=Aarhus\ncountry=Denmark\ntel=+45 86 12 34 56\n"
                            "fax=+45 86 12 34 57\nemail=service@example.com\n"
                            "webSite=www.example.com\n"
                            "[Operators]\noperatorNb=2\nlastOperator=jens holm\n"
                            "operator1=Anna Berg\noperator2=Jens Holm\n";

// The folders, project and preferences must exist before showMainWindow, because the windows read
// them when they are created.
ReportFixture::ReportFixture(bool withPictures) {
    QDir folder(programFolder());
    folder.mkpath(QStringLiteral("Preferences"));
    if (withPictures)
        folder.mkpath(QStringLiteral("Pictures"));
    // QFile::copy does not replace an existing file, so a project already in the folder is kept as
    // it is.
    QFile::copy(QStringLiteral(REPORT_PROJECT),
                folder.filePath(QStringLiteral("Preferences/Report.rav")));
    QFile prefs(preferencesPath());
    if (prefs.open(QIODevice::WriteOnly))
        prefs.write(kPreferences);
    prefs.close();
    showMainWindow();
    openDocument(samplePath());
    // Setting the index does not signal when index 0 is already current, so the selection handler
    // is also called directly to make the survey the selected one.
    Form1->ComboBox->setCurrentIndex(0);
    Form1->ComboBoxSelect(0);
}

// Shows the graphs window the way the program does for the selected entry. Both report buttons
// live on this window.
void ReportFixture::showGraphs() {
    const Survey &survey = *Form1->surveyOfEntry(Form1->ComboBox->currentIndex());
    Form3->RichEditRedValues->setPlainText(survey.redValuesText());
    Form3->RichEditBlackValues->setPlainText(survey.blackValuesText());
    Form3->fillCharts(survey);
    // A fixed size makes the chart pictures, which take the chart's size, the same on every
    // machine.
    Form3->resize(1000, 700);
    Form3->show();
    // The window must be exposed before a chart can be grabbed at its real size. On failure
    // QVERIFY only returns from this method.
    QVERIFY(QTest::qWaitForWindowExposed(Form3));
}

QString ReportFixture::picture(const char *name) const {
    return programFolder() + QStringLiteral("/Pictures/") + QLatin1String(name);
}

// With an empty name this yields the program folder with a trailing slash, which callers use as
// the folder itself.
QString ReportFixture::outputPath(const QString &name) const {
    return programFolder() + QLatin1Char('/') + name;
}

// Absent keys come back as "<missing>", so a test can tell a key never written apart from one
// written empty.
QString ReportFixture::readPreference(const QString &section, const QString &key) const {
    return IniFile::readValue(preferencesPath(), section, key, QStringLiteral("<missing>"));
}

// After this call the form passes the report flow's checks. Callers then click Ok.
void fillValidForm(TForm4 &form, int tankIndex) {
    form.ComboBoxTank->setCurrentIndex(tankIndex);
    // An operator already chosen, for example the stored last one, is kept. Index 0 is used only
    // when none is selected.
    if (form.ComboBoxOperator->currentIndex() < 0)
        form.ComboBoxOperator->setCurrentIndex(0);
    form.EditTankowner->setText(QStringLiteral("Garage Central"));
    form.EditAddress->setText(QStringLiteral("1 Main Street"));
    form.EditZipcode->setText(QStringLiteral("8200"));
    form.EditCity->setText(QStringLiteral("Aarhus N"));
    form.EditProductLvl->setText(QStringLiteral("1.2"));
    form.EditWaterLvl->setText(QStringLiteral("3"));
    form.EditDepressionType->setText(QStringLiteral("150"));
    form.CheckBoxWaterNo->setChecked(true);
    form.CheckBoxDepressedYes->setChecked(true);
    form.ComboBoxNature->setCurrentIndex(0);
    form.ComboBoxSituation->setCurrentIndex(1);
    form.EditCapacite->setText(QStringLiteral("30000"));
    form.ComboBoxType->setCurrentIndex(1);
    form.CheckBoxCleanBeforeNo->setChecked(true);
    form.ComboBoxStock->setCurrentIndex(6);
    form.ComboBoxResult->setCurrentIndex(0);
    form.EditSignataire->setText(QStringLiteral("A. Berg"));
    // Index 0 leaves every pipe row empty, so the report has no pipes page. Index 1 and above give
    // a report with a pipes page.
    if (tankIndex >= 1) {
        form.ComboBoxNatureCanal[0]->setCurrentIndex(1);
        form.ComboBoxMat[0]->setCurrentIndex(2);
        form.EditDepart[0]->setText(QStringLiteral("Tank"));
        form.EditArrivee[0]->setText(QStringLiteral("Pump 3"));
        form.ComboBoxEtanche[0]->setCurrentIndex(1);
    }
}

} // namespace reportui
