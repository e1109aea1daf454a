#pragma once
// KALVO's side of the archive. Documents opened and reports written join it
// on a thread of its own, after the window has done its work, in the order
// they came; a failure there never fails an open or a report and is said
// once per run. Searching and loading an archived survey run on the
// caller's thread, for the archive window.

#include "kalvo/archive/archive.h"

#include <QObject>
#include <QString>
#include <QThread>
#include <memory>
#include <optional>
#include <vector>

// Where the survey a report is about came from: survey `index` (from 0) of
// `document`, or the archived survey `archiveId`.
struct SurveyOrigin {
    QString document;
    int index = -1;
    qint64 archiveId = 0;
};

class ArchiveWorker;

class ArchiveService : public QObject {
    Q_OBJECT
public:
    // `preferencesFile` and `dataFolder` choose the archive (see
    // ArchiveLocation::choose); without an environment or preferences
    // setting it is archive.sqlite in the data folder.
    ArchiveService(const QString &preferencesFile, const QString &dataFolder,
                   QObject *parent = nullptr);
    ~ArchiveService() override;

    void addDocument(const QString &path);
    // `record.surveyId` is found from `origin`.
    void addReport(const SurveyOrigin &origin, const ReportRecord &record);
    // Returns once every queued addition is done.
    void waitUntilIdle();

    // Both throw ArchiveError.
    std::vector<SearchHit> search(const SearchQuery &query);
    std::optional<StoredSurvey> survey(qint64 id);

signals:
    // The archive failed: `message` names it and says why. Once per run.
    void failed(const QString &message);

private:
    Archive &foregroundArchive();
    void report(const QString &message);

    QString m_preferencesFile;
    QString m_dataFolder;
    QThread m_thread;
    ArchiveWorker *m_worker = nullptr; // lives on m_thread, deleted when it ends
    std::unique_ptr<Archive> m_foreground;
    bool m_failureSaid = false;
};
