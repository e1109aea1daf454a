// The archive on both back ends: each survey once with every document it
// came from, the searches, the survey's own lines, reports, check, and the
// faults a user meets (a damaged document or archive, a server gone, a login
// refused, several writers at once, a writer killed).
#include "archivedocuments.h"
#include "privatepostgres.h"

#include "kalvo/archive/archive.h"
#include "kalvo/archive/archivetext.h"
#include "kalvo/archive/wholefile.h"
#include "kalvo/store/survey.h"
#include "kalvo/store/surveyimport.h"
#include "kalvo/store/tmd.h"

#include <QDateTime>
#include <QDir>
#include <QLocale>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

using namespace archivetest;

namespace {

QList<qint64> idsOf(const std::vector<SearchHit> &hits) {
    QList<qint64> ids;
    for (const SearchHit &hit : hits)
        ids.append(hit.survey);
    return ids;
}

QStringList referencesOf(const std::vector<SearchHit> &hits) {
    QStringList references;
    for (const SearchHit &hit : hits)
        references.append(hit.reference);
    return references;
}

struct ProcessResult {
    int status = -1;
    QString out, err;
};

ProcessResult runArchiveTool(const QStringList &arguments) {
    QProcess process;
    process.start(QStringLiteral(KALVO_ARCHIVE_PROGRAM), arguments);
    process.waitForFinished(120000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

} // namespace

class TestArchive : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void eachSurveyOnceWithEveryDocument_data() { backends(); }
    void eachSurveyOnceWithEveryDocument();
    void referenceFragments_data() { backends(); }
    void referenceFragments();
    void wordsDatesInstrumentAndOrder_data() { backends(); }
    void wordsDatesInstrumentAndOrder();
    void wordsOfManyReferences_data() { backends(); }
    void wordsOfManyReferences();
    void wordsOfEveryCharacter_data() { backends(); }
    void wordsOfEveryCharacter();
    void firstVersionBroughtUpToDate();
    void storedLinesReadAsTheOriginal_data() { backends(); }
    void storedLinesReadAsTheOriginal();
    void wholeFileAsReadAllGivesIt_data();
    void wholeFileAsReadAllGivesIt();
    void damagedDocumentAddsNothing_data() { backends(); }
    void damagedDocumentAddsNothing();
    void checkNamesDamagedSurveys_data() { backends(); }
    void checkNamesDamagedSurveys();
    void severalWritersLoseNothing_data() { backends(); }
    void severalWritersLoseNothing();
    void killedWriterLeavesItConsistent_data() { backends(); }
    void killedWriterLeavesItConsistent();

    void urls_data();
    void urls();
    void firstSettingGiven();
    void damagedArchiveFileIsNamed();
    void serverGoneOrLoginRefusedIsNamed();
    void networkFileSystemsAreRefused();
    void commandLine();

private:
    void backends();
    // A new empty archive of the current row's back end.
    QString freshUrl();
    std::unique_ptr<Archive> openFresh(QString *url = nullptr);
    QString document(const QString &name, const QByteArray &bytes);

    std::unique_ptr<PrivatePostgres> m_postgres;
    std::unique_ptr<QTemporaryDir> m_dir;
    int m_databases = 0;
};

void TestArchive::initTestCase() {
    m_postgres = std::make_unique<PrivatePostgres>();
    if (!m_postgres->problem().isEmpty())
        qWarning("PostgreSQL rows are skipped: %s", qPrintable(m_postgres->problem()));
}

void TestArchive::cleanupTestCase() {
    m_postgres.reset();
}

void TestArchive::init() {
    m_dir = std::make_unique<QTemporaryDir>();
}

void TestArchive::backends() {
    QTest::addColumn<bool>("postgres");
    QTest::newRow("sqlite") << false;
    QTest::newRow("postgresql") << true;
}

QString TestArchive::freshUrl() {
    QFETCH(bool, postgres);
    if (!postgres)
        return QStringLiteral("sqlite:") + m_dir->filePath(QStringLiteral("archive.sqlite"));
    if (!m_postgres->problem().isEmpty())
        return {};
    const QString name = QStringLiteral("archive%1").arg(++m_databases);
    const QString problem = m_postgres->createDatabase(name);
    if (!problem.isEmpty())
        qWarning("%s", qPrintable(problem));
    return m_postgres->url(name);
}

std::unique_ptr<Archive> TestArchive::openFresh(QString *url) {
    const QString chosen = freshUrl();
    if (url)
        *url = chosen;
    if (chosen.isEmpty())
        return nullptr;
    return Archive::open(*ArchiveLocation::parse(chosen));
}

QString TestArchive::document(const QString &name, const QByteArray &bytes) {
    const QString path = m_dir->filePath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    writeDocument(path, bytes);
    return path;
}

#define OPEN_FRESH(archive)                                                                        \
    const std::unique_ptr<Archive> archive = openFresh();                                          \
    if (!archive)                                                                                  \
        QSKIP(qPrintable(m_postgres->problem()));

void TestArchive::eachSurveyOnceWithEveryDocument() {
    OPEN_FRESH(archive);
    QByteArray bytes;
    for (int i = 0; i < 3; ++i)
        bytes += surveyBlock({QStringLiteral("Mon Mar 12 10:2%1:30 2007").arg(i),
                              QStringLiteral("TANK %1").arg(i), 2002, 3 + i});
    const QString first = document(QStringLiteral("a/first.VEK"), bytes);
    const QString copy = document(QStringLiteral("b/copy.VEK"), bytes);

    AddOutcome added = archive->addDocument(first);
    QCOMPARE(added.newSurveys, 3);
    QCOMPARE(added.knownSurveys, 0);
    added = archive->addDocument(first);
    QCOMPARE(added.newSurveys, 0);
    QCOMPARE(added.knownSurveys, 3);
    added = archive->addDocument(copy);
    QCOMPARE(added.newSurveys, 0);
    QCOMPARE(added.knownSurveys, 3);
    // A document holding one of them again, after a new one: the instrument
    // downloaded before its memory was erased.
    const QString later =
        document(QStringLiteral("later.VEK"),
                 surveyBlock({QStringLiteral("Tue Mar 13 08:00:00 2007"), QStringLiteral("NEW")}) +
                     bytes.mid(bytes.indexOf("Survey started", 10)));
    added = archive->addDocument(later);
    QCOMPARE(added.newSurveys, 1);
    QCOMPARE(added.knownSurveys, 2);
    // Met again, its surveys come in its own order, not in the archive's.
    const std::vector<qint64> inOrder = added.ids;
    QVERIFY(inOrder[0] > inOrder[1]);
    QCOMPARE(archive->addDocument(later).ids, inOrder);

    // An instrument downloaded empty gives a document without surveys: it is
    // archived as such, and no fault of the archive.
    const QString empty = document(QStringLiteral("empty.VEK"), QByteArray());
    for (int time = 0; time < 2; ++time) {
        added = archive->addDocument(empty);
        QCOMPARE(added.newSurveys + added.knownSurveys, 0);
    }

    const std::vector<SearchHit> hits = archive->search({});
    QCOMPARE(hits.size(), size_t(4));
    QCOMPARE(hits[0].reference, QStringLiteral("NEW"));
    QCOMPARE(hits[0].documents, QStringList{QFileInfo(later).absoluteFilePath()});
    QCOMPARE(hits[1].documents, (QStringList{first, copy, later}));
    QCOMPARE(hits[3].documents, (QStringList{first, copy}));
    QCOMPARE(hits[3].values, 3);
    QCOMPARE(hits[3].instrument, qint64(2002));
    QCOMPARE(hits[3].date, QStringLiteral("2007-03-12T10:20:30"));
    const CheckOutcome checked = archive->check();
    QCOMPARE(checked.problems, QStringList());
    QCOMPARE(checked.surveys, qint64(4));
    QCOMPARE(checked.documents, qint64(4));
}

void TestArchive::referenceFragments() {
    OPEN_FRESH(archive);
    const QStringList references = {QStringLiteral("Garage \u00C9ole Nord"),
                                    QStringLiteral("\u00E9cole"),
                                    QStringLiteral("100% _sure\\ 'x' \"y\""),
                                    QStringLiteral("TANK 7"),
                                    QStringLiteral("ab"),
                                    QStringLiteral("Industrivej 12")};
    QByteArray bytes;
    for (int i = 0; i < references.size(); ++i)
        bytes += surveyBlock({QStringLiteral("Mon Mar 12 10:2%1:30 2007").arg(i), references[i]});
    archive->addDocument(document(QStringLiteral("refs.VEK"), bytes));

    const QList<std::pair<QString, QStringList>> cases = {
        {QStringLiteral("\u00E9ole"), {references[0]}},
        {QStringLiteral("\u00C9OLE"), {references[0]}},
        {QStringLiteral("eole"), {}}, // accents are not ignored
        {QStringLiteral("\u00C9"), {references[1], references[0]}},
        {QStringLiteral("%"), {references[2]}},
        {QStringLiteral("_"), {references[2]}},
        {QStringLiteral("\\"), {references[2]}},
        {QStringLiteral("'x'"), {references[2]}},
        {QStringLiteral("\"y\""), {references[2]}},
        {QStringLiteral("% _s"), {references[2]}},
        {QStringLiteral("b"), {references[4]}},
        {QStringLiteral("ab"), {references[4]}},
        {QStringLiteral("nk 7"), {references[3]}},
        {QStringLiteral("ivej"), {references[5]}},
        {QStringLiteral("industrivej 12 x"), {}},
    };
    for (const auto &[fragment, expected] : cases) {
        SearchQuery query;
        query.reference = fragment;
        QCOMPARE(referencesOf(archive->search(query)), expected);
    }
}

void TestArchive::wordsDatesInstrumentAndOrder() {
    OPEN_FRESH(archive);
    const QByteArray bytes =
        surveyBlock(
            {QStringLiteral("Mon Mar 12 23:59:59 2007"), QStringLiteral("Garage Nord"), 1111}) +
        surveyBlock(
            {QStringLiteral("Tue Mar 13 00:00:00 2007"), QStringLiteral("Garage Sud"), 2222}) +
        surveyBlock(
            {QStringLiteral("Sun Mar 11 12:00:00 2007"), QStringLiteral("Dep\u00F4t"), 1111}) +
        // The same moment as the first: the later archive id comes first.
        surveyBlock({QStringLiteral("Mon Mar 12 23:59:59 2007"), QStringLiteral("Twin"), 1111});
    const AddOutcome added = archive->addDocument(document(QStringLiteral("w.VEK"), bytes));
    QCOMPARE(added.ids.size(), size_t(4));
    const qint64 nord = added.ids[0], sud = added.ids[1], depot = added.ids[2], twin = added.ids[3];
    QCOMPARE(idsOf(archive->search({})), (QList<qint64>{sud, twin, nord, depot}));

    ReportRecord report;
    report.surveyId = depot;
    report.written = QDateTime(QDate(2007, 3, 14), QTime(9, 0));
    report.detailed = true;
    report.path = m_dir->filePath(QStringLiteral("r.pdf"));
    report.sha256 = QByteArray(64, 'a');
    report.customer = QStringLiteral("Industrivej Service");
    report.city = QStringLiteral("Odense");
    report.result = QStringLiteral("Tight");
    archive->addReport(report);

    const QList<std::pair<QString, QList<qint64>>> words = {
        {QStringLiteral("gar"), {sud, nord}},
        {QStringLiteral("GARAGE nor"), {nord}},
        {QStringLiteral("nord garage"), {nord}},
        {QStringLiteral("arage"), {}}, // a word's beginning, not its middle
        {QStringLiteral("d\u00E9p"), {}},
        {QStringLiteral("DEP\u00D4"), {depot}},
        {QStringLiteral("industri odense"), {depot}},
        {QStringLiteral("tight dep"), {depot}},
        {QStringLiteral("tight nord"), {}},
        {QStringLiteral("tight zzz"), {}},
        // One word by the reference, the other by the report, or both.
        {QStringLiteral("garage service"), {nord}},
        {QStringLiteral("garage"), {sud, nord}},
    };
    ReportRecord nordReport = report;
    nordReport.surveyId = nord;
    nordReport.customer = QStringLiteral("Garage Service");
    nordReport.city = QStringLiteral("Vejle");
    nordReport.result = QStringLiteral("Leaking");
    archive->addReport(nordReport);
    for (const auto &[text, expected] : words) {
        SearchQuery query;
        query.words = text;
        QCOMPARE(idsOf(archive->search(query)), expected);
    }
    // The window's one field: a fragment of the reference, or words.
    const QList<std::pair<QString, QList<qint64>>> texts = {
        {QStringLiteral("rage n"), {nord}},
        {QStringLiteral("odense"), {depot}},
        {QStringLiteral("service"), {nord, depot}},
        {QStringLiteral("sud"), {sud}},
        {QStringLiteral("zzz"), {}},
    };
    for (const auto &[text, expected] : texts) {
        SearchQuery query;
        query.text = text;
        QCOMPARE(idsOf(archive->search(query)), expected);
    }
    SearchQuery day;
    day.from = QDate(2007, 3, 12);
    day.to = QDate(2007, 3, 12);
    QCOMPARE(idsOf(archive->search(day)), (QList<qint64>{twin, nord}));
    SearchQuery from;
    from.from = QDate(2007, 3, 13);
    QCOMPARE(idsOf(archive->search(from)), QList<qint64>{sud});
    SearchQuery instrument;
    instrument.instrument = 1111;
    instrument.limit = 2;
    QCOMPARE(idsOf(archive->search(instrument)), (QList<qint64>{twin, nord}));
    SearchQuery city;
    city.words = QStringLiteral("odense");
    const std::vector<SearchHit> withReport = archive->search(city);
    QCOMPARE(withReport.size(), size_t(1));
    QCOMPARE(withReport[0].reports, 1);
}

// Words of hundreds of references: the references are no longer listed one
// by one, alone or beside a word of few.
void TestArchive::wordsOfManyReferences() {
    OPEN_FRESH(archive);
    constexpr int kSites = 1200;
    QByteArray bytes;
    for (int i = 0; i < kSites; ++i)
        bytes += surveyBlock(
            {QLocale::c().toString(QDateTime(QDate(2010, 1, 1), QTime(8, 0)).addSecs(i * 60),
                                   QStringLiteral("ddd MMM dd hh:mm:ss yyyy")),
             QStringLiteral("Garage %1 %2")
                 .arg(i)
                 .arg(i % 2 ? QStringLiteral("Sud") : QStringLiteral("Nord"))});
    const AddOutcome added = archive->addDocument(document(QStringLiteral("many.VEK"), bytes));
    QCOMPARE(added.ids.size(), size_t(kSites));
    auto count = [&](const QString &words, int limit = -1) {
        SearchQuery query;
        query.words = words;
        query.limit = limit;
        return archive->search(query).size();
    };
    QCOMPARE(count(QStringLiteral("garage")), size_t(kSites));
    QCOMPARE(count(QStringLiteral("garage nord")), size_t(kSites / 2));
    // 59 and 590 to 599: eleven sites, of which 59, 591, ... 599 are in the south.
    QCOMPARE(count(QStringLiteral("garage 59")), size_t(11));
    QCOMPARE(count(QStringLiteral("sud garage 59")), size_t(6));
    QCOMPARE(count(QStringLiteral("garage zzz")), size_t(0));
    SearchQuery newest;
    newest.words = QStringLiteral("nord garage");
    newest.limit = 3;
    QCOMPARE(idsOf(archive->search(newest)),
             (QList<qint64>{added.ids[kSites - 2], added.ids[kSites - 4], added.ids[kSites - 6]}));
}

void TestArchive::wordsOfEveryCharacter() {
    OPEN_FRESH(archive);
    // Every character of the documents' code page, each followed by an "x":
    // a letter or digit makes a word with it, anything else stands between
    // words. Each word found by the search is a word as the search cuts it.
    QString reference;
    for (int byte = 0x21; byte <= 0xFF; ++byte) {
        const char c = char(byte);
        reference += win1252::decode(std::string_view(&c, 1)) + QStringLiteral("x ");
    }
    const QByteArray bytes =
        surveyBlock({QStringLiteral("Mon Mar 12 10:20:30 2007"), reference}) +
        surveyBlock({QStringLiteral("Tue Mar 13 10:20:30 2007"), QStringLiteral("OTHER")});
    const AddOutcome added = archive->addDocument(document(QStringLiteral("cp.VEK"), bytes));
    QCOMPARE(added.ids.size(), size_t(2));
    const QStringList words = foldedWords(reference);
    QVERIFY2(words.size() > 80, qPrintable(words.join(QLatin1Char(' '))));
    for (const QString &word : words) {
        SearchQuery query;
        query.words = word;
        QVERIFY2(idsOf(archive->search(query)) == QList<qint64>{added.ids[0]}, qPrintable(word));
    }
    // Cut at a character the search does not count as a letter.
    SearchQuery joined;
    joined.words = QStringLiteral("x\u00D7x");
    QCOMPARE(idsOf(archive->search(joined)), QList<qint64>{added.ids[0]});
    joined.words = QStringLiteral("\u00D7x");
    QCOMPARE(idsOf(archive->search(joined)), QList<qint64>{added.ids[0]});
}

// An SQLite archive of the first version kept a reference's words as rows:
// opening it brings it to the current version with its words searchable.
void TestArchive::firstVersionBroughtUpToDate() {
    const QString path = m_dir->filePath(QStringLiteral("first.sqlite"));
    const QString url = QStringLiteral("sqlite:") + path;
    qint64 nord = 0;
    {
        const std::unique_ptr<Archive> archive = Archive::open(*ArchiveLocation::parse(url));
        const QByteArray bytes =
            surveyBlock(
                {QStringLiteral("Mon Mar 12 10:20:30 2007"), QStringLiteral("Garage Nord")}) +
            surveyBlock({QStringLiteral("Tue Mar 13 10:20:30 2007"), QStringLiteral("Garage Sud")});
        nord = archive->addDocument(document(QStringLiteral("v1.VEK"), bytes)).ids.at(0);
    }
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("v1"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery q(db);
        for (const char *statement :
             {"CREATE TABLE words_of_v1 AS SELECT word, reference_id FROM reference_word",
              "DROP VIEW reference_word", "DROP TABLE reference_word_terms",
              "DROP TABLE reference_words",
              "CREATE TABLE reference_word (word TEXT NOT NULL, reference_id INTEGER NOT NULL "
              "REFERENCES reference(id), PRIMARY KEY (word, reference_id)) WITHOUT ROWID",
              "INSERT INTO reference_word SELECT word, reference_id FROM words_of_v1",
              "DROP TABLE words_of_v1",
              "UPDATE archive_info SET value = '1' WHERE name = 'schema_version'"})
            QVERIFY2(q.exec(QLatin1String(statement)), qPrintable(q.lastError().text()));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("v1"));
    const std::unique_ptr<Archive> archive = Archive::open(*ArchiveLocation::parse(url));
    SearchQuery query;
    query.words = QStringLiteral("nor gar");
    QCOMPARE(idsOf(archive->search(query)), QList<qint64>{nord});
    query.words = QStringLiteral("garage");
    QCOMPARE(archive->search(query).size(), size_t(2));
    QCOMPARE(archive->check().problems, QStringList());
    // New references after the migration are found as well.
    archive->addDocument(document(
        QStringLiteral("v2.VEK"),
        surveyBlock({QStringLiteral("Wed Mar 14 10:20:30 2007"), QStringLiteral("Depot Nord")})));
    query.words = QStringLiteral("nord");
    QCOMPARE(archive->search(query).size(), size_t(2));
}

void TestArchive::storedLinesReadAsTheOriginal() {
    OPEN_FRESH(archive);
    // Line ends as they come, CR LF included, and a last survey without its
    // separating lines.
    QByteArray crlf = surveyBlock(
        {QStringLiteral("Mon Mar 12 10:20:30 2007"), QStringLiteral("R\u00E9f \u00C6"), 2002, 7});
    crlf.replace("\n", "\r\n");
    const QByteArray bytes = crlf + surveyBlock({QStringLiteral("Fri Mar 02 13:05:00 2007"),
                                                 QStringLiteral("LAST"), 2002, 3})
                                        .chopped(4);
    const QString path = document(QStringLiteral("orig.VEK"), bytes);
    const AddOutcome added = archive->addDocument(path);
    TMD original;
    original.importSurveyDocument(path, false);
    QCOMPARE(added.ids.size(), size_t(original.surveyCount()));
    for (int i = 0; i < original.surveyCount(); ++i) {
        const std::optional<StoredSurvey> stored = archive->survey(added.ids[size_t(i)]);
        QVERIFY(stored);
        QVERIFY(bytes.contains(stored->lines));
        TMD alone;
        importSurveyBytesInto(alone, stored->lines, stored->noBase);
        QCOMPARE(alone.surveyCount(), 1);
        const Survey &a = alone.surveyAt(0), &b = original.surveyAt(i);
        QCOMPARE(a.surveyText(), b.surveyText());
        QCOMPARE(a.redValuesText(), b.redValuesText());
        QCOMPARE(a.blackValuesText(), b.blackValuesText());
        QCOMPARE(a.reference(), b.reference());
    }
    QVERIFY(!archive->survey(999999));
}

void TestArchive::wholeFileAsReadAllGivesIt_data() {
    QTest::addColumn<qint64>("size");
    QTest::addColumn<qint64>("from");
    const qint64 mib = 1 << 20;
    QTest::newRow("empty") << qint64(0) << qint64(0);
    QTest::newRow("small") << qint64(1000) << qint64(0);
    QTest::newRow("just below large") << 4 * mib - 1 << qint64(0);
    QTest::newRow("large") << 4 * mib << qint64(0);
    QTest::newRow("large, odd size, read from inside") << 9 * mib + 12345 << qint64(777);
}

void TestArchive::wholeFileAsReadAllGivesIt() {
    QFETCH(qint64, size);
    QFETCH(qint64, from);
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char((i * 7919) >> 3);
    const QString path = document(QStringLiteral("whole.bin"), bytes);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.seek(from));
    const QByteArray read = readWholeFile(file);
    QCOMPARE(file.error(), QFileDevice::NoError);
    QCOMPARE(read.size(), size - from);
    QVERIFY(read == bytes.mid(from));
    QVERIFY(file.atEnd());
}

