// The tank test form's operator list: its names and choice as a plain list,
// loaded from and stored to the preferences file by the settings library.
#include "kalvo/reports/vatroresultsgui.h"

#include "kalvo/settings/dataowner.h"

#include <QComboBox>

OperatorList TForm4::operatorList() const {
    OperatorList list;
    for (int i = 0; i < ComboBoxOperator->count(); ++i)
        list.names.append(ComboBoxOperator->itemText(i));
    list.selected = ComboBoxOperator->currentIndex();
    return list;
}

void TForm4::setOperatorList(const OperatorList &list) {
    ComboBoxOperator->clear();
    ComboBoxOperator->addItems(list.names);
    ComboBoxOperator->setCurrentIndex(list.selected);
}

void saveOperators(TForm4 &form, const QString &preferencesPath) {
    writeOperatorList(form.operatorList(), preferencesPath);
}

void loadOperatorsAndOwner(TForm4 &form, const QString &preferencesPath) {
    const std::optional<OperatorList> stored = readOperatorList(preferencesPath);
    if (!stored)
        return;
    // The stored names join whatever the list holds already.
    OperatorList list = form.operatorList();
    list.names += stored->names;
    list.selected = stored->selected < 0 ? -1 : list.indexOf(stored->selectedName());
    form.setOperatorList(list);
    auto supplier = std::make_unique<DataOwner>();
    supplier->readFromIni(preferencesPath);
    form.setSupplier(std::move(supplier));
}
