// KALVO and the archive: a document opened joins it, a report written is
// recorded with its form, the archive window finds surveys as the user types
// and opens one as a document's survey, and an archive that fails is one
// warning that never stops an open.
#include "kalvofixture.h"

#include "kalvo/archivewindow/archivewindow.h"
#include "kalvo/mainwindow/menu.h"
#include "kalvo/reportfill/reportinput.h"
#include "kalvo/services/forms.h"
#include "kalvo/store/survey.h"
#include "kalvo/store/tmd.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

namespace {

// Runs `whileShown` in the archive window opened from the menu bar.
void withArchiveWindow(const std::function<void(TFormArchive &)> &whileShown) {
    // QVERIFY inside the lambda returns only from the lambda, so `ran` is what tells the caller
    // that the window was found and the checks were reached.
    bool ran = false;
    QTimer::singleShot(0, Form1, [&] {
        auto *window = Form1->findChild<TFormArchive *>();
        QVERIFY(window);
        ran = true;
        whileShown(*window);
        // Rejecting a window that is still shown ends its event loop so that trigger() can return.
        if (window->isVisible())
            window->reject();
    });
    // The check that follows only passes if the timer fired while trigger() was still running,
    // that is, inside the archive window's own event loop.
    Form1->Archive1->trigger();
    QVERIFY(ran);
}

} // namespace

class TestArchiveWindow : public QObject {
    Q_OBJECT
private slots:
    // KALVO_ARCHIVE is cleared before every test, so the URL set by failingArchiveIsOneWarning
    // never reaches another test even when that test stops early.
    void init() { qunsetenv("KALVO_ARCHIVE"); }
    void openedDocumentJoinsTheArchive();
    void windowFindsAndOpensASurvey();
    void reportIsRecordedWithItsForm();
    void failingArchiveIsOneWarning();
};

void TestArchiveWindow::openedDocumentJoinsTheArchive() {
    KalvoFixture kalvo;
    kalvo.showMainWindow();
    kalvo.openDocument(kalvo.samplePath());
    // Pending archive work is waited for before searching, so the search sees the whole document.
    Form1->archive().waitUntilIdle();
    const std::vector<SearchHit> hits = Form1->archive().search({});
    QCOMPARE(int(hits.size()), MD->surveyCount());
    for (const SearchHit &hit : hits)
        QCOMPARE(hit.documents, QStringList{kalvo.samplePath()});
    QVERIFY(QFile::exists(kalvo.programFolder() + QStringLiteral("/Data/archive.sqlite")));
    QCOMPARE(kalvo.platform().messages(), QStringList());
}

void TestArchiveWindow::windowFindsAndOpensASurvey() {
    KalvoFixture kalvo;
    kalvo.showMainWindow();
    kalvo.openDocument(kalvo.samplePath());
    Form1->archive().waitUntilIdle();
    // The survey the archive window opens, as the document shows it.
    QString expectedText;
    for (const auto &survey : MD->surveyList())
        if (survey->reference() == QLatin1String("SITE-7 NORTH"))
            expectedText = survey->surveyText();
    QVERIFY(!expectedText.isEmpty());
    // With the document's surveys cleared, any survey shown afterwards comes from the archive.
    MD->clearSurveys();

    withArchiveWindow([](TFormArchive &window) {
        // Named for assistive technology: the edits by their labels.
        QCOMPARE(window.LabelSearch->buddy(), window.EditSearch);
        QCOMPARE(window.LabelInstrument->buddy(), window.EditInstrument);
        QVERIFY(!window.GridResults->accessibleName().isEmpty());
        QVERIFY(!window.windowTitle().isEmpty());
        // The six surveys are all listed before anything is typed; the lowercase "north" then
        // narrows the list to the row "SITE-7 NORTH", so the search ignores case.
        QCOMPARE(window.GridResults->model()->rowCount(), 6);
        QTest::keyClicks(window.EditSearch, QStringLiteral("north"));
        // qWait(0) processes pending events so that the filter is applied before the rows are
        // counted.
        QTest::qWait(0);
        QCOMPARE(window.GridResults->model()->rowCount(), 1);
        QCOMPARE(window.GridResults->model()->index(0, 1).data().toString(),
                 QStringLiteral("SITE-7 NORTH"));
        QTest::keyClick(window.EditSearch, Qt::Key_Return);
        QVERIFY(!window.isVisible());
    });
    // Opening from the archive replaces the document's surveys with that single survey, shows the
    // same text it had in the file, and enables Graphs.
    QCOMPARE(MD->surveyCount(), 1);
    QCOMPARE(Form1->ComboBox->count(), 1);
    QCOMPARE(Form1->RichEdit1->toPlainText(), expectedText);
    QVERIFY(Form1->Button3->isEnabled());
}

// recordReport stores the report together with its form values in the archive.
void TestArchiveWindow::reportIsRecordedWithItsForm() {
    KalvoFixture kalvo;
    kalvo.showMainWindow();
    kalvo.openDocument(kalvo.samplePath());
    TankTestFormValues values;
    values.tankowner = QStringLiteral("Garage Industrivej");
    values.city = QStringLiteral("Odense");
    values.result = QStringLiteral("Tight");
    const Survey *survey = MD->surveyList().at(2).get();
    Form1->recordReport(survey, kalvo.programFolder() + QStringLiteral("/report.pdf"), true,
                        values);
    Form1->archive().waitUntilIdle();
    SearchQuery query;
    // "industri" is only a part of "Industrivej", and the owner and city words together must find
    // exactly this survey, with one report counted.
    query.words = QStringLiteral("industri odense");
    const std::vector<SearchHit> hits = Form1->archive().search(query);
    QCOMPARE(hits.size(), size_t(1));
    QCOMPARE(hits[0].reference, survey->reference());
    QCOMPARE(hits[0].reports, 1);
}

// KALVO_ARCHIVE points at a PostgreSQL socket folder that does not exist; the document is opened
// twice.
void TestArchiveWindow::failingArchiveIsOneWarning() {
    KalvoFixture kalvo;
    const QString gone = kalvo.programFolder() + QStringLiteral("/no-server");
    qputenv("KALVO_ARCHIVE", (QStringLiteral("postgresql:///kalvo?host=") + gone).toUtf8());
    kalvo.showMainWindow();
    for (int time = 0; time < 2; ++time) {
        kalvo.openDocument(kalvo.samplePath());
        Form1->archive().waitUntilIdle();
        // Events are processed so that any warning queued by the archive is shown before the
        // checks.
        QCoreApplication::processEvents();
        // The document is open whatever the archive does.
        QCOMPARE(Form1->ComboBox->count(), MD->surveyCount());
        QVERIFY(MD->surveyCount() > 0);
    }
    const QStringList messages = kalvo.platform().messages();
    // Both opens together give only one warning, and it names the socket folder.
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages[0].contains(QStringLiteral("The archive could not be updated:")),
             qPrintable(messages[0]));
    QVERIFY2(messages[0].contains(QStringLiteral("in the socket folder ") + gone),
             qPrintable(messages[0]));
    qunsetenv("KALVO_ARCHIVE");
}

QTEST_MAIN(TestArchiveWindow)
#include "test_archivewindow.moc"