void TestArchive::damagedDocumentAddsNothing() {
    OPEN_FRESH(archive);
    QByteArray damaged =
        surveyBlock({}) + surveyBlock({QStringLiteral("Tue Mar 13 10:20:30 2007")});
    damaged.replace(damaged.lastIndexOf("measurements = 4"), 16, "measurements = x");
    const QString path = document(QStringLiteral("damaged.VEK"), damaged);
    try {
        archive->addDocument(path);
        QFAIL("a damaged document was added");
    } catch (const DocumentError &error) {
        QVERIFY2(error.message().contains(path), qPrintable(error.message()));
        QVERIFY2(error.message().contains(QStringLiteral("line 21")), qPrintable(error.message()));
    }
    // Damaged far past what is read ahead of the storing: the surveys stored
    // before the damage is met go too.
    QByteArray long_;
    for (int s = 0; s < 1500; ++s)
        long_ += surveyBlock({QStringLiteral("Mon Mar 12 10:20:30 2007"),
                              QStringLiteral("LONG %1").arg(s), 2002, 2});
    long_ += "Survey started on Mon Mar 12 10:20:30 2007\n\nNumber of measurements = x\n";
    const QString longPath = document(QStringLiteral("long.VEK"), long_);
    QVERIFY_THROWS_EXCEPTION(DocumentError, archive->addDocument(longPath));
    QVERIFY(archive->search({}).empty());
    QVERIFY_THROWS_EXCEPTION(DocumentError,
                             archive->addDocument(m_dir->filePath(QStringLiteral("none.VEK"))));
    QCOMPARE(archive->check().problems, QStringList());
}

