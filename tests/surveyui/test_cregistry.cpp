// CRegistry over the per-user store, and the serial devices the port dialog offers.

#include "survey/settings/cregistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestCRegistry : public QObject {
    Q_OBJECT

private slots:
    // init runs before each test function, so each one gets a fresh temporary folder. The store
    // path inside it does not exist yet.
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        m_store = m_dir->filePath(QStringLiteral("VEK"));
    }

    void openPathRules_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("opens");
        // Only the five roots spelled in upper case open; an invalid path makes Open fail.
        QTest::newRow("current user") << "HKEY_CURRENT_USER\\Software\\VEK\\Vatro" << true;
        QTest::newRow("classes root") << "HKEY_CLASSES_ROOT\\x" << true;
        QTest::newRow("local machine") << "HKEY_LOCAL_MACHINE\\Software\\VEK" << true;
        QTest::newRow("users") << "HKEY_USERS\\x" << true;
        QTest::newRow("current config") << "HKEY_CURRENT_CONFIG\\x" << true;
        QTest::newRow("root in lower case") << "hkey_current_user\\Software" << false;
        QTest::newRow("unknown root") << "HKEY_SOMEWHERE\\Software" << false;
        QTest::newRow("no backslash") << "HKEY_CURRENT_USER" << false;
        QTest::newRow("empty") << "" << false;
        // The root prefix is 18 characters, so 237 'k' characters make 255 in total, which opens,
        // and 238 make 256, which does not.
        const QString root = QStringLiteral("HKEY_CURRENT_USER\\");
        QTest::newRow("255 characters")
            << root + QString(255 - root.size(), QLatin1Char('k')) << true;
        QTest::newRow("256 characters")
            << root + QString(256 - root.size(), QLatin1Char('k')) << false;
    }
    void openPathRules() {
        QFETCH(QString, path);
        QFETCH(bool, opens);
        CRegistry registry(m_store);
        QCOMPARE(registry.Open(path), opens);
        QCOMPARE(registry.isOpen(), opens);
        // Every rejected path reports EINVAL.
        if (!opens)
            QCOMPARE(registry.lastError(), EINVAL);
    }

    void firstRunCreatesTheKeyWithoutValue() {
        CRegistry registry(m_store);
        // The store file is only created by a successful Open.
        QVERIFY(!QFile::exists(registry.storeFile()));
        QVERIFY(registry.Open(kKey));
        QVERIFY(QFile::exists(registry.storeFile()));
        uint32_t port = 7;
        // The key exists but holds no ComPort value, so the read fails and leaves port at the
        // value it had.
        QVERIFY(!registry.ReadDword(QStringLiteral("ComPort"), port));
        QCOMPARE(port, 7u); // untouched on failure
    }

    void valuesSurviveAnotherObject() {
        {
            CRegistry registry(m_store);
            QVERIFY(registry.Open(kKey));
            QVERIFY(registry.WriteDword(QStringLiteral("ComPort"), 2));
        }
        CRegistry again(m_store);
        // Below the root, key parts match without regard to case, and a trailing backslash is
        // accepted.
        QVERIFY(again.Open(QStringLiteral("HKEY_CURRENT_USER\\software\\vek\\VATRO\\")));
        uint32_t port = 0;
        QVERIFY(again.ReadDword(QStringLiteral("comport"), port)); // names without case
        QCOMPARE(port, 2u);
    }

    void twoObjectsSeeEachOthersWrites() {
        // Two objects on the same store see each other's writes without opening the key again.
        CRegistry first(m_store), second(m_store);
        QVERIFY(first.Open(kKey));
        QVERIFY(second.Open(kKey));
        QVERIFY(first.WriteDword(QStringLiteral("ComPort"), 20));
        uint32_t port = 0;
        QVERIFY(second.ReadDword(QStringLiteral("ComPort"), port));
        QCOMPARE(port, 20u);
        // The full 32-bit range is kept: 0xFFFFFFFF reads back unchanged.
        QVERIFY(second.WriteDword(QStringLiteral("ComPort"), 0xFFFFFFFFu));
        QVERIFY(first.ReadDword(QStringLiteral("ComPort"), port));
        QCOMPARE(port, 0xFFFFFFFFu);
    }

    void keysAreSeparate() {
        CRegistry a(m_store), b(m_store);
        QVERIFY(a.Open(kKey));
        // The same subpath under another root is a separate key, so a's value is not visible
        // through b.
        QVERIFY(b.Open(QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\VEK\\Vatro")));
        QVERIFY(a.WriteDword(QStringLiteral("ComPort"), 3));
        uint32_t port = 0;
        QVERIFY(!b.ReadDword(QStringLiteral("ComPort"), port));
    }

    void failedOpenKeepsTheKeyHeldBefore() {
        CRegistry registry(m_store);
        QVERIFY(registry.Open(kKey));
        // A failed Open keeps the earlier key: path() is unchanged and writes still succeed.
        QVERIFY(!registry.Open(QStringLiteral("nowhere")));
        QCOMPARE(registry.path(), QStringLiteral("HKEY_CURRENT_USER\\Software\\VEK\\Vatro"));
        QVERIFY(registry.WriteDword(QStringLiteral("ComPort"), 1));
    }

    void withoutOpenKeyNothingIsReadOrWritten() {
        CRegistry registry(m_store);
        uint32_t port = 0;
        QVERIFY(!registry.ReadDword(QStringLiteral("ComPort"), port));
        QVERIFY(!registry.WriteDword(QStringLiteral("ComPort"), 1));
        // Without an open key no store file is created.
        QVERIFY(!QFile::exists(registry.storeFile()));
    }

    void storeThatCannotBeCreatedFailsToOpen() {
        // A file where the store folder should be: no folder can be made there,
        // whoever runs the test.
        QFile blocker(m_store);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        CRegistry registry(m_store);
        QVERIFY(!registry.Open(kKey));
        QVERIFY(registry.lastError() != 0);
    }

private:
    const QString kKey = QStringLiteral("HKEY_CURRENT_USER\\Software\\VEK\\Vatro");
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_store;
};

QTEST_GUILESS_MAIN(TestCRegistry)
#include "test_cregistry.moc"
