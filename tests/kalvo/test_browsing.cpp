// Survey browsing in the main window: opening a document, choosing a survey
// and a reference, a failed import, a cancelled dialog, .TXT documents, and
// the main window's own buttons.
#include "kalvofixture.h"

#include "kalvo/graphs/graphsgui.h"
#include "kalvo/mainwindow/menu.h"
#include "kalvo/services/application.h"
#include "kalvo/store/tmd.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineSeries>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

namespace {

// Item texts of a combo box in order, empty entries included.
QStringList itemsOf(const QComboBox *list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items.append(list->itemText(i));
    return items;
}

// The survey text pane of the main window.
QString pane() {
    return Form1->RichEdit1->toPlainText();
}

// TEST_DATA_DIR is joined at compile time, so name must be a plain file name under it.
QString dataFile(const char *name) {
    return QStringLiteral(TEST_DATA_DIR "/") + QLatin1String(name);
}

// Records what the survey text pane showed each time it was painted.
class PaintWatcher : public QObject {
public:
    // Each Paint event of the viewport adds the pane text at that moment, and returning false lets
    // painting go on. This catches "Loading...", which is replaced before openDocument returns.
    QStringList painted;
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Paint)
            painted.append(pane());
        return false;
    }
};

} // namespace

class TestBrowsing : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void startState();
    void openShowsLoadingThenFillsTheLists();
    void openDialogAsksInDataBelowTheProgramFolder();
    void chooseSurveyShowsItsText();
    void referencesWithoutRegardToCaseAndExactFilter();
    void failedImportEmptiesEverything_data();
    void failedImportEmptiesEverything();
    void cancelledDialogChangesNothing();
    void txtDocumentHasNoBaseLines();
    void graphsWithoutChosenSurveyShowsEmptyLists();
    void graphsShowsTheChosenSurvey();
    void getDataStartsSurveyInTheProgramFolder();
    void getDataFailureIsShownAndProgramGoesOn();
    void aboutBox();
    void closingFreesTheSurveys();
    void keysPressAFocusedButton_data();
    void keysPressAFocusedButton();
    void contactTextReadableOnADarkDesktop();

private:
    // A fresh fixture for each test, so the global windows are rebuilt every time.
    std::unique_ptr<KalvoFixture> m_kalvo;
};

// The window is shown as the program does it, so each test starts from the state after its
// start-up.
void TestBrowsing::init() {
    m_kalvo = std::make_unique<KalvoFixture>();
    m_kalvo->showMainWindow();
}

void TestBrowsing::cleanup() {
    // The windows are destroyed and the earlier platform restored before the next init builds new
    // ones, so only one fixture exists at a time.
    m_kalvo.reset();
}

// Before any document, the pane asks for a file, both lists are empty and Graphs is disabled.
void TestBrowsing::startState() {
    QCOMPARE(pane(), QStringLiteral("Select a file"));
    QCOMPARE(Form1->ComboBox->count(), 0);
    QCOMPARE(Form1->ComboBoxRef->count(), 0);
    QVERIFY(!Form1->Button3->isEnabled());
    QCOMPARE(Form1->windowTitle(), QStringLiteral("Graphs & measurements for VEK KALVO"));
    QCOMPARE(Form1->ComboBox->toolTip(), QStringLiteral("Choose a date/time"));
    QCOMPARE(Form1->ComboBoxRef->toolTip(), QStringLiteral("Choose a reference"));
}

// The watcher is installed only around the open, so only the painting done by that open is
// recorded.
void TestBrowsing::openShowsLoadingThenFillsTheLists() {
    PaintWatcher watcher;
    Form1->RichEdit1->viewport()->installEventFilter(&watcher);
    m_kalvo->openDocument(m_kalvo->samplePath());
    Form1->RichEdit1->viewport()->removeEventFilter(&watcher);

    QVERIFY2(watcher.painted.contains(QStringLiteral("Loading...")),
             qPrintable(watcher.painted.join(QLatin1Char('|'))));
    QCOMPARE(pane(), QStringLiteral("Select a survey from the list"));
    QCOMPARE(MD->surveyCount(), 6);
    QCOMPARE(Form1->ComboBox->count(), 6);
    QCOMPARE(Form1->ComboBox->itemText(0), QStringLiteral("Mon 12 Mar 2007 10:20:30"));
    // Five references for six surveys: a repeated reference gets one entry, and the empty
    // reference has an entry of its own.
    QCOMPARE(itemsOf(Form1->ComboBoxRef),
             (QStringList{"TANK A", "TANK B", "PIPE 2", "", "SITE-7 NORTH"}));
    // Nothing is chosen after an open, which is why Graphs stays disabled.
    QCOMPARE(Form1->ComboBox->currentIndex(), -1);
    QCOMPARE(Form1->ComboBoxRef->currentIndex(), -1);
    QVERIFY(Form1->Button1->isEnabled());
    QVERIFY(!Form1->Button3->isEnabled());
    // Data below the program folder stays current.
    QCOMPARE(QFileInfo(QDir::currentPath()).canonicalFilePath(),
             QFileInfo(m_kalvo->programFolder() + QStringLiteral("/Data")).canonicalFilePath());
}

