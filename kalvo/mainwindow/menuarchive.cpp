// The archive in the main window: its window, an archived survey opened as a
// document's survey is, the reports written from the surveys shown, and the
// one warning of a run when the archive fails.
#include "kalvo/mainwindow/menu.h"

#include "common/programpaths.h"
#include "common/ui/platformservice.h"
#include "kalvo/archivewindow/archivewindow.h"
#include "kalvo/mainwindow/surveyentrymodel.h"
#include "kalvo/reportfill/reportinput.h"
#include "kalvo/services/application.h"
#include "kalvo/services/windowtranslator.h"
#include "kalvo/settings/preferences.h"
#include "kalvo/store/survey.h"
#include "kalvo/store/tmd.h"

#include <QComboBox>
#include <QDateTime>
#include <QPushButton>
#include <QTextEdit>
#include <algorithm>

// The service is made on first use from the preferences path and the data folder. Each failure it
// reports shows a warning with translated text 13 followed by the service's message.
ArchiveService &TForm1::archive() {
    if (!m_archive) {
        m_archive = std::make_unique<ArchiveService>(preferencesPath(), programPaths().dataFolder);
        connect(m_archive.get(), &ArchiveService::failed, this, [this](const QString &message) {
            platform().message(this, QMessageBox::Warning, applicationTitle(),
                               m_texts->ids(13) + QLatin1Char('\n') + message);
        });
    }
    return *m_archive;
}

void TForm1::Archive1Click() {
    // The archive window is modal and lives only for this call. A survey chosen in it is opened
    // here while the window is still open.
    TFormArchive window(archive(), this);
    connect(&window, &TFormArchive::surveyChosen, this,
            [this](qint64 id) { runHandler(this, [this, id] { openArchivedSurvey(id); }); });
    window.exec();
}

void TForm1::openArchivedSurvey(qint64 id) {
    std::optional<StoredSurvey> stored;
    // A lookup error warns with text 14 and leaves the lists and store as they were. No survey
    // found returns silently as well.
    try {
        stored = archive().survey(id);
    } catch (const ArchiveError &error) {
        platform().message(this, QMessageBox::Warning, applicationTitle(),
                           m_texts->ids(14) + QLatin1Char('\n') + error.message());
        return;
    }
    if (!stored)
        return;
    // The entries point into the store, so they are cleared before the import frees those surveys.
    m_entries->clear();
    try {
        MD->importSurveyBytes(stored->lines, stored->noBase);
        fillLists();
    } catch (...) {
        showOpenFailure();
        return;
    }
    // The origin is no document, no index and the archive id. recordReport needs either a document
    // path or a positive archive id before it records anything.
    m_origin = {QString(), -1, id};
    // The one survey is shown as though it was chosen from the list.
    ComboBox->setCurrentIndex(0);
    ComboBoxSelect(0);
}

void TForm1::recordReport(const Survey *survey, const QString &pdfFile, bool detailed,
                          const TankTestFormValues &values) {
    // Reports on a survey that has no document or archive origin, or that is no longer in the
    // store, are not recorded.
    if (!survey || !MD || (m_origin.document.isEmpty() && m_origin.archiveId <= 0))
        return;
    const auto &surveys = MD->surveyList();
    const auto found = std::find_if(surveys.begin(), surveys.end(),
                                    [survey](const auto &each) { return each.get() == survey; });
    if (found == surveys.end())
        return;
    SurveyOrigin origin = m_origin;
    // The survey's position in the store's list becomes its index, so the first survey gives 0.
    origin.index = int(found - surveys.begin());
    ReportRecord record;
    record.written = QDateTime::currentDateTime();
    record.detailed = detailed;
    record.path = pdfFile;
    record.customer = values.tankowner;
    record.address = values.address;
    // Trimmed so that an empty zip code or city leaves no stray space.
    record.city = (values.zipcode + QLatin1Char(' ') + values.city).trimmed();
    record.tank = values.tank;
    record.result = values.result;
    record.operatorName = values.operatorName;
    record.comments = values.mainComment;
    archive().addReport(origin, record);
}
