// The tank test form: its twenty checks in order (message, active tab,
// focus), the pipe-row checks, the yes/no pairs, the comment limit, the pipes
// tab following the tank selection, and what the form hands to the report.
#include "reportuifixture.h"

#include "kalvo/graphs/graphsgui.h"
#include "kalvo/mainwindow/menu.h"
#include "kalvo/reports/vatroresultsgui.h"
#include "kalvo/services/forms.h"
#include "kalvo/settings/dataowner.h"

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <functional>

using namespace reportui;
using Change = std::function<void(TForm4 &)>;
// Change is one edit applied to a filled form in a data row. The metatype declarations let QTest
// data columns carry std::function values, both Change and the checkbox toggles used further down.
Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(std::function<void(QCheckBox *)>)

class TestTankForm : public QObject {
    Q_OBJECT
private slots:
    // Each test gets a new fixture and a new TForm4 whose parent is Form3; the form is stored in
    // the global Form4. The platform record is cleared only after the window is exposed, so
    // messages raised while showing the form do not count against a test.
    void init();
    void cleanup();
    void formChecks_data();
    void formChecks();
    void completeFormPasses_data();
    void completeFormPasses();
    void pipeChecks_data();
    void pipeChecks();
    void yesNoPairsStayExclusive();
    void yesNoPairsStayExclusiveWhateverChecksABox_data();
    void yesNoPairsStayExclusiveWhateverChecksABox();
    void answerBoxesNameTheirQuestion();
    void commentKeepsFiveLines();
    void pipesTabFollowsTankSelection();
    void showingLoadsOperatorsAndSupplier();
    void closingDeletesGraphPictures();
    void valuesAreWhatTheControlsShow();

private:
    // Owns everything the form depends on; resetting it in cleanup is what takes the form down.
    std::unique_ptr<ReportFixture> m_kalvo;
    // Does not own the form; it is the same object as the global Form4.
    TForm4 *m_form = nullptr;
};

void TestTankForm::init() {
    m_kalvo = std::make_unique<ReportFixture>();
    Form4 = new TForm4(Form3);
    m_form = Form4;
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
    m_kalvo->platform().clear();
}

// Destroying the fixture has to destroy the form and reset the global Form4 to null. Otherwise the
// next init would find a stale form.
void TestTankForm::cleanup() {
    m_kalvo.reset();
    QVERIFY(!Form4); // owned by the graphs window
}