void TestArchive::checkNamesDamagedSurveys() {
    QString url;
    const std::unique_ptr<Archive> archive = openFresh(&url);
    if (!archive)
        QSKIP(qPrintable(m_postgres->problem()));
    const AddOutcome added = archive->addDocument(
        document(QStringLiteral("c.VEK"),
                 surveyBlock({}) + surveyBlock({QStringLiteral("Tue Mar 13 1:0:0 2007")})));
    QCOMPARE(archive->check().problems, QStringList());
    {
        // Another program spoils the second survey's lines.
        const ArchiveLocation location = *ArchiveLocation::parse(url);
        QSqlDatabase db = QSqlDatabase::addDatabase(
            location.kind == ArchiveLocation::Kind::Sqlite ? "QSQLITE" : "QPSQL", "spoiler");
        db.setDatabaseName(location.kind == ArchiveLocation::Kind::Sqlite ? location.sqliteFile
                                                                          : location.databaseName);
        db.setHostName(location.socketFolder);
        QVERIFY(db.open());
        {
            QSqlQuery spoil(db);
            QVERIFY(spoil.prepare("UPDATE survey SET lines = ? WHERE id = ?"));
            spoil.addBindValue(qCompress(QByteArray("Survey started on nothing\n")));
            spoil.addBindValue(added.ids[1]);
            QVERIFY(spoil.exec());
        }
        db.close();
    }
    QSqlDatabase::removeDatabase("spoiler");
    const CheckOutcome checked = archive->check();
    QCOMPARE(checked.problems.size(), 1);
    QVERIFY2(checked.problems[0].startsWith(QStringLiteral("survey %1:").arg(added.ids[1])),
             qPrintable(checked.problems[0]));
    QVERIFY_THROWS_EXCEPTION(ArchiveError, archive->survey(added.ids[1]));
}

