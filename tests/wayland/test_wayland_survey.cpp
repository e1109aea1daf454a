// Survey on a Wayland compositor (run by wayland_test.sh inside a headless
// weston): the Wayland platform is the one loaded, and the dialog, the file
// dialog of Browse and the About box appear on the compositor's output,
// through the real Qt dialogs.
#include "compositorshots.h"

#include "survey/ui/csurveydlg.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

class TestWaylandSurvey : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void waylandPlatform();
    void dialog();
    void browseFileDialog();
    void aboutBox();

private:
    QString shots() const { return QDir::currentPath() + QStringLiteral("/wayland-shots"); }
    QTemporaryDir m_programFolder;
    std::unique_ptr<CSurveyDlg> m_dialog;
};

void TestWaylandSurvey::initTestCase() {
    // The dialog makes its folder the current one; the screenshots stay here.
    const QString here = QDir::currentPath();
    m_dialog = std::make_unique<CSurveyDlg>(m_programFolder.path(),
                                            m_programFolder.filePath(QStringLiteral("Survey")));
    QDir::setCurrent(here);
}

void TestWaylandSurvey::waylandPlatform() {
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("wayland"));
}

void TestWaylandSurvey::dialog() {
    m_dialog->show();
    const QString failure =
        compositorshots::checkShown(*m_dialog, shots(), QStringLiteral("survey-dialog"));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void TestWaylandSurvey::browseFileDialog() {
    const QString failure = compositorshots::checkModal(
        [this] { m_dialog->browseButton()->click(); }, shots(), QStringLiteral("survey-browse"));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QVERIFY(m_dialog->isVisible());
}

void TestWaylandSurvey::aboutBox() {
    const QString failure = compositorshots::checkModal([this] { m_dialog->OnAbout(); }, shots(),
                                                        QStringLiteral("survey-about"));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QVERIFY(m_dialog->isVisible());
}

QTEST_MAIN(TestWaylandSurvey)
#include "test_wayland_survey.moc"