// Each row breaks one field of an otherwise valid form and gives the expected message and the
// objectName of the control that must get focus. The helpers take pointers to members, so a row
// names only the control. unselect sets index -1 (no item), blank empties an edit, and unanswer
// unchecks both boxes of a yes/no pair. For pairs, focus is expected on the Yes box.
void TestTankForm::formChecks_data() {
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    const auto unselect = [](QComboBox *TForm4::*list) {
        return Change([list](TForm4 &form) { (form.*list)->setCurrentIndex(-1); });
    };
    const auto blank = [](QLineEdit *TForm4::*box) {
        return Change([box](TForm4 &form) { (form.*box)->clear(); });
    };
    const auto unanswer = [](QCheckBox *TForm4::*yes, QCheckBox *TForm4::*no) {
        return Change([yes, no](TForm4 &form) {
            (form.*yes)->setChecked(false);
            (form.*no)->setChecked(false);
        });
    };
    // Checks 8 to 11 share this message, but each one moves focus to its own field.
    const QString owner = QStringLiteral("You must fill tank owner coordinates.");
    QTest::newRow("1 tank") << unselect(&TForm4::ComboBoxTank)
                            << "You must select which type of the installation is concerned by "
                               "this test."
                            << "ComboBoxTank";
    QTest::newRow("2 product level")
        << blank(&TForm4::EditProductLvl) << "You must fill the capacity of product used."
        << "EditProductLvl";
    QTest::newRow("3 water level")
        << blank(&TForm4::EditWaterLvl) << "You must fill the capacity of water used."
        << "EditWaterLvl";
    QTest::newRow("4 depression") << blank(&TForm4::EditDepressionType)
                                  << "You must fill the depression pressure used."
                                  << "EditDepressionType";
    QTest::newRow("5 water increase")
        << unanswer(&TForm4::CheckBoxWaterYes, &TForm4::CheckBoxWaterNo)
        << "You must specify if the capacity of water has increased after the control."
        << "CheckBoxWaterYes";
    QTest::newRow("6 vacuum drop")
        << unanswer(&TForm4::CheckBoxDepressedYes, &TForm4::CheckBoxDepressedNo)
        << "You must specify if the depression get down during the control."
        << "CheckBoxDepressedYes";
    QTest::newRow("7 operator") << unselect(&TForm4::ComboBoxOperator)
                                << "You must select an operator"
                                << "ComboBoxOperator";
    QTest::newRow("8 tank owner") << blank(&TForm4::EditTankowner) << owner << "EditTankowner";
    QTest::newRow("9 address") << blank(&TForm4::EditAddress) << owner << "EditAddress";
    QTest::newRow("10 zipcode") << blank(&TForm4::EditZipcode) << owner << "EditZipcode";
    QTest::newRow("11 city") << blank(&TForm4::EditCity) << owner << "EditCity";
    QTest::newRow("12 kind") << unselect(&TForm4::ComboBoxNature)
                             << "You must select the kind of storage."
                             << "ComboBoxNature";
    QTest::newRow("13 location") << unselect(&TForm4::ComboBoxSituation)
                                 << "You must select the location of the tank."
                                 << "ComboBoxSituation";
    QTest::newRow("14 capacity") << blank(&TForm4::EditCapacite)
                                 << "You must fill the tank capacity."
                                 << "EditCapacite";
    QTest::newRow("15 material") << unselect(&TForm4::ComboBoxType)
                                 << "You must select the tank material."
                                 << "ComboBoxType";
    QTest::newRow("16 cleaned")
        << unanswer(&TForm4::CheckBoxCleanBeforeYes, &TForm4::CheckBoxCleanBeforeNo)
        << "You must specify if the tank or compartment has been cleaned before the control."
        << "CheckBoxCleanBeforeYes";
    QTest::newRow("17 product") << unselect(&TForm4::ComboBoxStock)
                                << "You must select the sotred product."
                                << "ComboBoxStock";
    QTest::newRow("18 result") << unselect(&TForm4::ComboBoxResult)
                               << "You must specify if the tank is tight or not."
                               << "ComboBoxResult";
    QTest::newRow("19 signatory") << blank(&TForm4::EditSignataire)
                                  << "You must specify the signatory's name."
                                  << "EditSignataire";
    // The focus stays where it was (on the country box here).
    QTest::newRow("20 supplier city")
        << Change([](TForm4 &form) { form.setSupplier(std::make_unique<DataOwner>()); })
        << "You must specify service supplier coordinates."
        << "EditCountry";
    QTest::newRow("20 no supplier record")
        << Change([](TForm4 &form) { form.setSupplier(nullptr); })
        << "You must specify service supplier coordinates."
        << "EditCountry";
    // Only the first failure is reported.
    QTest::newRow("2 before 8") << Change([](TForm4 &form) {
        form.EditTankowner->clear();
        form.EditProductLvl->clear();
    }) << "You must fill the capacity of product used."
                                << "EditProductLvl";
}

