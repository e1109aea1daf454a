/*
 * Feeds the archive from a worker thread. Each addition raises the worker's pending count and is
 * posted, queued, to the ArchiveWorker living on m_thread, which runs the jobs in order on a
 * connection it opens at its first job. The worker caches each document's survey ids, so a later
 * report can find its survey. Worker failures come back as a queued signal and are emitted once
 * per service. search and survey use a second connection opened on the caller's thread.
 */
#include "kalvo/services/archiveservice.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QWaitCondition>
#include <atomic>

// The thread's side: one connection of its own, opened at the first job,
// and the archive ids of the documents it added, for their reports.
class ArchiveWorker : public QObject {
    Q_OBJECT
public:
    ArchiveWorker(QString preferencesFile, QString dataFolder)
        : m_preferencesFile(std::move(preferencesFile)), m_dataFolder(std::move(dataFolder)) {}

    // Set by the destructor; after that, run skips a job's work but still counts it down.
    std::atomic<bool> stopping{false};
    // Jobs posted but not yet finished: raised on the caller's thread before posting and lowered
    // by run on the worker thread, so waitUntilIdle cannot see zero while a job is still queued.
    std::atomic<int> pending{0};
    QMutex idleLock;
    QWaitCondition idle;

    void addDocument(const QString &path) {
        // refresh makes the archive add the document again even when its ids are cached, so a
        // reopened document is read anew.
        run([&] { idsOf(path, true); });
    }

    void addReport(const SurveyOrigin &origin, ReportRecord record) {
        run([&] {
            // An archived survey carries its own id; otherwise the id is taken by position, e.g.
            // index 2 of a document whose ids are {10, 11, 12} gives 12, and an index out of range
            // drops the report without a message.
            if (origin.archiveId > 0) {
                record.surveyId = origin.archiveId;
            } else {
                const std::vector<qint64> &ids = idsOf(origin.document, false);
                if (origin.index < 0 || size_t(origin.index) >= ids.size())
                    return;
                record.surveyId = ids[size_t(origin.index)];
            }
            QFile pdf(record.path);
            // When the PDF cannot be read, the hash stays unset and the report is still added.
            if (pdf.open(QIODevice::ReadOnly)) {
                QCryptographicHash hash(QCryptographicHash::Sha256);
                hash.addData(&pdf);
                record.sha256 = hash.result().toHex();
            }
            archive().addReport(record);
        });
    }

signals:
    void failed(const QString &message);

private:
    // A job's ArchiveError or DocumentError becomes a failed signal; the count falls after the job
    // returns or a caught failure, and also when stopping skips the job.
    template <typename Job> void run(Job job) {
        if (!stopping) {
            try {
                job();
            } catch (const ArchiveError &error) {
                emit failed(error.message());
            } catch (const DocumentError &error) {
                emit failed(error.message());
            }
        }
        // Lowering the count under idleLock means a waiter that has checked pending but not yet
        // started waiting cannot miss this wake.
        QMutexLocker locker(&idleLock);
        if (--pending == 0)
            idle.wakeAll();
    }

    // Opened on first use, on the worker thread; when no location can be chosen, the ArchiveError
    // carries the reason, run reports it, and the next job tries again.
    Archive &archive() {
        if (!m_archive) {
            QString problem;
            const std::optional<ArchiveLocation> location =
                ArchiveLocation::choose(QString(), m_preferencesFile, m_dataFolder, &problem);
            if (!location)
                throw ArchiveError(problem);
            m_archive = Archive::open(*location);
        }
        return *m_archive;
    }

    // The archive ids of the document's surveys; added unless known already.
    const std::vector<qint64> &idsOf(const QString &path, bool refresh) {
        // With refresh false, a document already cached is not added again.
        auto known = m_documents.find(path);
        if (known == m_documents.end() || refresh)
            known = m_documents.insert(path, archive().addDocument(path).ids);
        return *known;
    }

    QString m_preferencesFile;
    QString m_dataFolder;
    std::unique_ptr<Archive> m_archive;
    QHash<QString, std::vector<qint64>> m_documents;
};

ArchiveService::ArchiveService(const QString &preferencesFile, const QString &dataFolder,
                               QObject *parent)
    : QObject(parent), m_preferencesFile(preferencesFile), m_dataFolder(dataFolder) {
    m_thread.setObjectName(QStringLiteral("archive"));
    // The worker has no parent, so it can be moved to the thread; the finished connection has it
    // deleted once the thread ends.
    m_worker = new ArchiveWorker(preferencesFile, dataFolder);
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    // Queued, so report runs on the service's thread and not on the worker's.
    connect(m_worker, &ArchiveWorker::failed, this, &ArchiveService::report, Qt::QueuedConnection);
    m_thread.start(QThread::LowPriority);
}

ArchiveService::~ArchiveService() {
    // Work not begun is dropped: an addition left undone is made again the
    // next time the document is opened, and one cut short leaves nothing.
    m_worker->stopping = true;
    // wait blocks until the worker thread has returned.
    m_thread.quit();
    m_thread.wait();
}

void ArchiveService::addDocument(const QString &path) {
    // Counted before posting, so a waitUntilIdle running at the same time includes this job.
    ++m_worker->pending;
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, path] { worker->addDocument(path); }, Qt::QueuedConnection);
}

void ArchiveService::addReport(const SurveyOrigin &origin, const ReportRecord &record) {
    ++m_worker->pending;
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, origin, record] { worker->addReport(origin, record); },
        Qt::QueuedConnection);
}

void ArchiveService::waitUntilIdle() {
    QMutexLocker locker(&m_worker->idleLock);
    // The loop re-checks the count after each wake, including spurious ones.
    while (m_worker->pending > 0)
        m_worker->idle.wait(&m_worker->idleLock);
    locker.unlock();
    // The failure signal crosses threads as an event.
    QCoreApplication::sendPostedEvents(this);
}

Archive &ArchiveService::foregroundArchive() {
    // A connection separate from the worker's, used only on the caller's thread; it is opened on
    // the first search or load and throws ArchiveError when no location can be chosen.
    if (!m_foreground) {
        QString problem;
        const std::optional<ArchiveLocation> location =
            ArchiveLocation::choose(QString(), m_preferencesFile, m_dataFolder, &problem);
        if (!location)
            throw ArchiveError(problem);
        m_foreground = Archive::open(*location);
    }
    return *m_foreground;
}

std::vector<SearchHit> ArchiveService::search(const SearchQuery &query) {
    return foregroundArchive().search(query);
}

std::optional<StoredSurvey> ArchiveService::survey(qint64 id) {
    return foregroundArchive().survey(id);
}

void ArchiveService::report(const QString &message) {
    // Only the first failure is emitted; later ones are dropped for the life of the service.
    if (m_failureSaid)
        return;
    m_failureSaid = true;
    emit failed(message);
}

#include "archiveservice.moc"
