// KALVO on a Wayland compositor (run by wayland_test.sh inside a headless
// weston): the Wayland platform is the one loaded, and the main window, the
// file dialog of "Open file" and the About box appear on the compositor's
// output, through the real Qt dialogs.
#include "compositorshots.h"

#include "kalvo/mainwindow/kalvoforms.h"
#include "kalvo/mainwindow/menu.h"
#include "kalvo/services/application.h"
#include "kalvo/settings/preferences.h"

#include <QDir>
#include <QGuiApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

class TestWaylandKalvo : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void waylandPlatform();
    void mainWindow();
    void openFileDialog();
    void aboutBox();
    void cleanupTestCase();

private:
    QString shots() const { return m_shots; }
    // Taken before KALVO makes its program folder the current one.
    const QString m_shots = QDir::currentPath() + QStringLiteral("/wayland-shots");
    QTemporaryDir m_programFolder;
    std::unique_ptr<KalvoForms> m_forms;
};

void TestWaylandKalvo::initTestCase() {
    QDir(m_programFolder.path()).mkpath(QStringLiteral("Data"));
    setProgramFolder(m_programFolder.path());
    m_forms = std::make_unique<KalvoForms>();
}

void TestWaylandKalvo::waylandPlatform() {
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("wayland"));
}

void TestWaylandKalvo::mainWindow() {
    Form1->resize(1000, 700);
    Form1->show();
    const QString failure =
        compositorshots::checkShown(*Form1, shots(), QStringLiteral("kalvo-main"));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void TestWaylandKalvo::openFileDialog() {
    const QString failure = compositorshots::checkModal([] { Form1->Button1->click(); }, shots(),
                                                        QStringLiteral("kalvo-open-file"));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QVERIFY(Form1->isVisible());
}

void TestWaylandKalvo::aboutBox() {
    const QString failure = compositorshots::checkModal([] { Form1->Button6->click(); }, shots(),
                                                        QStringLiteral("kalvo-about"));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QVERIFY(Form1->isVisible());
}

void TestWaylandKalvo::cleanupTestCase() {
    m_forms.reset();
    setProgramFolder(QString());
}

int main(int argc, char **argv) {
    KalvoApplication application(argc, argv);
    TestWaylandKalvo test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_wayland_kalvo.moc"