// The form is filled with tank index 2, the same call valuesAreWhatTheControlsShow reads back as
// tankIndex 2. Before the check, the test selects tab 1 and focuses EditCountry. That way it can
// see a failure bring TabSheet1 forward and move focus away, except for check 20.
void TestTankForm::formChecks() {
    QFETCH(Change, change);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    fillValidForm(*m_form, 2);
    change(*m_form);
    m_form->PageControl1->setCurrentIndex(1);
    m_form->EditCountry->setFocus();
    QVERIFY(!m_form->checkTankForm());
    QCOMPARE(m_kalvo->platform().messages(), QStringList{message});
    // The message request must have an empty caption and offer only an Ok button.
    const auto request = m_kalvo->platform().requests().front();
    QCOMPARE(request.caption, QString());
    QCOMPARE(request.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(m_form->PageControl1->currentWidget(), m_form->TabSheet1);
    QCOMPARE(m_form->focusWidget()->objectName(), focus);
}

// None of these rows may trip a check. Optional fields can be empty. A signatory of one space
// counts as filled. Clicking Water Yes swaps the answer from No to Yes, and that still satisfies
// check 5.
void TestTankForm::completeFormPasses_data() {
    QTest::addColumn<Change>("change");
    QTest::newRow("everything") << Change([](TForm4 &) {});
    QTest::newRow("optional fields empty") << Change([](TForm4 &form) {
        form.EditCountry->clear();
        form.EditImplant->clear();
        form.EditRepere->clear();
        form.EditMainComment->clear();
    });
    QTest::newRow("a blank signatory")
        << Change([](TForm4 &form) { form.EditSignataire->setText(QStringLiteral(" ")); });
    QTest::newRow("yes answers") << Change([](TForm4 &form) { form.CheckBoxWaterYes->click(); });
}

void TestTankForm::completeFormPasses() {
    QFETCH(Change, change);
    // The default fill passes every check before the row's change is applied.
    fillValidForm(*m_form);
    change(*m_form);
    QVERIFY(m_form->checkTankForm());
    QVERIFY(m_kalvo->platform().messages().isEmpty());
}

// complete fills the five required fields of 0-based row i with non-empty choices. Expected focus
// names use the 1-based row number: row index 4 gives ComboBoxNatureCanal5.
void TestTankForm::pipeChecks_data() {
    QTest::addColumn<Change>("rows");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    const auto complete = [](TForm4 &form, int i) {
        form.ComboBoxNatureCanal[i]->setCurrentIndex(2);
        form.ComboBoxMat[i]->setCurrentIndex(3);
        form.EditDepart[i]->setText(QStringLiteral("A"));
        form.EditArrivee[i]->setText(QStringLiteral("B"));
        form.ComboBoxEtanche[i]->setCurrentIndex(2);
    };
    const QString incomplete = QStringLiteral("A piping description is un-complete.");
    // With every row empty, checkPipes asks for at least one row and focuses the first row's type
    // list.
    QTest::newRow("no row") << Change([](TForm4 &) {}) << false
                            << "You must fill at least one piping description."
                            << "ComboBoxNatureCanal1";
    // A single complete row is enough even when it is not the first one.
    QTest::newRow("row 3 only") << Change([complete](TForm4 &form) { complete(form, 2); }) << true
                                << ""
                                << "";
    // A detail comment alone marks row index 4 as used. The row is then incomplete, and focus goes
    // to its first required field.
    QTest::newRow("comment only") << Change([](TForm4 &form) {
        form.EditDetailComment[4]->setText(QStringLiteral("checked"));
    }) << false << incomplete << "ComboBoxNatureCanal5";
    // One space in the start field of row index 0 makes the row used, so its four empty fields
    // fail it.
    QTest::newRow("a blank counts")
        << Change([](TForm4 &form) { form.EditDepart[0]->setText(QStringLiteral(" ")); }) << false
        << incomplete << "ComboBoxNatureCanal1";
    // Item 0 of the material list is the empty item, so it counts as missing, just like index -1.
    // Row index 1 therefore focuses ComboBoxMat2.
    QTest::newRow("material missing") << Change([complete](TForm4 &form) {
        complete(form, 1);
        form.ComboBoxMat[1]->setCurrentIndex(0); // the empty item
    }) << false << incomplete << "ComboBoxMat2";
    QTest::newRow("to missing") << Change([complete](TForm4 &form) {
        complete(form, 0);
        form.EditArrivee[0]->clear();
    }) << false << incomplete << "EditArrivee1";
    // This is row index 9, the row named with suffix 10. A tight list with no selection fails that
    // row.
    QTest::newRow("tight missing") << Change([complete](TForm4 &form) {
        complete(form, 9);
        form.ComboBoxEtanche[9]->setCurrentIndex(-1);
    }) << false << incomplete << "ComboBoxEtanche10";
    // Row index 0 is complete, and rows 3 and 6 are only partly filled. The lower index is
    // reported: row 3 gives suffix 4.
    QTest::newRow("first of two incomplete rows") << Change([complete](TForm4 &form) {
        complete(form, 0);
        form.EditDepart[3]->setText(QStringLiteral("X"));
        form.EditArrivee[6]->setText(QStringLiteral("Y"));
    }) << false << incomplete << "ComboBoxNatureCanal4";
    // Going back to the empty type item leaves row index 1 unused, so row index 0 alone is
    // accepted.
    QTest::newRow("row emptied again") << Change([complete](TForm4 &form) {
        complete(form, 0);
        form.ComboBoxNatureCanal[1]->setCurrentIndex(1);
        form.ComboBoxNatureCanal[1]->setCurrentIndex(0);
    }) << true << ""
                                       << "";
}

// The form is filled with tank index 1, which pipesTabFollowsTankSelection shows makes the pipes
// tab visible. The five required fields of every row are then cleared, so each data row starts
// with no row used. Tab 0 is selected first, so a failure must bring TabSheet2 forward.
void TestTankForm::pipeChecks() {
    QFETCH(Change, rows);
    QFETCH(bool, accepted);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    fillValidForm(*m_form, 1);
    for (int i = 0; i < TForm4::kPipeRows; ++i) {
        m_form->ComboBoxNatureCanal[i]->setCurrentIndex(-1);
        m_form->ComboBoxMat[i]->setCurrentIndex(-1);
        m_form->EditDepart[i]->clear();
        m_form->EditArrivee[i]->clear();
        m_form->ComboBoxEtanche[i]->setCurrentIndex(-1);
    }
    rows(*m_form);
    m_form->PageControl1->setCurrentIndex(0);
    QCOMPARE(m_form->checkPipes(), accepted);
    if (accepted) {
        QVERIFY(m_kalvo->platform().messages().isEmpty());
        return;
    }
    QCOMPARE(m_kalvo->platform().messages(), QStringList{message});
    QCOMPARE(m_form->PageControl1->currentWidget(), m_form->TabSheet2);
    QCOMPARE(m_form->focusWidget()->objectName(), focus);
}

// Mouse clicks on the three pairs. Checking one box clears its partner, and clicking the checked
// box clears the pair. Each loop pass ends with Yes checked.
void TestTankForm::yesNoPairsStayExclusive() {
    const std::pair<QCheckBox *, QCheckBox *> pairs[] = {
        {m_form->CheckBoxWaterYes, m_form->CheckBoxWaterNo},
        {m_form->CheckBoxDepressedYes, m_form->CheckBoxDepressedNo},
        {m_form->CheckBoxCleanBeforeYes, m_form->CheckBoxCleanBeforeNo},
    };
    for (auto [yes, no] : pairs) {
        yes->click();
        QVERIFY(yes->isChecked() && !no->isChecked());
        no->click();
        QVERIFY(!yes->isChecked() && no->isChecked());
        no->click(); // unchecking leaves the pair unanswered
        QVERIFY(!yes->isChecked() && !no->isChecked());
        yes->click();
        QVERIFY(yes->isChecked() && !no->isChecked());
    }
}

using Toggle = std::function<void(QCheckBox *)>;

// Exclusivity must hold however a box changes: setChecked from code, the accessibility toggle
// action, or the space bar on a focused box. So it cannot depend on mouse clicks alone.
void TestTankForm::yesNoPairsStayExclusiveWhateverChecksABox_data() {
    QTest::addColumn<Toggle>("toggle");
    QTest::newRow("program") << Toggle([](QCheckBox *box) { box->setChecked(!box->isChecked()); });
    QTest::newRow("accessibility toggle") << Toggle([](QCheckBox *box) {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(box);
        QVERIFY(accessible && accessible->actionInterface());
        accessible->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    });
    QTest::newRow("space bar") << Toggle([](QCheckBox *box) {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Space);
    });
}

