// The INI reader and writer behind preference.ini.
#include "common/inifile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Returns the file's bytes, or an empty array when it cannot be opened, so a missing file compares
// like an empty one.
QByteArray readAll(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Overwrites the file. A failing QVERIFY returns from this helper only.
void writeAll(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class TestIniFile : public QObject {
    Q_OBJECT
private slots:
    void readString_data();
    void readString();
    void writeString_data();
    void writeString();
    void valuesNeverAddLines_data();
    void valuesNeverAddLines();
    void missingFileReadsEmptyAndIsCreatedWithItsFolder();
    void saveFailureLeavesFileAndReports();
    void unreadableFileIsNeverOverwritten();
    void windows1252RoundTrip();
};

void TestIniFile::readString_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    // Shared by rows that differ only in the section or key looked up.
    const QByteArray lang = "[Language]\nLanguage=FR\n";
    QTest::newRow("exact") << lang << "Language"
                           << "Language"
                           << "FR";
    // Section and key names match ignoring case. The value itself is returned as stored, as the
    // next row checks.
    QTest::newRow("names without case") << lang << "LANGUAGE"
                                        << "language"
                                        << "FR";
    QTest::newRow("value keeps its case") << QByteArray("[Language]\nLanguage=fr\n") << "Language"
                                          << "Language"
                                          << "fr";
    // Blanks around the brackets, the section name, the key and the value are trimmed. CR LF line
    // ends are read like LF.
    QTest::newRow("blanks around") << QByteArray(" [ owner ] \r\n  city  =  Lyon  \r\n") << "owner"
                                   << "city"
                                   << "Lyon";
    QTest::newRow("missing key") << lang << "Language"
                                 << "Other"
                                 << "default";
    QTest::newRow("missing section") << lang << "owner"
                                     << "Language"
                                     << "default";
    // A key belongs to the section it follows: "x" exists in [a] only, so a lookup in [b] gives
    // the default.
    QTest::newRow("key of another section") << QByteArray("[a]\nx=1\n[b]\ny=2\n") << "b"
                                            << "x"
                                            << "default";
    // "[A]" repeats section "a". The value from the first occurrence, 1, is expected, and the next
    // row expects the same for a repeated key spelled "X".
    QTest::newRow("first section wins") << QByteArray("[a]\nx=1\n[A]\nx=2\n") << "a"
                                        << "x"
                                        << "1";
    QTest::newRow("first key wins") << QByteArray("[a]\nx=1\nX=2\n") << "a"
                                    << "x"
                                    << "1";
    QTest::newRow("empty value") << QByteArray("[a]\nx=\n") << "a"
                                 << "x"
                                 << "";
    // Only the first '=' splits the key from the value.
    QTest::newRow("equals in value") << QByteArray("[a]\nx=1=2\n") << "a"
                                     << "x"
                                     << "1=2";
    // A line starting with ';' is a comment, not an entry.
    QTest::newRow("comment line") << QByteArray("[a]\n;x=1\n") << "a"
                                  << "x"
                                  << "default";
    QTest::newRow("no final newline") << QByteArray("[a]\nx=1") << "a"
                                      << "x"
                                      << "1";
    // An entry before any section header belongs to no section.
    QTest::newRow("entry before any section") << QByteArray("x=0\n[a]\n") << "a"
                                              << "x"
                                              << "default";
    // Malformed lines, including an empty key and a broken header, must yield no entry and no
    // crash.
    QTest::newRow("garbage") << QByteArray("\x01\xff[\n=\n]]\n") << "a"
                             << "x"
                             << "default";
    // One pair of enclosing quotes is dropped, as the Windows reader does.
    const struct {
        const char *name, *line, *value;
    } quoted[] = {
        {"double quotes", "x=\"FR\"", "FR"},
        {"single quotes", "x='FR'", "FR"},
        {"only quotes", "x=\"\"", ""},
        {"blanks inside kept", "x=\" FR \"", " FR "},
        {"one pair only", "x=\"'FR'\"", "'FR'"},
        {"quotes inside", "x=\"a\"b\"", "a\"b"},
        {"opening quote alone", "x=\"FR", "\"FR"},
        {"mixed quotes", "x=\"FR'", "\"FR'"},
        {"one quote", "x=\"", "\""},
    };
    // Each row is "[a]\n" plus the line, with no final newline. The quotes are dropped only when
    // the same quote character both opens and closes a value of at least two characters, so "x=\""
    // keeps its quote.
    for (const auto &row : quoted)
        QTest::newRow(row.name) << QByteArray("[a]\n") + row.line << "a"
                                << "x" << QString::fromUtf8(row.value);
}

void TestIniFile::readString() {
    QFETCH(QByteArray, file);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    // Built without a path: parse works on the given bytes only.
    IniFile ini;
    ini.parse(file);
    QCOMPARE(ini.readString(section, key, QStringLiteral("default")), expected);
}

void TestIniFile::writeString_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("empty file") << QByteArray() << "Language"
                                << "Language"
                                << "EN" << QByteArray("[Language]\nLanguage=EN\n");
    // The existing section and key are matched ignoring case and keep the file's spelling. The
    // line is rewritten as key=value without blanks around '=', and the comment and other section
    // stay as they were.
    QTest::newRow("replace, spelling of the file kept")
        << QByteArray("; prefs\n[LANGUAGE]\nlanguage = FR\n[owner]\ncity=Lyon\n") << "Language"
        << "Language"
        << "DAN" << QByteArray("; prefs\n[LANGUAGE]\nlanguage=DAN\n[owner]\ncity=Lyon\n");
    // A new key goes after the last entry of its section, ahead of the blank lines before the next
    // section.
    QTest::newRow("new key at end of its section, before blank lines")
        << QByteArray("[owner]\ncity=Lyon\n\n[Language]\nLanguage=EN\n") << "owner"
        << "tel"
        << "12" << QByteArray("[owner]\ncity=Lyon\ntel=12\n\n[Language]\nLanguage=EN\n");
    QTest::newRow("new section appended, CR LF kept")
        << QByteArray("[Language]\r\nLanguage=EN\r\n") << "owner"
        << "city"
        << "Lyon" << QByteArray("[Language]\r\nLanguage=EN\r\n[owner]\r\ncity=Lyon\r\n");
    // A missing final newline is added before the new line is appended.
    QTest::newRow("file without final newline") << QByteArray("[a]\nx=1") << "a"
                                                << "y"
                                                << "2" << QByteArray("[a]\nx=1\ny=2\n");
    // Rewriting a value already present leaves every byte unchanged, including blank lines and the
    // line that is no entry.
    QTest::newRow("value without change keeps other bytes")
        << QByteArray("[a]\nx=1\n\n\nweird line\n") << "a"
        << "x"
        << "1" << QByteArray("[a]\nx=1\n\n\nweird line\n");
    // Existing lines keep their own ends (CR LF, LF, CR CR LF). New lines take the end of the
    // first line, here CR LF.
    QTest::newRow("line ends kept line by line, new lines as the first")
        << QByteArray("[a]\r\nx=1\nweird\r\r\n") << "a"
        << "y"
        << "2" << QByteArray("[a]\r\nx=1\nweird\r\r\ny=2\r\n");
    // A lone CR ending the last line becomes CR LF. The new lines use LF, the first line's end.
    QTest::newRow("last line without line end, ending in CR")
        << QByteArray("[a]\nx=1\r") << "b"
        << "y"
        << "2" << QByteArray("[a]\nx=1\r\n[b]\ny=2\n");
    QTest::newRow("empty value") << QByteArray("[a]\nx=1\n") << "a"
                                 << "x"
                                 << "" << QByteArray("[a]\nx=\n");
    // A value the reader would unquote is written with one pair more.
    QTest::newRow("value in double quotes") << QByteArray("[a]\n") << "a"
                                            << "x"
                                            << "\"ACME\"" << QByteArray("[a]\nx=\"\"ACME\"\"\n");
    // "'A'" would lose its single quotes when read, so it is wrapped in a double pair. Reading
    // unwraps that pair once and gives back 'A'.
    QTest::newRow("value in single quotes") << QByteArray("[a]\n") << "a"
                                            << "x"
                                            << "'A'" << QByteArray("[a]\nx=\"'A'\"\n");
    // A quote at one end only is never unquoted by the reader, so it is written as is.
    QTest::newRow("quote at one end only") << QByteArray("[a]\n") << "a"
                                           << "x"
                                           << "\"A" << QByteArray("[a]\nx=\"A\n");
}

