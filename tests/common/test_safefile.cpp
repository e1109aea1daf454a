// Files written whole or not at all, and the append-only archive.
#include "common/inifile.h"
#include "common/safefile.h"
#include "smallfilesystem.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray readAll(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QVERIFY inside this void helper returns only from the helper; the failure is still recorded and
// the calling test goes on.
void writePlain(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Bytes cycle through the 23 letters from 'a' to 'w', so pattern(3) is "abc" and index 23 is 'a'
// again. Since 23 is odd, a power-of-two block that is repeated, dropped or shifted changes the
// content.
QByteArray pattern(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char('a' + i % 23);
    return bytes;
}

// Makes the `nth` call of `stage` fail with `error`.
struct FaultAt {
    // Only calls made at this stage are counted.
    FileWriteStage stage;
    // Counted from 1: a value of 1 fails the first call at `stage`.
    int nth;
    // The errno value handed back on the chosen call; 0 lets the call proceed.
    int error;
    int calls = 0;
    // The && short-circuits, so calls at other stages never advance `calls`. The error is returned
    // exactly once; with nth 99 it only fires if the stage is reached 99 times.
    int operator()(FileWriteStage at, const QString &) {
        return at == stage && ++calls == nth ? error : 0;
    }
};

// Installs a fault for the scope's lifetime and clears it with an empty function on destruction,
// so a failing QVERIFY that returns early cannot leave the fault active for later tests.
class FaultScope {
public:
    explicit FaultScope(FileWriteFault fault) { SetFileWriteFault(std::move(fault)); }
    ~FaultScope() { SetFileWriteFault({}); }
};

} // namespace

class TestSafeFile : public QObject {
    Q_OBJECT
private slots:
    void writesAndReplaces();
    void failureAtEachStageLeavesTarget_data();
    void failureAtEachStageLeavesTarget();
    void missingFolderNamesTheFolder();
    void keepsModeAndFollowsLinks();
    void readOnlyTargetIsNotReplaced();
    void discardAndDestructionLeaveNothing();
    void appendIsWholeOrCutBack_data();
    void appendIsWholeOrCutBack();
    void fullFileSystem();
};

// Checks that existing content is replaced whole, using data that spans several write buffers.
void TestSafeFile::writesAndReplaces() {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("out.txt"));
    writePlain(target, "old");
    const QByteArray bytes = pattern(300 * 1024); // larger than the buffer
    QString error;
    QVERIFY2(WriteFileSafely(target, bytes, &error), qPrintable(error));
    QCOMPARE(readAll(target), bytes);
    // Hidden is included so that a leftover temporary file would be counted even if its name
    // starts with a dot.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("out.txt")});
}

// Each row fails one write stage with one errno; `reason` is the text the error string must end
// with. "third write" fails after two writes have already succeeded.
void TestSafeFile::failureAtEachStageLeavesTarget_data() {
    QTest::addColumn<FileWriteStage>("stage");
    QTest::addColumn<int>("nth");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("reason");
    QTest::newRow("create") << FileWriteStage::Create << 1 << EACCES
                            << QStringLiteral("Permission denied");
    QTest::newRow("first write") << FileWriteStage::Write << 1 << ENOSPC
                                 << QStringLiteral("No space left on device");
    QTest::newRow("third write") << FileWriteStage::Write << 3 << EIO
                                 << QStringLiteral("Input/output error");
    QTest::newRow("flush") << FileWriteStage::Flush << 1 << ENOSPC
                           << QStringLiteral("No space left on device");
    QTest::newRow("sync") << FileWriteStage::Sync << 1 << EDQUOT
                          << QStringLiteral("Disk quota exceeded");
    QTest::newRow("close") << FileWriteStage::Close << 1 << EIO
                           << QStringLiteral("Input/output error");
    QTest::newRow("rename") << FileWriteStage::Rename << 1 << EROFS
                            << QStringLiteral("Read-only file system");
}

void TestSafeFile::failureAtEachStageLeavesTarget() {
    QFETCH(FileWriteStage, stage);
    QFETCH(int, nth);
    QFETCH(int, error);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("preference.ini"));
    const QByteArray old = "[Language]\r\nLanguage=FR\r\n";
    writePlain(target, old);

    // SafeFile is created after the fault is installed, so every stage call it makes is seen by
    // FaultAt.
    FaultScope scope(FaultAt{stage, nth, error});
    SafeFile file(target);
    // Written in pieces, as the document writer does, past several buffers.
    bool written = file.open();
    // 400 pieces of 1000 bytes, 400,000 bytes in all; the loop stops at the first short or failed
    // write.
    for (int piece = 0; written && piece < 400; ++piece)
        written = file.write(pattern(1000)) == 1000;
    // A commit after a failed write fails too, and cleans up.
    QVERIFY(!file.commit());
    // Whichever stage failed, including the rename, the target keeps its old bytes and no
    // temporary file remains beside it.
    QCOMPARE(readAll(target), old);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("preference.ini")});
    // The message names the target in native separators and ends with the errno text, which
    // reason() also returns on its own.
    QVERIFY2(file.errorString().contains(QDir::toNativeSeparators(target)),
             qPrintable(file.errorString()));
    QVERIFY2(file.errorString().endsWith(reason), qPrintable(file.errorString()));
    QCOMPARE(file.reason(), reason);
}

void TestSafeFile::missingFolderNamesTheFolder() {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("gone"));
    QString error;
    // The folder itself does not exist, so the message must name the folder rather than the file.
    QVERIFY(!WriteFileSafely(folder + QStringLiteral("/doc.VEK"), "x", &error));
    QCOMPARE(error, QStringLiteral("Cannot create a temporary file in the folder %1: No such file "
                                   "or directory")
                        .arg(QDir::toNativeSeparators(folder)));
}