// The current directory is moved away first, so the folder the dialog was asked with must come
// from the program folder and not from the current directory. An empty name cancels the dialog.
void TestBrowsing::openDialogAsksInDataBelowTheProgramFolder() {
    QDir::setCurrent(QDir::tempPath());
    m_kalvo->openDocument(QString()); // cancelled
    const auto asked = m_kalvo->platform().requestsOf(ScriptedPlatform::Kind::OpenFile);
    QCOMPARE(asked.size(), size_t(1));
    QCOMPARE(asked[0].file.caption, QStringLiteral("Select a file to open"));
    QCOMPARE(QFileInfo(asked[0].file.folder).canonicalFilePath(),
             QFileInfo(m_kalvo->programFolder() + QStringLiteral("/Data")).canonicalFilePath());
    QCOMPARE(asked[0].file.filter, QStringLiteral("VEK files (*.vek);;TXT files (*.txt)"));
    QCOMPARE(asked[0].file.defaultSuffix, QStringLiteral("vek"));
}

void TestBrowsing::chooseSurveyShowsItsText() {
    m_kalvo->openDocument(m_kalvo->samplePath());
    Form1->ComboBox->setCurrentIndex(2);
    // setCurrentIndex does not emit activated, which Qt sends only for user interaction, so the
    // test emits it by hand.
    emit Form1->ComboBox->activated(2);
    QCOMPARE(pane(), MD->surveyAt(2).surveyText());
    QVERIFY(Form1->Button3->isEnabled());
    QCOMPARE(Form1->ComboBoxRef->currentIndex(), -1);
}

void TestBrowsing::referencesWithoutRegardToCaseAndExactFilter() {
    m_kalvo->openDocument(dataFile("references.VEK"));
    // "Tank A" and "TANK A" make one entry, in the form met first; the empty
    // reference has its own entry.
    QCOMPARE(itemsOf(Form1->ComboBoxRef), (QStringList{"Tank A", ""}));
    // Two surveys of the same moment give two entries, each its own survey.
    QCOMPARE(Form1->ComboBox->itemText(0), Form1->ComboBox->itemText(1));
    // Index 1 shows the second survey although its text equals that of index 0, so entries are
    // matched by position and not by text.
    emit Form1->ComboBox->activated(1);
    QCOMPARE(pane(), MD->surveyAt(1).surveyText());
    QVERIFY(Form1->Button3->isEnabled());

    // Choosing the reference lists the surveys of exactly that spelling and
    // leaves the pane and Graphs as they were.
    Form1->ComboBoxRef->setCurrentIndex(0);
    emit Form1->ComboBoxRef->activated(0);
    QCOMPARE(itemsOf(Form1->ComboBox),
             (QStringList{"Mon 12 Mar 2007 10:20:30", "Wed 14 Mar 2007 09:15:00"}));
    QCOMPARE(Form1->ComboBox->currentIndex(), -1);
    QCOMPARE(pane(), MD->surveyAt(1).surveyText());
    QVERIFY(Form1->Button3->isEnabled());
    // Index 1 of the filtered list shows survey 3 of the document, so filtered positions are
    // mapped back to the document's own survey order.
    emit Form1->ComboBox->activated(1);
    QCOMPARE(pane(), MD->surveyAt(3).surveyText());

    // Entry 1 is the empty reference, which has one survey of its own.
    Form1->ComboBoxRef->setCurrentIndex(1);
    emit Form1->ComboBoxRef->activated(1);
    QCOMPARE(itemsOf(Form1->ComboBox), (QStringList{"Tue 13 Mar 2007 08:00:00"}));
}

// The broken import is tried both after a survey has been chosen and straight after start-up.
void TestBrowsing::failedImportEmptiesEverything_data() {
    QTest::addColumn<bool>("surveyChosen");
    QTest::newRow("after a chosen survey") << true;
    QTest::newRow("from the start") << false;
}