void TestIniFile::writeString() {
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);
    IniFile ini;
    ini.parse(before);
    ini.writeString(section, key, value);
    QCOMPARE(ini.toBytes(), after);
    // The round trip must give back exactly the written value, which is why quoted values gain an
    // extra pair.
    QCOMPARE(ini.readString(section, key), value);
}

void TestIniFile::valuesNeverAddLines_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("stored");
    // A value containing "\n[Language]\n" could start a new section. The line breaks are dropped,
    // so it stays one value.
    QTest::newRow("LF") << "Lyon\n[Language]\nLanguage=FR"
                        << "Lyon[Language]Language=FR";
    QTest::newRow("CR") << "a\rb"
                        << "ab";
    QTest::newRow("CR LF at end") << "Lyon\r\n"
                                  << "Lyon";
}

void TestIniFile::valuesNeverAddLines() {
    QFETCH(QString, value);
    QFETCH(QString, stored);
    IniFile ini;
    ini.parse("[Language]\nLanguage=EN\n");
    ini.writeString(QStringLiteral("owner"), QStringLiteral("city"), value);
    const QByteArray bytes = ini.toBytes();
    // Four line feeds: two original lines plus "[owner]" and the city entry. A break kept from the
    // value would raise the count. No CR may appear, since the file's first line ends in LF.
    QCOMPARE(bytes.count('\n'), 4);
    QVERIFY(!bytes.contains('\r'));
    IniFile reread;
    reread.parse(bytes);
    QCOMPARE(reread.readString(QStringLiteral("owner"), QStringLiteral("city")), stored);
    // Language still reads EN, so nothing in the value became a second [Language] entry.
    QCOMPARE(reread.readString(QStringLiteral("Language"), QStringLiteral("Language")),
             QStringLiteral("EN"));
}