void TestArchive::severalWritersLoseNothing() {
    QString url;
    {
        const std::unique_ptr<Archive> archive = openFresh(&url);
        if (!archive)
            QSKIP(qPrintable(m_postgres->problem()));
    }
    // Four documents of 300 surveys; each pair shares 100.
    QStringList documents;
    for (int d = 0; d < 4; ++d) {
        QByteArray bytes;
        for (int s = d * 200; s < d * 200 + 300; ++s)
            bytes += surveyBlock({QStringLiteral("Mon Mar 12 10:20:30 2007"),
                                  QStringLiteral("TANK %1").arg(s), 2002, 2 + s % 5});
        documents << document(QStringLiteral("w%1.VEK").arg(d), bytes);
    }
    std::vector<std::unique_ptr<QProcess>> writers;
    for (int round = 0; round < 2; ++round)
        for (const QString &path : documents) {
            auto writer = std::make_unique<QProcess>();
            writer->start(QStringLiteral(KALVO_ARCHIVE_PROGRAM),
                          {QStringLiteral("--database"), url, QStringLiteral("add"), path});
            writers.push_back(std::move(writer));
        }
    for (const auto &writer : writers) {
        QVERIFY(writer->waitForFinished(120000));
        QVERIFY2(writer->exitCode() == 0, writer->readAllStandardError().constData());
    }
    const std::unique_ptr<Archive> archive = Archive::open(*ArchiveLocation::parse(url));
    const CheckOutcome checked = archive->check();
    QCOMPARE(checked.problems, QStringList());
    QCOMPARE(checked.surveys, qint64(900));
    QCOMPARE(checked.documents, qint64(4));
}

