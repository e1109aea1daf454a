/*
 * Builds a throwaway KALVO for one test: the constructor makes a temporary program folder with
 * Data and a copy of the sample document, points the program at it, swaps in a scripted platform
 * service and then creates the windows. The destructor undoes these steps in reverse. DarkDesktop
 * swaps the application palette for dark colours and puts the earlier palette back when it is
 * destroyed.
 */
#include "kalvofixture.h"

#include "kalvo/mainwindow/menu.h"
#include "kalvo/settings/preferences.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

KalvoFixture::KalvoFixture() {
    QDir(m_folder.path()).mkpath(QStringLiteral("Data"));
    QFile::copy(QStringLiteral(SAMPLE_DOCUMENT), samplePath());
    ::setProgramFolder(m_folder.path());
    auto scripted = std::make_unique<ScriptedPlatform>();
    m_platform = scripted.get();
    // setPlatform hands back the service that was installed before, which is kept so the
    // destructor can put it back; the fixture holds only a raw pointer to the scripted one.
    m_previous = setPlatform(std::move(scripted));
    m_forms = std::make_unique<KalvoForms>();
}

KalvoFixture::~KalvoFixture() {
    // The windows are destroyed first, while the scripted platform is still the installed service,
    // and only then is the earlier service restored.
    m_forms.reset();
    setPlatform(std::move(m_previous));
    ::setProgramFolder(QString());
}

// The path is returned even when the file could not be opened, so a caller learns of a failed
// write only when it reads the file.
QString KalvoFixture::writeDataFile(const QString &name, const QByteArray &bytes) const {
    const QString path = m_folder.filePath(QStringLiteral("Data/") + name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

QString KalvoFixture::preferencesPath() const {
    return m_folder.filePath(QStringLiteral("Preferences/preference.ini"));
}

QString KalvoFixture::samplePath() const {
    return m_folder.filePath(QStringLiteral("Data/SAMPLE.VEK"));
}

void KalvoFixture::showMainWindow() {
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
}

void KalvoFixture::openDocument(const QString &path) {
    m_platform->queueFileName(path);
    QTest::mouseClick(Form1->Button1, Qt::LeftButton);
}

DarkDesktop::DarkDesktop() : m_before(QApplication::palette()) {
    QPalette dark = m_before;
    for (const auto role : {QPalette::Window, QPalette::Base, QPalette::Button})
        dark.setColor(role, QColor(kBackgroundGrey, kBackgroundGrey, kBackgroundGrey));
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        dark.setColor(role, QColor(235, 235, 235));
    QApplication::setPalette(dark);
    QCoreApplication::processEvents();
}

DarkDesktop::~DarkDesktop() {
    QApplication::setPalette(m_before);
}