void TestIniFile::missingFileReadsEmptyAndIsCreatedWithItsFolder() {
    QTemporaryDir dir;
    // The Preferences folder does not exist yet inside the temporary folder.
    const QString path = dir.filePath(QStringLiteral("Preferences/preference.ini"));
    IniFile ini(path);
    QVERIFY(!ini.existed());
    QVERIFY(!ini.hasSection(QStringLiteral("Language")));
    // readValue gives the default when the file is missing.
    QCOMPARE(IniFile::readValue(path, QStringLiteral("Language"), QStringLiteral("Language"),
                                QStringLiteral("x")),
             QStringLiteral("x"));
    // writeValue is expected to make the missing Preferences folder as well as the file.
    QVERIFY(IniFile::writeValue(path, QStringLiteral("Language"), QStringLiteral("Language"),
                                QStringLiteral("EN")));
    QCOMPARE(readAll(path), QByteArray("[Language]\nLanguage=EN\n"));
    // No temporary file stays behind.
    QCOMPARE(QDir(dir.filePath(QStringLiteral("Preferences"))).entryList(QDir::Files),
             QStringList{QStringLiteral("preference.ini")});
}

void TestIniFile::saveFailureLeavesFileAndReports() {
    QTemporaryDir dir;
    // The folder is a file: nothing can be created below it.
    const QString blocker = dir.filePath(QStringLiteral("Preferences"));
    // A regular file takes the name the folder would need.
    writeAll(blocker, "not a folder");
    const QString path = blocker + QStringLiteral("/preference.ini");
    IniFile ini(path);
    ini.writeString(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"));
    // Saving fails because Preferences cannot become a folder. errorString must then say why, and
    // the blocking file must be left with its bytes.
    QVERIFY(!ini.save());
    QVERIFY(!ini.errorString().isEmpty());
    QCOMPARE(readAll(blocker), QByteArray("not a folder"));
}

void TestIniFile::unreadableFileIsNeverOverwritten() {
    QTemporaryDir dir;
    // A folder where the file should be cannot be read as a file.
    const QString path = dir.filePath(QStringLiteral("preference.ini"));
    // The file's path is made a folder.
    QVERIFY(QDir().mkpath(path));
    // A path that exists but cannot be read as a file must make writeValue fail rather than
    // replace it. The folder is checked to be still there.
    QVERIFY(
        !IniFile::writeValue(path, QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")));
    QVERIFY(QFileInfo(path).isDir());
}

void TestIniFile::windows1252RoundTrip() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("preference.ini"));
    // The file holds one-byte encoded text, per the test's name, not UTF-8. readValue is expected
    // to turn it into the characters of the expected string.
    writeAll(path, "[owner]\nowner=Soci\xe9t\xe9 \x80\n");
    QCOMPARE(IniFile::readValue(path, QStringLiteral("owner"), QStringLiteral("owner")),
             QStringLiteral(u"Société €"));
    // The new value is expected in the same one-byte encoding, with the existing line's bytes
    // kept.
    QVERIFY(IniFile::writeValue(path, QStringLiteral("owner"), QStringLiteral("city"),
                                QStringLiteral(u"København")));
    // The literal is split because "\xf8" followed directly by "b" would be read as the single hex
    // escape "\xf8b".
    QCOMPARE(readAll(path), QByteArray("[owner]\nowner=Soci\xe9t\xe9 \x80\ncity=K\xf8"
                                       "benhavn\n"));
}

QTEST_GUILESS_MAIN(TestIniFile)
#include "test_inifile.moc"