void TestSafeFile::keepsModeAndFollowsLinks() {
    QTemporaryDir dir;
    const QString real = dir.filePath(QStringLiteral("real.VEK"));
    const QString link = dir.filePath(QStringLiteral("link.VEK"));
    writePlain(real, "old");
    QVERIFY(::chmod(QFile::encodeName(real).constData(), 0640) == 0);
    QVERIFY(QFile::link(real, link));
    // Writing through the link must replace the file it points to while the link stays a link.
    QVERIFY(WriteFileSafely(link, "new"));
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(readAll(real), QByteArray("new"));
    struct stat info {};
    QVERIFY(::stat(QFile::encodeName(real).constData(), &info) == 0);
    // Masking with 07777 keeps only the permission bits, which must still be 0640 after the
    // replace.
    QCOMPARE(int(info.st_mode & 07777), 0640);
}

void TestSafeFile::readOnlyTargetIsNotReplaced() {
    // Permission bits do not stop root, so this case cannot fail for it.
    if (::geteuid() == 0)
        QSKIP("root may write any file; the fault seam covers the message");
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("kept.VEK"));
    writePlain(target, "kept");
    // 0444 removes write permission from the target only; the folder stays writable.
    QVERIFY(::chmod(QFile::encodeName(target).constData(), 0444) == 0);
    QString error;
    QVERIFY(!WriteFileSafely(target, "new", &error));
    QCOMPARE(readAll(target), QByteArray("kept"));
    QVERIFY2(error.endsWith(QStringLiteral("Permission denied")), qPrintable(error));
}

void TestSafeFile::discardAndDestructionLeaveNothing() {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("t.pdf"));
    {
        SafeFile file(target);
        QVERIFY(file.open());
        file.write(pattern(100 * 1024));
        // While open, the only entry is the temporary file; the target has not been created yet.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    } // never committed
    {
        SafeFile file(target);
        QVERIFY(file.open());
        file.write("abc");
        file.discard();
        // After discard there is nothing left to commit, so commit fails.
        QVERIFY(!file.commit());
    }
    // Neither the destroyed file nor the discarded one left anything; the target never came into
    // being.
    QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

void TestSafeFile::appendIsWholeOrCutBack_data() {
    QTest::addColumn<FileWriteStage>("stage");
    QTest::addColumn<bool>("appended");
    QTest::newRow("good") << FileWriteStage::Create << true;
    QTest::newRow("write fails") << FileWriteStage::Write << false;
    QTest::newRow("sync fails") << FileWriteStage::Sync << false;
}

void TestSafeFile::appendIsWholeOrCutBack() {
    QFETCH(FileWriteStage, stage);
    QFETCH(bool, appended);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("SONVAR.bak"));
    writePlain(path, "first image");
    AppendOnlyFile archive(path);
    QVERIFY(archive.open());
    // Only the second append is made to fail (the open is never made to).
    FaultScope scope(FaultAt{stage, stage == FileWriteStage::Create ? 99 : 1, ENOSPC});
    const QByteArray image = pattern(20082);
    QCOMPARE(archive.append(image.constData(), image.size()), appended);
    archive.close();
    // A failed append must leave exactly the earlier bytes, with no partial image after them.
    QCOMPARE(readAll(path), appended ? QByteArray("first image") + image : "first image");
    if (!appended)
        QCOMPARE(archive.errorString(), QStringLiteral("Cannot write %1: No space left on device")
                                            .arg(QDir::toNativeSeparators(path)));
}

void TestSafeFile::fullFileSystem() {
    SmallFileSystem disk(256);
    // The test is skipped where a small file system cannot be made; whyNot() holds the reason.
    if (!disk.whyNot().isEmpty())
        QSKIP(qPrintable(QStringLiteral("no small file system: %1").arg(disk.whyNot())));
    const QString ini = disk.path(QStringLiteral("preference.ini"));
    const QString bak = disk.path(QStringLiteral("SONVAR.bak"));
    // Over 6000 bytes of old settings, so that a later, larger save would need space that is no
    // longer there.
    const QByteArray oldIni = "[Language]\nLanguage=DAN\n[owner]\nname=" + pattern(6000) + "\n";
    writePlain(ini, oldIni);
    writePlain(bak, "archive");
    QVERIFY(disk.fill(4096));

    // Settings larger than what is left: refused, the old file intact.
    IniFile settings(ini);
    settings.writeString(QStringLiteral("owner"), QStringLiteral("contact"),
                         QString::fromLatin1(pattern(12000)));
    // The 12000-byte value makes the new file larger than the old one, and save() is refused.
    QVERIFY(!settings.save());
    QVERIFY2(settings.errorString().endsWith(QStringLiteral("No space left on device")),
             qPrintable(settings.errorString()));
    QCOMPARE(readAll(ini), oldIni);

    // Half an image never stays in the archive.
    AppendOnlyFile archive(bak);
    QVERIFY(archive.open());
    const QByteArray image = pattern(20082);
    QVERIFY(!archive.append(image.constData(), image.size()));
    archive.close();
    QCOMPARE(readAll(bak), QByteArray("archive"));
    // The count checks that neither failure left an extra file in the small file system.
    QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);

    // With room again, both go through.
    disk.release();
    // The same settings object saves its unchanged content once space is released.
    QVERIFY2(settings.save(), qPrintable(settings.errorString()));
    QVERIFY(archive.open());
    QVERIFY(archive.append(image.constData(), image.size()));
    // 7 is the length of "archive": the image follows the old bytes unchanged.
    QCOMPARE(readAll(bak).size(), 7 + image.size());
}

QTEST_GUILESS_MAIN(TestSafeFile)
#include "test_safefile.moc"