void TestArchive::killedWriterLeavesItConsistent() {
    QString url;
    {
        const std::unique_ptr<Archive> archive = openFresh(&url);
        if (!archive)
            QSKIP(qPrintable(m_postgres->problem()));
    }
    QByteArray bytes;
    for (int s = 0; s < 6000; ++s)
        bytes += surveyBlock({QStringLiteral("Mon Mar 12 10:20:30 2007"),
                              QStringLiteral("SITE %1 TANK %2").arg(s % 700).arg(s), 2002, 40});
    const QString path = document(QStringLiteral("big.VEK"), bytes);
    for (const int afterMs : {30, 150, 400}) {
        QProcess writer;
        writer.start(QStringLiteral(KALVO_ARCHIVE_PROGRAM),
                     {QStringLiteral("--database"), url, QStringLiteral("add"), path});
        QVERIFY(writer.waitForStarted());
        QTest::qWait(afterMs);
        // A finished writer has no process id left (and kill(0) would hit
        // the test's own process group).
        if (writer.state() == QProcess::Running && writer.processId() > 0)
            ::kill(pid_t(writer.processId()), SIGKILL);
        writer.waitForFinished();
        const std::unique_ptr<Archive> archive = Archive::open(*ArchiveLocation::parse(url));
        const CheckOutcome checked = archive->check();
        QCOMPARE(checked.problems, QStringList());
        QVERIFY2(checked.surveys == 0 || checked.surveys == 6000,
                 qPrintable(QString::number(checked.surveys)));
    }
    const ProcessResult again =
        runArchiveTool({QStringLiteral("--database"), url, QStringLiteral("add"), path});
    QCOMPARE(again.status, 0);
    const std::unique_ptr<Archive> archive = Archive::open(*ArchiveLocation::parse(url));
    QCOMPARE(archive->check().surveys, qint64(6000));
}