// The same sequence as yesNoPairsStayExclusive, driven by the row's toggle, so each pair ends
// unanswered.
void TestTankForm::yesNoPairsStayExclusiveWhateverChecksABox() {
    QFETCH(Toggle, toggle);
    const std::pair<QCheckBox *, QCheckBox *> pairs[] = {
        {m_form->CheckBoxWaterYes, m_form->CheckBoxWaterNo},
        {m_form->CheckBoxDepressedYes, m_form->CheckBoxDepressedNo},
        {m_form->CheckBoxCleanBeforeYes, m_form->CheckBoxCleanBeforeNo},
    };
    for (auto [yes, no] : pairs) {
        toggle(yes);
        QVERIFY(yes->isChecked() && !no->isChecked());
        toggle(no);
        QVERIFY(!yes->isChecked() && no->isChecked());
        toggle(yes);
        QVERIFY(yes->isChecked() && !no->isChecked());
        toggle(yes); // unchecking leaves the pair unanswered
        QVERIFY(!yes->isChecked() && !no->isChecked());
    }
    // What the report reads agrees with what the form shows.
    toggle(m_form->CheckBoxWaterNo);
    QVERIFY(!m_form->formValues().waterYes);
}

// The accessible name joins the question and the answer. Triggering the French menu action in the
// main window must retranslate those names while the form stays open.
void TestTankForm::answerBoxesNameTheirQuestion() {
    const auto names = [this] {
        QStringList list;
        for (QCheckBox *box : {m_form->CheckBoxWaterYes, m_form->CheckBoxWaterNo,
                               m_form->CheckBoxDepressedYes, m_form->CheckBoxCleanBeforeNo})
            list.append(QAccessible::queryAccessibleInterface(box)->text(QAccessible::Name));
        return list;
    };
    QCOMPARE(names(), (QStringList{"Water level increase after the control: Yes",
                                   "Water level increase after the control: No",
                                   "Vacuum drop During Test: Yes",
                                   "Tank or compartment Cleaned before test: No"}));
    Form1->French1->trigger();
    QCOMPARE(names().front(), QStringLiteral("Hausse du niveau d'eau après le contrôle: Oui"));
}

