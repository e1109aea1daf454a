// Survey browsing in the main window: opening a document, choosing a survey
// by date and time or narrowing the dates by reference, and the graphs.
#include "kalvo/mainwindow/menu.h"

#include "common/programpaths.h"
#include "common/ui/platformservice.h"
#include "kalvo/graphs/graphsgui.h"
#include "kalvo/mainwindow/surveyentrymodel.h"
#include "kalvo/services/application.h"
#include "kalvo/services/forms.h"
#include "kalvo/services/windowtranslator.h"
#include "kalvo/settings/preferences.h"
#include "kalvo/store/surveyimport.h"
#include "kalvo/store/tmd.h"

#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QPushButton>
#include <QSet>
#include <QStringListModel>
#include <QTextEdit>
#include <QUrl>

namespace {

// Fixed, not translated. As on Windows, the file dialog matches extensions in
// any letter case.
const QString kOpenFilter = QStringLiteral("VEK files (*.vek);;TXT files (*.txt)");

// The one local file of a drag, or an empty text. A drop opens it as Open
// file does; the import decides whether it is a survey document.
QString droppedFile(const QMimeData *data) {
    if (!data || !data->hasUrls() || data->urls().size() != 1)
        return {};
    const QUrl url = data->urls().constFirst();
    return url.isLocalFile() ? url.toLocalFile() : QString();
}

// Replaces every entry of `list` at once (its model is a QStringListModel).
void setEntries(QComboBox *list, const QStringList &texts) {
    static_cast<QStringListModel *>(list->model())->setStringList(texts);
}

} // namespace

void TForm1::showPrompt(int ids) {
    m_promptIds = ids;
    RichEdit1->setPlainText(ids < 0 ? QString() : m_texts->ids(ids));
}

void TForm1::retranslatePrompt() {
    if (m_promptIds >= 0)
        RichEdit1->setPlainText(m_texts->ids(m_promptIds));
}

void TForm1::showLoading() {
    showPrompt(1);
    // The import runs in this thread: paint the pane and the button now, or
    // "Loading..." would never be seen.
    Button1->repaint();
    RichEdit1->viewport()->repaint();
}

void TForm1::Button1Click() {
    enterProgramFolder();
    const QString dataFolder = programPaths().dataFolder;
    FileDialogRequest request;
    request.caption = m_texts->ids(0);
    request.folder = dataFolder;
    request.filter = kOpenFilter;
    request.defaultSuffix = QStringLiteral("vek");
    const QString path = platform().openFileName(this, request);
    if (path.isEmpty())
        return;
    openDocument(path);
}

void TForm1::openDocument(const QString &path) {
    const bool noBase = isTextDocumentName(path);
    QDir::setCurrent(programPaths().dataFolder);

    Button1->setEnabled(false);
    showLoading();
    // The import frees the surveys the entries refer to.
    m_entries->clear();
    try {
        MD->importSurveyDocument(path, noBase);
        fillLists();
    } catch (...) {
        Button1->setEnabled(true);
        showOpenFailure();
        return;
    }
    showPrompt(2);
    Button1->setEnabled(true);
    Button3->setEnabled(false);
    // Into the archive once the lists are there, away from this thread.
    m_origin = {QFileInfo(path).absoluteFilePath(), -1, 0};
    archive().addDocument(m_origin.document);
}

void TForm1::showOpenFailure() {
    m_origin = {};
    m_entries->clear();
    ComboBoxRef->clear();
    RichEdit1->clear();
    MD->clearSurveys();
    showPrompt(3);
    platform().message(this, QMessageBox::NoIcon, m_texts->ids(5), m_texts->ids(4));
}

void TForm1::dragEnterEvent(QDragEnterEvent *event) {
    const QString path = droppedFile(event->mimeData());
    if (!path.isEmpty() && QFileInfo(path).isFile())
        event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent *event) {
    const QString path = droppedFile(event->mimeData());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    // Not from within the drop: the failure message is a modal box, and the
    // dragging application waits for the drop to end.
    QMetaObject::invokeMethod(
        this, [this, path] { runHandler(this, [this, path] { openDocument(path); }); },
        Qt::QueuedConnection);
}

void TForm1::fillLists() {
    const QSignalBlocker quietDates(ComboBox);
    const QSignalBlocker quietReferences(ComboBoxRef);
    // Every survey by date and time, in document order.
    const auto &surveys = MD->surveyList();
    std::vector<Survey *> entries;
    entries.reserve(surveys.size());
    for (const auto &survey : surveys)
        entries.push_back(survey.get());
    m_entries->setSurveys(std::move(entries));
    // Every reference once without regard to case, spelled as its first
    // survey spells it.
    QStringList references;
    QSet<QString> foldedReferences;
    for (const QString &reference : MD->referenceSpellings()) {
        const QString folded = reference.toCaseFolded();
        if (!foldedReferences.contains(folded)) {
            foldedReferences.insert(folded);
            references.append(reference);
        }
    }
    setEntries(ComboBoxRef, references);
    ComboBox->setCurrentIndex(-1);
    ComboBoxRef->setCurrentIndex(-1);
}

Survey *TForm1::surveyOfEntry(int index) const {
    return m_entries->survey(index);
}

void TForm1::ComboBoxSelect(int index) {
    const Survey *survey = surveyOfEntry(index);
    if (!survey)
        return;
    m_promptIds = -1;
    RichEdit1->setPlainText(survey->surveyText());
    Button3->setEnabled(true);
}

void TForm1::ComboBoxRefSelect(int index) {
    const QString reference = ComboBoxRef->itemText(index);
    const QSignalBlocker quiet(ComboBox);
    std::vector<Survey *> entries;
    for (const auto &survey : MD->surveyList())
        if (survey->reference() == reference)
            entries.push_back(survey.get());
    m_entries->setSurveys(std::move(entries));
    ComboBox->setCurrentIndex(-1);
}

void TForm1::Button3Click() {
    const Survey *survey = surveyOfEntry(ComboBox->currentIndex());
    if (!survey) {
        Form3->RichEditRedValues->setPlainText(QString());
        Form3->RichEditBlackValues->setPlainText(QString());
    } else {
        Form3->RichEditRedValues->setPlainText(survey->redValuesText());
        Form3->RichEditBlackValues->setPlainText(survey->blackValuesText());
        Form3->fillCharts(*survey);
    }
    Form3->setWindowState(Form3->windowState() | Qt::WindowMaximized);
    Form3->exec();
}