void TestArchive::urls_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("described"); // empty: refused
    QTest::newRow("sqlite file") << "sqlite:/data/a.sqlite"
                                 << "/data/a.sqlite";
    QTest::newRow("sqlite three slashes") << "sqlite:///data/a.sqlite"
                                          << "/data/a.sqlite";
    QTest::newRow("server") << "postgresql://kalvo:secret@db.example:5433/office"
                            << "PostgreSQL database office on db.example:5433";
    QTest::newRow("server, default port") << "postgresql://db.example/office"
                                          << "PostgreSQL database office on db.example";
    QTest::newRow("socket folder") << "postgresql:///office?host=/run/postgresql"
                                   << "PostgreSQL database office in the socket folder "
                                      "/run/postgresql";
    QTest::newRow("no file") << "sqlite:"
                             << "";
    QTest::newRow("no database") << "postgresql://db.example/"
                                 << "";
    QTest::newRow("neither host nor socket") << "postgresql:///office"
                                             << "";
    QTest::newRow("another kind") << "mysql://db.example/office"
                                  << "";
    QTest::newRow("no URL") << "archive.sqlite"
                            << "";
}

void TestArchive::urls() {
    QFETCH(QString, url);
    QFETCH(QString, described);
    QString problem;
    const std::optional<ArchiveLocation> location = ArchiveLocation::parse(url, &problem);
    QCOMPARE(location.has_value(), !described.isEmpty());
    if (location) {
        QCOMPARE(location->describe(), described);
        QVERIFY(!location->describe().contains(QStringLiteral("secret")));
    } else {
        QVERIFY2(problem.contains(url), qPrintable(problem));
    }
}