void TestBrowsing::failedImportEmptiesEverything() {
    QFETCH(bool, surveyChosen);
    if (surveyChosen) {
        m_kalvo->openDocument(m_kalvo->samplePath());
        emit Form1->ComboBox->activated(0);
    }
    // Requests recorded so far are dropped, so only the message box of the broken open is counted.
    m_kalvo->platform().clear();
    m_kalvo->openDocument(dataFile("broken.VEK"));

    QCOMPARE(pane(), QStringLiteral("Open a file"));
    QCOMPARE(Form1->ComboBox->count(), 0);
    QCOMPARE(Form1->ComboBoxRef->count(), 0);
    QCOMPARE(MD->surveyCount(), 0);
    QCOMPARE(MD->hardwareList().size(), size_t(0));
    QVERIFY(Form1->Button1->isEnabled());
    // Graphs keeps whatever state it had before the failed import instead of being reset.
    QCOMPARE(Form1->Button3->isEnabled(), surveyChosen); // keeps its state
    const auto boxes = m_kalvo->platform().requestsOf(ScriptedPlatform::Kind::Message);
    QCOMPARE(boxes.size(), size_t(1));
    QCOMPARE(boxes[0].text, QStringLiteral("Cannot open this file"));
    QCOMPARE(boxes[0].caption, QStringLiteral("Error 01"));
    QCOMPARE(boxes[0].icon, QMessageBox::NoIcon);
    QCOMPARE(boxes[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

// Cancelling the open dialog leaves the document, the list, its choice and the pane as they were.
void TestBrowsing::cancelledDialogChangesNothing() {
    m_kalvo->openDocument(m_kalvo->samplePath());
    Form1->ComboBox->setCurrentIndex(1);
    emit Form1->ComboBox->activated(1);
    const QString before = pane();
    m_kalvo->openDocument(QString());
    QCOMPARE(pane(), before);
    QCOMPARE(MD->surveyCount(), 6);
    QCOMPARE(Form1->ComboBox->count(), 6);
    QCOMPARE(Form1->ComboBox->currentIndex(), 1);
    QVERIFY(Form1->Button3->isEnabled());
}

void TestBrowsing::txtDocumentHasNoBaseLines() {
    m_kalvo->openDocument(dataFile("nobase.TXT"));
    QCOMPARE(MD->surveyCount(), 1);
    // A .TXT document has no base values; after opening one the pane still asks for a survey.
    QVERIFY(MD->surveyAt(0).noBaseValues());
    QCOMPARE(pane(), QStringLiteral("Select a survey from the list"));
}

void TestBrowsing::graphsWithoutChosenSurveyShowsEmptyLists() {
    m_kalvo->openDocument(m_kalvo->samplePath());
    emit Form1->ComboBox->activated(0);
    Form1->ComboBoxRef->setCurrentIndex(0);
    // Choosing a reference clears the date choice, yet Graphs stays enabled.
    emit Form1->ComboBoxRef->activated(0); // no date chosen, Graphs still enabled
    // "old" is put into the red values first, so an empty list afterwards shows that Graphs
    // cleared it.
    Form3->RichEditRedValues->setPlainText(QStringLiteral("old"));
    bool shown = false;
    // The timer fires inside the Graphs window's own event loop, started by the click; Button1
    // closes that window so the click can return.
    QTimer::singleShot(0, Form3, [&] {
        shown = Form3->isVisible();
        QCOMPARE(Form3->RichEditRedValues->toPlainText(), QString());
        QCOMPARE(Form3->RichEditBlackValues->toPlainText(), QString());
        QCOMPARE(Form3->Series3->count(), 0);
        Form3->Button1->click();
    });
    QTest::mouseClick(Form1->Button3, Qt::LeftButton);
    QVERIFY(shown);
}

void TestBrowsing::graphsShowsTheChosenSurvey() {
    m_kalvo->openDocument(m_kalvo->samplePath());
    Form1->ComboBox->setCurrentIndex(0);
    emit Form1->ComboBox->activated(0);
    const Survey &survey = MD->surveyAt(0);
    // -1 stays if the timer never ran, so a Graphs window that never opened fails the later
    // comparison.
    int redPoints = -1;
    QTimer::singleShot(0, Form3, [&] {
        QCOMPARE(Form3->windowTitle(), QStringLiteral("Graphs"));
        QCOMPARE(Form3->RichEditRedValues->toPlainText(), survey.redValuesText());
        QCOMPARE(Form3->RichEditBlackValues->toPlainText(), survey.blackValuesText());
        redPoints = Form3->Series3->count();
        Form3->Button1->click();
    });
    QTest::mouseClick(Form1->Button3, Qt::LeftButton);
    QCOMPARE(redPoints, 30);
    // Closing Graphs empties the red series again.
    QCOMPARE(Form3->Series3->count(), 0); // cleared on closing
}

void TestBrowsing::getDataStartsSurveyInTheProgramFolder() {
    // The current directory starts elsewhere, so the later check shows that Get data moves it to
    // the program folder.
    QDir::setCurrent(QDir::tempPath());
    QTest::mouseClick(Form1->Button5, Qt::LeftButton);
    // A second click starts Survey again and is not ignored, so two start requests are recorded.
    QTest::mouseClick(Form1->Button5, Qt::LeftButton); // again: started again
    const auto starts = m_kalvo->platform().requestsOf(ScriptedPlatform::Kind::StartProgram);
    QCOMPARE(starts.size(), size_t(2));
    QCOMPARE(starts[0].text, m_kalvo->programFolder() + QStringLiteral("/Data/Survey"));
    QVERIFY(starts[0].arguments.isEmpty());
    QCOMPARE(starts[0].workingFolder, m_kalvo->programFolder());
    QCOMPARE(QFileInfo(QDir::currentPath()).canonicalFilePath(),
             QFileInfo(m_kalvo->programFolder()).canonicalFilePath());
}

// The queued launch error makes the start fail; its text is shown as a critical message under the
// application title, and the main window stays open with its pane unchanged.
void TestBrowsing::getDataFailureIsShownAndProgramGoesOn() {
    m_kalvo->platform().queueLaunchError(QStringLiteral("No such file or directory"));
    QTest::mouseClick(Form1->Button5, Qt::LeftButton);
    const auto boxes = m_kalvo->platform().requestsOf(ScriptedPlatform::Kind::Message);
    QCOMPARE(boxes.size(), size_t(1));
    QCOMPARE(boxes[0].caption, applicationTitle());
    QCOMPARE(boxes[0].text, QStringLiteral("No such file or directory"));
    QCOMPARE(boxes[0].icon, QMessageBox::Critical);
    QVERIFY(Form1->isVisible());
    QCOMPARE(pane(), QStringLiteral("Select a file"));
}

// The About button shows one information box with the program name and version.
void TestBrowsing::aboutBox() {
    QTest::mouseClick(Form1->Button6, Qt::LeftButton);
    const auto boxes = m_kalvo->platform().requestsOf(ScriptedPlatform::Kind::Message);
    QCOMPARE(boxes.size(), size_t(1));
    QCOMPARE(boxes[0].caption, QStringLiteral("About"));
    QCOMPARE(boxes[0].text, QStringLiteral("KALVO - Graphs & Measurements\nVersion: 3.11"));
    QCOMPARE(boxes[0].icon, QMessageBox::Information);
}

// Closing the main window frees the surveys and asks nothing through a message box.
void TestBrowsing::closingFreesTheSurveys() {
    m_kalvo->openDocument(m_kalvo->samplePath());
    QTest::mouseClick(Form1->Button4, Qt::LeftButton);
    QVERIFY(!Form1->isVisible());
    QCOMPARE(MD->surveyCount(), 0);
    QVERIFY(m_kalvo->platform().requestsOf(ScriptedPlatform::Kind::Message).empty());
}

// Each key is passed as an int because the row's column is declared as int.
void TestBrowsing::keysPressAFocusedButton_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Enter") << int(Qt::Key_Enter);
    QTest::newRow("Space") << int(Qt::Key_Space);
}

// Return, Enter and Space on the focused About button each show the About box exactly once.
void TestBrowsing::keysPressAFocusedButton() {
    QFETCH(int, key);
    Form1->activateWindow();
    Form1->Button6->setFocus();
    QTest::keyClick(Form1->Button6, Qt::Key(key));
    const QStringList boxes = m_kalvo->platform().messages();
    QCOMPARE(boxes, QStringList{"KALVO - Graphs & Measurements\nVersion: 3.11"});
}

// Lightness runs from 0 to 255; the dark palette sets text at 235 on 35, a difference of 200, so a
// widget that follows the palette passes the threshold of 150.
void TestBrowsing::contactTextReadableOnADarkDesktop() {
    const DarkDesktop dark;
    // Far apart in lightness: text on its background, wherever the column shows text.
    const auto contrast = [](const QWidget *widget, QPalette::ColorRole text,
                             QPalette::ColorRole background) {
        return std::abs(widget->palette().color(text).lightness() -
                        widget->palette().color(background).lightness());
    };
    // Both contact boxes must show their text far from their own background.
    for (const QTextEdit *box : {Form1->RichEdit2, Form1->RichEdit3})
        QVERIFY2(contrast(box, QPalette::Text, QPalette::Base) > 150,
                 qPrintable(box->objectName()));
    // The survey text pane keeps the desktop's own colours.
    QCOMPARE(Form1->RichEdit1->palette().color(QPalette::Base).lightness(),
             DarkDesktop::kBackgroundGrey);
}

QTEST_MAIN(TestBrowsing)
#include "test_browsing.moc"
