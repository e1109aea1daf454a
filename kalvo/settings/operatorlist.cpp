/*
 * Reads and writes an OperatorList as section "Operators": a count, the last chosen name, and
 * numbered keys from operator1.
 */
#include "kalvo/settings/operatorlist.h"

#include "common/inifile.h"
#include "kalvo/settings/settingslog.h"

#include <QFileInfo>
#include <algorithm>

namespace {

const QString kSection = QStringLiteral("Operators");
// A damaged count must not make the list grow for ever.
constexpr int kMostOperators = 1000;

QString operatorKey(int number) {
    return QStringLiteral("operator%1").arg(number);
}

} // namespace

QString OperatorList::selectedName() const {
    // Any index out of range, -1 included, gives an empty text.
    return selected >= 0 && selected < names.size() ? names.at(selected) : QString();
}

int OperatorList::indexOf(const QString &name) const {
    // The first match wins, so "anna" finds "Anna".
    for (int i = 0; i < names.size(); ++i)
        if (names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

std::optional<OperatorList> readOperatorList(const QString &preferencesPath) {
    if (!QFileInfo::exists(preferencesPath))
        return std::nullopt;
    const IniFile file(preferencesPath);
    OperatorList list;
    // A count that is not a number reads as 0 and a negative one gives no names. A large count is
    // capped at kMostOperators.
    const int count = file.readString(kSection, QStringLiteral("operatorNb")).trimmed().toInt();
    for (int i = 1; i <= std::min(count, kMostOperators); ++i)
        list.names.append(file.readString(kSection, operatorKey(i)));
    // The selection is stored by name and found again with case ignored. A name no longer in the
    // list gives -1.
    list.selected = list.indexOf(file.readString(kSection, QStringLiteral("lastOperator")));
    return list;
}

void writeOperatorList(const OperatorList &list, const QString &preferencesPath) {
    IniFile file(preferencesPath);
    // Removing the section first drops old keys past the new count: going from 5 names to 3 leaves
    // no operator4.
    file.removeSection(kSection);
    file.writeString(kSection, QStringLiteral("operatorNb"), QString::number(list.names.size()));
    file.writeString(kSection, QStringLiteral("lastOperator"), list.selectedName());
    for (int i = 1; i <= list.names.size(); ++i)
        file.writeString(kSection, operatorKey(i), list.names.at(i - 1));
    // save() creates the Preferences folder when it is missing.
    saveSettings(file, preferencesPath, kSection);
}