void TestArchive::firstSettingGiven() {
    const QString preferences = m_dir->filePath(QStringLiteral("preference.ini"));
    const QString data = m_dir->filePath(QStringLiteral("Data"));
    QString problem;
    auto chosen = [&](const QString &commandLine) {
        const auto location = ArchiveLocation::choose(commandLine, preferences, data, &problem);
        return location ? location->describe() : QStringLiteral("refused");
    };
    qunsetenv("KALVO_ARCHIVE");
    QCOMPARE(chosen({}), data + QStringLiteral("/archive.sqlite"));
    writeDocument(preferences,
                  "[Language]\nLanguage=EN\n[archive]\ndatabase=sqlite:/prefs.sqlite\n");
    QCOMPARE(chosen({}), QStringLiteral("/prefs.sqlite"));
    qputenv("KALVO_ARCHIVE", "sqlite:/environment.sqlite");
    QCOMPARE(chosen({}), QStringLiteral("/environment.sqlite"));
    QCOMPARE(chosen(QStringLiteral("sqlite:/line.sqlite")), QStringLiteral("/line.sqlite"));
    // A wrong setting is said, never replaced by another archive.
    qputenv("KALVO_ARCHIVE", "mysql://x/y");
    QCOMPARE(chosen({}), QStringLiteral("refused"));
    QVERIFY(problem.contains(QStringLiteral("mysql://x/y")));
    qunsetenv("KALVO_ARCHIVE");
}

void TestArchive::damagedArchiveFileIsNamed() {
    const QString path = m_dir->filePath(QStringLiteral("archive.sqlite"));
    writeDocument(path, QByteArray(4096, 'x'));
    try {
        Archive::open(*ArchiveLocation::parse(QStringLiteral("sqlite:") + path));
        QFAIL("a damaged archive opened");
    } catch (const ArchiveError &error) {
        QVERIFY2(error.message().contains(path), qPrintable(error.message()));
        QVERIFY2(error.message().contains(QStringLiteral("not a database")),
                 qPrintable(error.message()));
    }
    const ProcessResult checked = runArchiveTool(
        {QStringLiteral("--database"), QStringLiteral("sqlite:") + path, QStringLiteral("check")});
    QCOMPARE(checked.status, 1);
    QVERIFY2(checked.err.contains(path), qPrintable(checked.err));
}

