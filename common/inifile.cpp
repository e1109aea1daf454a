/*
 * Keeps the file as a list of parsed lines that each remember their text and line end, so toBytes
 * writes back everything untouched and edits replace or insert single lines. Lookups go through
 * sectionHeader, which maps a name to a header index, to -1 for the entries before any header, or
 * to kNoSection; findKey and sectionEnd then scan from that index up to the next header. Writes
 * change only memory; saveAs writes the whole list through SafeFile and refuses to overwrite the
 * path of a file that existed but could not be read.
 */
#include "common/inifile.h"

#include "common/safefile.h"
#include "common/win1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

bool sameName(const QString &a, const QString &b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A name or value as it may be written: one line, no surrounding blanks.
QString oneLine(const QString &text) {
    // CR and LF are removed, not split at: "a\nb" becomes "ab".
    QString line = text;
    line.remove(QLatin1Char('\r'));
    line.remove(QLatin1Char('\n'));
    return line.trimmed();
}

// The Windows reader hands a value back without one pair of enclosing quotes,
// single or double: "FR" reads as FR.
QString withoutEnclosingQuotes(const QString &value) {
    // A single quote character or a mismatched pair such as "FR' stays as it is.
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && value.back() == first)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

// A value the reader would unquote gets one more pair, so that it reads back
// as it was given (here and by the Windows reader alike).
QString quotedForReading(const QString &value) {
    // Equal sizes mean nothing would be stripped; 'FR' with its quotes would read as FR, so it is
    // written as "'FR'" and reads back as 'FR'.
    if (withoutEnclosingQuotes(value).size() == value.size())
        return value;
    return QLatin1Char('"') + value + QLatin1Char('"');
}

} // namespace

// A missing file leaves m_existed and m_unreadable false; an open or read error on an existing
// file sets m_unreadable, so saveAs refuses that path.
IniFile::IniFile(const QString &path, Encoding encoding) : m_path(path), m_encoding(encoding) {
    QFile file(path);
    if (!file.exists())
        return;
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        if (file.error() == QFileDevice::NoError) {
            parse(bytes);
            m_existed = true;
            return;
        }
    }
    // Reads as empty, but must not be overwritten by what little we know.
    m_unreadable = true;
    m_reason = file.errorString();
    m_error = QStringLiteral("Cannot read %1: %2").arg(QDir::toNativeSeparators(path), m_reason);
}

// A trimmed line starting with '[' is a header only when a ']' follows, with anything after it
// ignored; "[abc" is neither header nor entry. Otherwise the first '=' splits key and value, so
// "a=b=c" has key a and value b=c, and "=x" is no entry. Lines that match nothing keep only their
// text.
IniFile::Line IniFile::parseLine(const QString &text) {
    Line line;
    line.text = text;
    const QString trimmed = text.trimmed();
    if (trimmed.startsWith(QLatin1Char('['))) {
        const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
        if (close > 0) {
            line.isSection = true;
            line.sectionName = trimmed.mid(1, close - 1).trimmed();
        }
        return line;
    }
    if (trimmed.startsWith(QLatin1Char(';')))
        return line;
    const qsizetype equals = trimmed.indexOf(QLatin1Char('='));
    if (equals > 0) {
        line.key = trimmed.left(equals).trimmed();
        line.value = trimmed.mid(equals + 1).trimmed();
        line.isEntry = !line.key.isEmpty();
    }
    return line;
}

