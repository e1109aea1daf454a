// The open dialog of the Qt platform service: a name typed without extension
// gets the default one, names match their files in any letter case, and the
// type filter lets files of either case through.
#include "common/ui/filenamecase.h"
#include "common/ui/platformservice.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Creates an empty file at the path. A failing QVERIFY inside this void helper records the failure
// and returns from the helper only, so the caller carries on.
void touch(const QString &path) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

// The open dialog is found as the application's active modal widget. The result is null when no
// modal widget is shown or it is not a QFileDialog.
QFileDialog *openDialog() {
    return qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
}

// Types `name` into the open dialog and presses its Open button; a dialog
// that refuses the name (its "file not found" box) is then cancelled.
void typeNameWhenShown(const QString &name) {
    // Queued with zero delay because the caller then blocks in openFileName. The lambda only runs
    // once the modal dialog's own event loop is processing events.
    QTimer::singleShot(0, [name] {
        QFileDialog *dialog = openDialog();
        QVERIFY(dialog);
        // The object name that Qt gives the name field of its widget-based file dialog. The
        // lookup, and so the QVERIFY, fails if the dialog shown is not that widget.
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(edit);
        edit->setText(name);
        // Queued before accept(), because accept() may open a modal "file not found" box whose
        // event loop would otherwise never return. Rejecting the box lets accept() come back.
        QTimer::singleShot(0, [] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
                box->reject();
        });
        // QFileDialog declares accept() protected. Calling it through QDialog reaches the same
        // override, which checks the typed name as the Open button does.
        static_cast<QDialog *>(dialog)->accept(); // its Open button
        // A refused name leaves the dialog shown. Rejecting it makes openFileName return a null
        // string, as the "no such file" row expects.
        if (dialog->isVisible())
            dialog->reject();
    });
}

// Lists the vek filter first with default suffix "vek", so a name typed without an extension is
// tried with ".vek" added.
FileDialogRequest openRequest(const QString &folder) {
    FileDialogRequest request;
    request.caption = QStringLiteral("Open file");
    request.folder = folder;
    request.filter = QStringLiteral("VEK files (*.vek);;TXT files (*.txt)");
    request.defaultSuffix = QStringLiteral("vek");
    return request;
}

} // namespace

class TestFileDialog : public QObject {
    Q_OBJECT
private slots:
    void init();
    void typedNames_data();
    void typedNames();
    void existingFileIgnoringCase_data();
    void existingFileIgnoringCase();
    void filterLetsEitherCaseThrough();

private:
    std::unique_ptr<QTemporaryDir> m_folder;
};

// QTest runs init before each test function and each data row. Every row gets a fresh folder
// holding two vek files of different letter case, a txt file and a file without an extension.
void TestFileDialog::init() {
    m_folder = std::make_unique<QTemporaryDir>();
    for (const char *name : {"SAMPLE.VEK", "exact.vek", "notes.txt", "README"})
        touch(m_folder->filePath(QLatin1String(name)));
}

void TestFileDialog::typedNames_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("opened");
    // "SAMPLE" plus the default suffix gives "SAMPLE.vek", which matches "SAMPLE.VEK" only when
    // case is ignored. The file's own spelling is expected back.
    QTest::newRow("no extension: the default one, in the file's case") << "SAMPLE"
                                                                       << "SAMPLE.VEK";
    QTest::newRow("no extension, other case") << "sample"
                                              << "SAMPLE.VEK";
    QTest::newRow("extension in other case") << "Sample.vek"
                                             << "SAMPLE.VEK";
    QTest::newRow("exact name") << "exact.vek"
                                << "exact.vek";
    QTest::newRow("other extension kept") << "NOTES.TXT"
                                          << "notes.txt";
    QTest::newRow("no such file") << "missing"
                                  << "";
}

void TestFileDialog::typedNames() {
    QFETCH(QString, typed);
    QFETCH(QString, opened);
    typeNameWhenShown(typed);
    const QString path = platform().openFileName(nullptr, openRequest(m_folder->path()));
    // An empty "opened" means the dialog was cancelled, so a null QString is expected rather than
    // a path.
    QCOMPARE(path, opened.isEmpty() ? QString() : m_folder->filePath(opened));
}

void TestFileDialog::existingFileIgnoringCase_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("found");
    QTest::newRow("exact") << "exact.vek"
                           << "exact.vek";
    QTest::newRow("upper for lower") << "EXACT.VEK"
                                     << "exact.vek";
    // existingFileIgnoringCase adds no suffix, so "SAMPLE" does not find "SAMPLE.VEK".
    QTest::newRow("no extension is not matched") << "SAMPLE"
                                                 << "";
    QTest::newRow("missing") << "other.vek"
                             << "";
    // An empty name leaves the path as the folder followed by "/", which names no file.
    QTest::newRow("folder name") << ""
                                 << "";
}

void TestFileDialog::existingFileIgnoringCase() {
    QFETCH(QString, name);
    QFETCH(QString, found);
    // Joined by hand so an empty name still yields the trailing slash.
    const QString path = m_folder->path() + QLatin1Char('/') + name;
    QCOMPARE(::existingFileIgnoringCase(path),
             found.isEmpty() ? QString() : m_folder->filePath(found));
}

void TestFileDialog::filterLetsEitherCaseThrough() {
    touch(m_folder->filePath(QStringLiteral("lower.vek")));
    // Built directly, not through the platform service, so its model can be inspected.
    QFileDialog dialog(nullptr, QStringLiteral("Open file"), m_folder->path(),
                       QStringLiteral("VEK files (*.vek);;TXT files (*.txt)"));
    // Only the widget-based dialog owns a QFileSystemModel that findChild can reach.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.show();
    auto *model = dialog.findChild<QFileSystemModel *>();
    QVERIFY(model);
    // The names the dialog lists in its folder.
    const auto listed = [&] {
        QStringList names;
        const QModelIndex folder = model->index(m_folder->path());
        for (int row = 0; row < model->rowCount(folder); ++row)
            names.append(model->index(row, 0, folder).data().toString());
        names.sort();
        return names;
    };
    // QTRY_COMPARE retries because QFileSystemModel fills in the background. Only "*.vek" files
    // pass the first filter, in either case. The sort is case-sensitive, so the upper-case
    // "SAMPLE.VEK" comes before "exact.vek".
    QTRY_COMPARE(listed(), (QStringList{"SAMPLE.VEK", "exact.vek", "lower.vek"}));
}

QTEST_MAIN(TestFileDialog)
#include "test_filedialog.moc"
