/*
 * Keeps the tank test form's operator list in the preferences file's Operators section and
 * restores it, together with the supplier record, when the form shows. saveOperators rewrites the
 * whole section: the count, the selected name, then one key per name in list order.
 * loadOperatorsAndOwner appends the stored names to the form's operator list, selects the saved
 * name and then gives the form a supplier record freshly read from the same file.
 */
#include "kalvo/reports/operators.h"

#include "common/inifile.h"
#include "kalvo/reports/owner.h"
#include "kalvo/reports/vatroresultsgui.h"
#include "kalvo/services/kalvoerror.h"

#include <QComboBox>
#include <QFileInfo>
#include <algorithm>

namespace {

const QString kSection = QStringLiteral("Operators");
// A damaged count must not make the form append names for ever.
constexpr int kMostOperators = 1000;

QString operatorKey(int number) {
    return QStringLiteral("operator%1").arg(number);
}

} // namespace

void saveOperators(TForm4 &form, const QString &preferencesPath) {
    const QComboBox &list = *form.ComboBoxOperator;
    IniFile file(preferencesPath);
    // Removing the section first drops the keys of a longer earlier list, e.g. operator5 would
    // otherwise stay behind after the list shrank from five names to three.
    file.removeSection(kSection);
    file.writeString(kSection, QStringLiteral("operatorNb"), QString::number(list.count()));
    // With nothing selected an empty name is written, so the next load matches no item and leaves
    // the list unselected.
    file.writeString(kSection, QStringLiteral("lastOperator"),
                     list.currentIndex() >= 0 ? list.currentText() : QString());
    // Keys are 1-based: list item 0 is stored as operator1.
    for (int i = 1; i <= list.count(); ++i)
        file.writeString(kSection, operatorKey(i), list.itemText(i - 1));
    // save() creates the Preferences folder when it is missing.
    if (!file.save())
        throw unableToWrite(preferencesPath, file.reason());
}

void loadOperatorsAndOwner(TForm4 &form, const QString &preferencesPath) {
    // Without a file the list is left as it is and no supplier record is set.
    if (!QFileInfo::exists(preferencesPath))
        return;
    QComboBox &list = *form.ComboBoxOperator;
    {
        const IniFile file(preferencesPath);
        // A missing or non-numeric count reads as 0, so no names are added; a negative count adds
        // none either.
        const int count = file.readString(kSection, QStringLiteral("operatorNb")).trimmed().toInt();
        for (int i = 1; i <= std::min(count, kMostOperators); ++i)
            list.addItem(file.readString(kSection, operatorKey(i)));
        const QString last = file.readString(kSection, QStringLiteral("lastOperator"));
        // The first item matching the saved name without regard to case wins; -1 (no selection)
        // when none matches.
        int selected = -1;
        for (int i = 0; i < list.count() && selected < 0; ++i)
            if (list.itemText(i).compare(last, Qt::CaseInsensitive) == 0)
                selected = i;
        list.setCurrentIndex(selected);
    }
    auto supplier = std::make_unique<DataOwner>();
    supplier->readFromIni(preferencesPath);
    form.setSupplier(std::move(supplier));
}