// Text ending in LF gives no empty last line, because the loop stops once start reaches the size;
// the first line's ending sets the line end of lines added later.
void IniFile::parse(const QByteArray &bytes) {
    m_lines.clear();
    const QString text =
        m_encoding == Encoding::Utf8 ? QString::fromUtf8(bytes) : win1252::decode(bytes);
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        QString ending;
        qsizetype textEnd = end;
        if (end < 0) {
            end = textEnd = text.size(); // the last line, without line end
        } else if (end > start && text.at(end - 1) == QLatin1Char('\r')) {
            ending = QStringLiteral("\r\n");
            textEnd = end - 1;
        } else {
            ending = QStringLiteral("\n");
        }
        if (m_lines.empty())
            m_crlf = ending == QLatin1String("\r\n");
        m_lines.push_back(parseLine(text.mid(start, textEnd - start)));
        m_lines.back().ending = ending;
        start = end + 1;
    }
}

QString IniFile::newLineEnd() const {
    return m_crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
}

IniFile::Line IniFile::newLine(const QString &text) const {
    Line line = parseLine(text);
    line.ending = newLineEnd();
    return line;
}

QByteArray IniFile::toBytes() const {
    QString text;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        text += m_lines[i].text;
        // A last line without line end gets one when lines follow it now.
        const bool lastLineOfFile = m_lines[i].ending.isEmpty();
        text += lastLineOfFile && i + 1 < m_lines.size() ? newLineEnd() : m_lines[i].ending;
    }
    return m_encoding == Encoding::Utf8 ? text.toUtf8() : win1252::encode(text);
}

// The first matching header wins; a later header of the same name is never found here.
int IniFile::findSection(const QString &section) const {
    const QString name = section.trimmed();
    for (size_t i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].isSection && sameName(m_lines[i].sectionName, name))
            return int(i);
    return -1;
}

// A blank name maps to -1, the pseudo-header before the first line.
int IniFile::sectionHeader(const QString &section) const {
    if (section.trimmed().isEmpty())
        return -1;
    const int header = findSection(section);
    return header < 0 ? kNoSection : header;
}

// With header -1 the scan starts at index 0, so sectionEnd(-1) is the count of lines before the
// first header.
int IniFile::sectionEnd(int header) const {
    size_t i = size_t(header) + 1;
    while (i < m_lines.size() && !m_lines[i].isSection)
        ++i;
    return int(i);
}

// Only the first matching key is found, so later duplicates are ignored by reading and by writing.
int IniFile::findKey(int header, const QString &key) const {
    const QString name = key.trimmed();
    const int end = sectionEnd(header);
    for (int i = header + 1; i < end; ++i)
        if (m_lines[size_t(i)].isEntry && sameName(m_lines[size_t(i)].key, name))
            return i;
    return -1;
}

bool IniFile::hasSection(const QString &section) const {
    // A named section exists whenever its header does, even without entries.
    const int header = sectionHeader(section);
    if (header != -1)
        return header != kNoSection;
    // The entries before the first header are a section when there are any.
    for (int i = 0; i < sectionEnd(-1); ++i)
        if (m_lines[size_t(i)].isEntry)
            return true;
    return false;
}

bool IniFile::hasKey(const QString &section, const QString &key) const {
    const int header = sectionHeader(section);
    return header != kNoSection && findKey(header, key) >= 0;
}

// The entries before the first header are not listed, since only header lines count.
QStringList IniFile::sections() const {
    QStringList names;
    for (const Line &line : m_lines)
        if (line.isSection && !names.contains(line.sectionName, Qt::CaseInsensitive))
            names.append(line.sectionName);
    return names;
}

QString IniFile::readString(const QString &section, const QString &key,
                            const QString &defaultValue) const {
    const int header = sectionHeader(section);
    if (header == kNoSection)
        return defaultValue;
    const int entry = findKey(header, key);
    // A key with an empty value returns the empty string, not defaultValue.
    return entry < 0 ? defaultValue : withoutEnclosingQuotes(m_lines[size_t(entry)].value);
}