void TestArchive::serverGoneOrLoginRefusedIsNamed() {
    const QString gone = m_dir->filePath(QStringLiteral("no-server"));
    QDir().mkpath(gone);
    try {
        Archive::open(*ArchiveLocation::parse(QStringLiteral("postgresql:///kalvo?host=") + gone));
        QFAIL("an archive opened without a server");
    } catch (const ArchiveError &error) {
        QVERIFY2(error.message().contains(QStringLiteral("in the socket folder ") + gone),
                 qPrintable(error.message()));
        QVERIFY2(error.message().contains(QStringLiteral("No such file")) ||
                     error.message().contains(QStringLiteral("connect")),
                 qPrintable(error.message()));
    }
    if (!m_postgres->problem().isEmpty())
        QSKIP(qPrintable(m_postgres->problem()));
    m_postgres->createDatabase(QStringLiteral("login"));
    try {
        Archive::open(*ArchiveLocation::parse(
            QStringLiteral("postgresql://nobody_here@/login?host=") + m_postgres->socketFolder()));
        QFAIL("an unknown login was let in");
    } catch (const ArchiveError &error) {
        QVERIFY2(error.message().contains(m_postgres->socketFolder()), qPrintable(error.message()));
        QVERIFY2(error.message().contains(QStringLiteral("nobody_here")),
                 qPrintable(error.message()));
    }
}

void TestArchive::networkFileSystemsAreRefused() {
    QCOMPARE(networkFileSystemName(0x6969), QStringLiteral("NFS"));
    QCOMPARE(networkFileSystemName(long(int(0xFF534D42))), QStringLiteral("SMB/CIFS"));
    QCOMPARE(networkFileSystemName(0xFE534D42), QStringLiteral("SMB2"));
    QCOMPARE(networkFileSystemName(0xEF53), QString());     // ext4
    QCOMPARE(networkFileSystemName(0x01021994), QString()); // tmpfs
}

void TestArchive::commandLine() {
    const QString url = QStringLiteral("sqlite:") + m_dir->filePath(QStringLiteral("cli.sqlite"));
    document(QStringLiteral("docs/a.VEK"), surveyBlock({QStringLiteral("Mon Mar 12 10:20:30 2007"),
                                                        QStringLiteral("Quote \" é")}));
    document(QStringLiteral("docs/deep/b.vek"),
             surveyBlock({QStringLiteral("Tue Mar 13 10:20:30 2007")}));
    document(QStringLiteral("docs/deep/bad.VEK"), "Survey started on x\n\n measurements = y\n");
    document(QStringLiteral("docs/notes.txt"), "not a survey document\n");
    ProcessResult added = runArchiveTool({"--database", url, "add", m_dir->filePath("docs")});
    QCOMPARE(added.status, 1);
    QCOMPARE(added.out,
             QStringLiteral("3 documents, 2 new surveys, 0 already archived, 1 failed\n"));
    QVERIFY2(added.err.contains(m_dir->filePath("docs/deep/bad.VEK")), qPrintable(added.err));
    added = runArchiveTool({"--database", url, "add", m_dir->filePath("docs/deep/b.vek")});
    QCOMPARE(added.status, 0);
    QCOMPARE(added.out,
             QStringLiteral("1 documents, 0 new surveys, 1 already archived, 0 failed\n"));

    const ProcessResult found =
        runArchiveTool({"--database", url, "search", "--reference", "QUOTE", "--json"});
    QCOMPARE(found.status, 0);
    QCOMPARE(found.out, QStringLiteral("{\"survey\": 1, \"date\": \"2007-03-12T10:20:30\", "
                                       "\"reference\": \"Quote \\\" \u00E9\", \"instrument\": "
                                       "2002, \"values\": 4, \"documents\": [\"%1\"], "
                                       "\"reports\": 0}\n")
                            .arg(m_dir->filePath("docs/a.VEK")));
    const ProcessResult table = runArchiveTool({"--database", url, "search"});
    QCOMPARE(table.out.count(QLatin1Char('\n')), 3);

    const QString exported = m_dir->filePath(QStringLiteral("one.VEK"));
    QCOMPARE(runArchiveTool({"--database", url, "export", "2", exported}).status, 0);
    TMD store;
    store.importSurveyDocument(exported, false);
    QCOMPARE(store.surveyCount(), 1);
    QCOMPARE(store.surveyAt(0).surveyDate(), QStringLiteral("Tue 13 Mar 2007 10:20:30"));
    const QString unknown = m_dir->filePath(QStringLiteral("unknown.VEK"));
    QCOMPARE(runArchiveTool({"--database", url, "export", "99", unknown}).status, 1);
    QVERIFY(!QFile::exists(unknown));

    QCOMPARE(runArchiveTool({"--database", url, "check"}).status, 0);
    QCOMPARE(runArchiveTool({"--database", url, "search", "--from", "2007-3-1"}).status, 2);
    QCOMPARE(runArchiveTool({"--database", url, "frobnicate"}).status, 2);
    QCOMPARE(runArchiveTool({"--database", url, "add", "--json", "x"}).status, 2);
    QCOMPARE(runArchiveTool({"--bogus"}).status, 2);
    QCOMPARE(runArchiveTool({"--database", "mysql://x/y", "check"}).status, 1);
}

QTEST_GUILESS_MAIN(TestArchive)
#include "test_archive.moc"
