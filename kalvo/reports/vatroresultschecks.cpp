// The tank test form's validation: the form checks and the pipe-row checks,
// each stopping at the first refusal with its message, tab and focus.

#include "common/ui/platformservice.h"
#include "kalvo/reports/vatroresultsgui.h"
#include "kalvo/services/windowtranslator.h"
#include "kalvo/settings/dataowner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>

namespace {

bool noSelection(const QComboBox *list) {
    // -1 means nothing is chosen; an empty list is also at -1.
    return list->currentIndex() < 0;
}

bool empty(const QLineEdit *box) {
    // Only empty text refuses; a box holding only spaces counts as filled in.
    return box->text().isEmpty();
}

bool unanswered(const QCheckBox *yes, const QCheckBox *no) {
    return !yes->isChecked() && !no->isChecked();
}

} // namespace

// Always returns false, so a check can return it directly; the tab switches before the message so
// the refused field is visible behind it, and focus moves afterwards.
bool TForm4::refuse(QWidget *tab, int ids, QWidget *focus) {
    PageControl1->setCurrentWidget(tab);
    platform().message(this, QMessageBox::Warning, QString(), m_texts->ids(ids), QMessageBox::Ok);
    if (focus)
        focus->setFocus();
    return false;
}

bool TForm4::checkTankForm() {
    // Every refusal shows the storage description, also for the fields
    // above the tabs.
    struct Check {
        bool failed;
        int ids;
        QWidget *focus;
    };
    // No supplier record, or one without a city, refuses last and with no field to focus, since
    // that city is not a field of this form.
    const bool noSupplierCity = !m_supplier || m_supplier->city.isEmpty();
    // The array order is the checking order and only the first failure is shown; the four customer
    // fields share message 69.
    const Check checks[] = {
        {noSelection(ComboBoxTank), 62, ComboBoxTank},
        {empty(EditProductLvl), 63, EditProductLvl},
        {empty(EditWaterLvl), 64, EditWaterLvl},
        {empty(EditDepressionType), 65, EditDepressionType},
        {unanswered(CheckBoxWaterYes, CheckBoxWaterNo), 66, CheckBoxWaterYes},
        {unanswered(CheckBoxDepressedYes, CheckBoxDepressedNo), 67, CheckBoxDepressedYes},
        {noSelection(ComboBoxOperator), 68, ComboBoxOperator},
        {empty(EditTankowner), 69, EditTankowner},
        {empty(EditAddress), 69, EditAddress},
        {empty(EditZipcode), 69, EditZipcode},
        {empty(EditCity), 69, EditCity},
        {noSelection(ComboBoxNature), 74, ComboBoxNature},
        {noSelection(ComboBoxSituation), 75, ComboBoxSituation},
        {empty(EditCapacite), 76, EditCapacite},
        {noSelection(ComboBoxType), 77, ComboBoxType},
        {unanswered(CheckBoxCleanBeforeYes, CheckBoxCleanBeforeNo), 78, CheckBoxCleanBeforeYes},
        {noSelection(ComboBoxStock), 79, ComboBoxStock},
        {noSelection(ComboBoxResult), 80, ComboBoxResult},
        {empty(EditSignataire), 54, EditSignataire},
        {noSupplierCity, 140, nullptr},
    };
    // Every check was evaluated when the array was built; the loop only picks the first failure.
    for (const Check &check : checks)
        if (check.failed)
            return refuse(TabSheet1, check.ids, check.focus);
    return true;
}

bool TForm4::isPipeRowUsed(int n) const {
    // n is the 1-based row number; the arrays are 0-based.
    const int i = n - 1;
    // A row counts as used when any of its six cells has text, the comment included.
    return !ComboBoxNatureCanal[i]->currentText().isEmpty() ||
           !ComboBoxMat[i]->currentText().isEmpty() || !EditDepart[i]->text().isEmpty() ||
           !EditArrivee[i]->text().isEmpty() || !ComboBoxEtanche[i]->currentText().isEmpty() ||
           !EditDetailComment[i]->text().isEmpty();
}

bool TForm4::checkPipes() {
    bool anyComplete = false;
    for (int n = 1; n <= kPipeRows; ++n) {
        if (!isPipeRowUsed(n))
            continue;
        const int i = n - 1;
        // The comment is not among the required cells: a row with only a comment is used and is
        // refused on its empty type.
        const std::pair<QString, QWidget *> required[] = {
            {ComboBoxNatureCanal[i]->currentText(), ComboBoxNatureCanal[i]},
            {ComboBoxMat[i]->currentText(), ComboBoxMat[i]},
            {EditDepart[i]->text(), EditDepart[i]},
            {EditArrivee[i]->text(), EditArrivee[i]},
            {ComboBoxEtanche[i]->currentText(), ComboBoxEtanche[i]},
        };
        for (const auto &[text, cell] : required)
            if (text.isEmpty())
                return refuse(TabSheet2, 82, cell);
        anyComplete = true;
    }
    // At least one complete row is needed; a table with every row empty is refused with focus on
    // the first row's type.
    if (!anyComplete)
        return refuse(TabSheet2, 81, ComboBoxNatureCanal[0]);
    return true;
}