// A missing section header is appended at the end of the list; when the last line had no line end,
// toBytes supplies one. The empty section name writes into the lines before the first header.
void IniFile::writeString(const QString &section, const QString &key, const QString &value) {
    const QString sectionName = oneLine(section);
    const QString keyName = oneLine(key);
    const QString cleanValue = quotedForReading(oneLine(value));
    int header = sectionHeader(sectionName);
    if (header == kNoSection) {
        m_lines.push_back(newLine(QLatin1Char('[') + sectionName + QLatin1Char(']')));
        header = int(m_lines.size()) - 1;
    }
    const int entry = findKey(header, keyName);
    if (entry >= 0) {
        // Keep the spelling of the key as the file has it.
        Line &line = m_lines[size_t(entry)];
        const QString ending = line.ending;
        // Rebuilding from key and value drops the blanks around '=': " Lang = FR" becomes
        // "Lang=DE".
        line = parseLine(line.key + QLatin1Char('=') + cleanValue);
        line.ending = ending;
        return;
    }
    // After the section's last entry, before the blank lines that separate it
    // from the next section.
    int insertAt = sectionEnd(header);
    // With lines "[A]", "x=1", "", "[B]" the end is 3, the blank line at 2 is stepped over, and
    // the new entry goes in at 2; the bound stops at the line after the header.
    while (insertAt > header + 1 && m_lines[size_t(insertAt - 1)].text.trimmed().isEmpty())
        --insertAt;
    m_lines.insert(m_lines.begin() + insertAt, newLine(keyName + QLatin1Char('=') + cleanValue));
}

// The empty name erases every line before the first header, comments included. Otherwise
// findSection runs again after each erase, because a later header of the same name then becomes
// the first.
void IniFile::removeSection(const QString &section) {
    if (section.trimmed().isEmpty()) {
        m_lines.erase(m_lines.begin(), m_lines.begin() + sectionEnd(-1));
        return;
    }
    for (int header = findSection(section); header >= 0; header = findSection(section))
        m_lines.erase(m_lines.begin() + header, m_lines.begin() + sectionEnd(header));
}

void IniFile::removeKey(const QString &section, const QString &key) {
    const int header = sectionHeader(section);
    if (header == kNoSection)
        return;
    // Each erase removes the first match, and the header index stays valid since only later lines
    // move.
    for (int entry = findKey(header, key); entry >= 0; entry = findKey(header, key))
        m_lines.erase(m_lines.begin() + entry);
}

bool IniFile::save() {
    return saveAs(m_path);
}

// Only the path that failed to read is protected; saving elsewhere is allowed. Errors are cleared
// first, so a success leaves them empty.
bool IniFile::saveAs(const QString &path) {
    if (m_unreadable && path == m_path)
        return false; // m_error and m_reason say why it could not be read
    m_error.clear();
    m_reason.clear();
    if (path.isEmpty()) {
        m_error = QStringLiteral("No file name");
        m_reason = m_error;
        return false;
    }
    const QFileInfo info(path);
    // mkpath also returns true when the folder is already there.
    if (!QDir().mkpath(info.absolutePath())) {
        m_error = QStringLiteral("Cannot create the folder %1").arg(info.absolutePath());
        m_reason = m_error;
        return false;
    }
    SafeFile file(path);
    const QByteArray bytes = toBytes();
    if (!file.open() || file.write(bytes) != bytes.size() || !file.commit()) {
        m_error = file.errorString();
        m_reason = file.reason();
        file.discard();
        return false;
    }
    // The object is now bound to the new path and no longer marked unreadable, so a later save()
    // goes there.
    m_path = path;
    m_existed = true;
    m_unreadable = false;
    return true;
}

QString IniFile::readValue(const QString &path, const QString &section, const QString &key,
                           const QString &defaultValue) {
    return IniFile(path).readString(section, key, defaultValue);
}

bool IniFile::writeValue(const QString &path, const QString &section, const QString &key,
                         const QString &value) {
    // Reading through the constructor means an existing unreadable file makes save() fail rather
    // than be replaced by a file holding only this entry.
    IniFile file(path);
    file.writeString(section, key, value);
    return file.save();
}
