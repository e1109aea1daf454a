#pragma once
// The operators of the tank tests, kept in section "Operators" of the
// preferences file: the names in list order and the operator chosen last.
// Names are kept as typed; they are compared without regard to letter case.

#include <QString>
#include <QStringList>
#include <optional>

struct OperatorList {
    QStringList names;
    int selected = -1; // index into names, -1 when no operator is chosen

    // The chosen name, or an empty text when none is chosen.
    QString selectedName() const;
    // The index of the name matching `name` whole, letter case ignored; -1
    // when none does.
    int indexOf(const QString &name) const;

    bool operator==(const OperatorList &) const = default;
};

// Reads the section: "operatorNb" names (missing ones as empty texts), and
// "lastOperator" selected when it is among them. Nothing when the file does
// not exist.
std::optional<OperatorList> readOperatorList(const QString &preferencesPath);

// Writes the section anew as a whole: "operatorNb", "lastOperator" (the
// selected name, or an empty text), then operator1, operator2, ... Creates the
// file's folder when it is missing. Raises KalvoError when the file cannot be
// written; the file is then as it was.
void writeOperatorList(const OperatorList &list, const QString &preferencesPath);