// Input is typed with key events. A Return on the fifth line is ignored, and further typing goes
// on at the end of line five. Text set from code is limited too: 300 characters come back as 285.
void TestTankForm::commentKeepsFiveLines() {
    QTextEdit *comment = m_form->EditMainComment;
    comment->setFocus();
    QTest::keyClicks(comment, QStringLiteral("one"));
    for (const char *line : {"two", "three", "four", "five"}) {
        QTest::keyClick(comment, Qt::Key_Return);
        QTest::keyClicks(comment, QLatin1String(line));
    }
    QTest::keyClick(comment, Qt::Key_Return); // a sixth line
    QCOMPARE(comment->toPlainText(), QStringLiteral("one\ntwo\nthree\nfour\nfive"));
    QTest::keyClicks(comment, QStringLiteral("!"));
    QCOMPARE(comment->toPlainText(), QStringLiteral("one\ntwo\nthree\nfour\nfive!"));
    comment->setPlainText(QString(300, QLatin1Char('x')));
    QCOMPARE(comment->toPlainText().size(), 285);
}

// Tab 1 is the pipes tab, which starts hidden. Tank index 1 shows and enables it; index 0 hides
// and disables it.
void TestTankForm::pipesTabFollowsTankSelection() {
    QTabWidget *tabs = m_form->PageControl1;
    QVERIFY(!tabs->isTabVisible(1));
    QCOMPARE(tabs->currentIndex(), 0);
    m_form->ComboBoxTank->setCurrentIndex(1);
    QVERIFY(tabs->isTabVisible(1) && tabs->isTabEnabled(1));
    m_form->ComboBoxTank->setCurrentIndex(0);
    QVERIFY(!tabs->isTabVisible(1) && !tabs->isTabEnabled(1));
    m_form->ComboBoxTank->setCurrentIndex(2);
    // Shown again (Previous): the tab follows the kept selection.
    m_form->hide();
    m_form->show();
    QVERIFY(tabs->isTabVisible(1));
}

// After show, the operator list holds the fixture's two operators with the first one selected, the
// supplier record is loaded, and focus is on ButtonOk. The tank list starts unselected (-1), so
// check 1 fails until a tank is picked.
void TestTankForm::showingLoadsOperatorsAndSupplier() {
    QCOMPARE(m_form->ComboBoxOperator->count(), 2);
    QCOMPARE(m_form->ComboBoxOperator->currentText(), QStringLiteral("Jens Holm"));
    QVERIFY(m_form->supplier());
    QCOMPARE(m_form->supplier()->city, QStringLiteral("Aarhus"));
    QCOMPARE(m_form->focusWidget(), m_form->ButtonOk);
    // Item lists from the translation table, the pipe lists with their empty item.
    QCOMPARE(m_form->ComboBoxTank->count(), 3);
    // The stored-product list has at least eleven items; index 10 is Other.
    QCOMPARE(m_form->ComboBoxStock->itemText(10), QStringLiteral("Other"));
    QCOMPARE(m_form->ComboBoxNature->itemText(1), QStringLiteral(" Compartment"));
    QCOMPARE(m_form->ComboBoxEtanche[9]->itemText(0), QString());
    QCOMPARE(m_form->ComboBoxMat[9]->itemText(3), QStringLiteral("HD PE"));
    QCOMPARE(m_form->windowTitle(), QStringLiteral("Vatro report"));
    QCOMPARE(m_form->ComboBoxTank->currentIndex(), -1);
}

// Two empty picture files are created in the fixture's picture folder. Cancel must hide the form
// and delete both files.
void TestTankForm::closingDeletesGraphPictures() {
    for (const char *name : {"graphRedSensor.bmp", "graphBlackSensor.bmp"}) {
        QFile file(m_kalvo->picture(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    m_form->ButtonCancel->click();
    QVERIFY(!m_form->isVisible());
    QVERIFY(!QFile::exists(m_kalvo->picture("graphRedSensor.bmp")));
    QVERIFY(!QFile::exists(m_kalvo->picture("graphBlackSensor.bmp")));
}

// formValues reports item texts, not indices, for the lists. It also sets pipesFlag to 1 for tank
// index 2.
void TestTankForm::valuesAreWhatTheControlsShow() {
    fillValidForm(*m_form, 2);
    m_form->EditMainComment->setPlainText(QStringLiteral("line 1\nline 2"));
    m_form->EditDetailComment[3]->setText(QStringLiteral("only a comment"));
    const TankTestFormValues values = m_form->formValues();
    QCOMPARE(values.tankIndex, 2);
    QCOMPARE(values.pipesFlag(), 1);
    QCOMPARE(values.tank, QStringLiteral("Of a tank or a compartment and its associated piping"));
    QCOMPARE(values.operatorName, QStringLiteral("Jens Holm"));
    QCOMPARE(values.situation, QStringLiteral("Concrete proof room"));
    QCOMPARE(values.stock, QStringLiteral("Heating oil"));
    QVERIFY(!values.waterYes && values.depressedYes && !values.cleanBeforeYes);
    QCOMPARE(values.mainComment, QStringLiteral("line 1\nline 2"));
    // Row 0 comes from fillValidForm. Row 1 was left empty, so its type is an empty string.
    QCOMPARE(values.pipes[0].type, QStringLiteral("Filling pipe"));
    QCOMPARE(values.pipes[0].tight, QStringLiteral("Yes"));
    QCOMPARE(values.pipes[1].type, QString());
    // pipes[] is 0-based but isPipeRowUsed takes the 1-based row number. Row index 3, which has
    // only a comment, is used and is row 4; row index 1 is row 2 and is unused.
    QVERIFY(values.pipes[3].isUsed() && m_form->isPipeRowUsed(4));
    QVERIFY(!m_form->isPipeRowUsed(2));
}

QTEST_MAIN(TestTankForm)
#include "test_tankform.moc"
