/*
 * A dialog for editing Form4's list of operator names. A show requested by the program reloads the
 * list from Form4. Add, or Return in the name box, appends the typed name unless it is already
 * listed, ignoring case, and Delete removes the selected row. Ok writes the list back to Form4 and
 * saves it to the preferences file; Cancel drops the edits.
 */
#include "kalvo/reports/combofill.h"

#include "common/ui/platformservice.h"
#include "kalvo/reports/vatroresultsgui.h"
#include "kalvo/services/application.h"
#include "kalvo/services/windowtranslator.h"
#include "kalvo/settings/preferences.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <memory>

namespace {

constexpr int kOperatorMaxLength = 35;

} // namespace

TForm5::TForm5(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("TForm5"));
    EditOperator = new QLineEdit(this);
    EditOperator->setObjectName(QStringLiteral("EditOperator"));
    EditOperator->setMaxLength(kOperatorMaxLength);
    EditOperator->setAccessibleName(QStringLiteral("Operator name"));
    // Wide enough for the longest name plus three characters of margin: 38 average character
    // widths.
    EditOperator->setMinimumWidth(EditOperator->fontMetrics().averageCharWidth() *
                                  (kOperatorMaxLength + 3));
    ListBox = new QListWidget(this);
    ListBox->setObjectName(QStringLiteral("ListBox"));
    ListBox->setAccessibleName(QStringLiteral("Operators"));
    ListBox->setSortingEnabled(false);
    ButtonAdd = new QPushButton(this);
    ButtonAdd->setObjectName(QStringLiteral("ButtonAdd"));
    ButtonDel = new QPushButton(this);
    ButtonDel->setObjectName(QStringLiteral("ButtonDel"));
    ButtonCancel = new QPushButton(this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    ButtonOk = new QPushButton(this);
    ButtonOk->setObjectName(QStringLiteral("ButtonOk"));
    // No button is auto-default, so Return in the name box reaches only the Add connection below
    // and never presses Ok or Cancel.
    for (QPushButton *button : {ButtonAdd, ButtonDel, ButtonCancel})
        button->setAutoDefault(false);
    ButtonOk->setAutoDefault(false);

    // The name and Add on top, the list with Delete beside it, Cancel and Ok
    // at the bottom right.
    auto *grid = new QGridLayout(this);
    grid->addWidget(EditOperator, 0, 0);
    grid->addWidget(ButtonAdd, 0, 1);
    grid->addWidget(ListBox, 1, 0);
    grid->addWidget(ButtonDel, 1, 1, Qt::AlignTop);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ButtonCancel);
    buttons->addWidget(ButtonOk);
    grid->addLayout(buttons, 2, 0, 1, 2);

    // Wraps a member function into a slot lambda that calls it through runHandler with this
    // dialog.
    const auto handle = [this](void (TForm5::*member)()) {
        return [this, member] { runHandler(this, [this, member] { (this->*member)(); }); };
    };
    connect(ButtonAdd, &QPushButton::clicked, this, handle(&TForm5::ButtonAddClick));
    connect(EditOperator, &QLineEdit::returnPressed, this, handle(&TForm5::ButtonAddClick));
    connect(ButtonDel, &QPushButton::clicked, this, handle(&TForm5::ButtonDelClick));
    connect(ButtonOk, &QPushButton::clicked, this, handle(&TForm5::ButtonOkClick));
    connect(ButtonCancel, &QPushButton::clicked, this, handle(&TForm5::ButtonCancelClick));

    m_texts = new WindowTranslator(this);
    resize(sizeHint().width(), 300);
}

void TForm5::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // A spontaneous show, raised by the window system, skips the reload and so keeps the current
    // edits.
    if (!event->spontaneous())
        runHandler(this, [this] { FormShow(); });
}

void TForm5::FormShow() {
    ListBox->clear();
    if (Form4)
        ListBox->addItems(Form4->operatorList().names);
    EditOperator->setFocus();
}

bool TForm5::isListed(const QString &name) const {
    // Linear and case-insensitive: "Smith" counts as listed when "SMITH" is.
    for (int i = 0; i < ListBox->count(); ++i)
        if (ListBox->item(i)->text().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void TForm5::ButtonAddClick() {
    // An empty box adds a name of a single blank, once.
    const bool wasEmpty = EditOperator->text().isEmpty();
    if (wasEmpty)
        EditOperator->setText(QStringLiteral(" "));
    if (!isListed(EditOperator->text())) {
        // The text is added as typed, leading and trailing blanks included.
        ListBox->addItem(EditOperator->text());
        EditOperator->clear();
        return;
    }
    platform().message(this, QMessageBox::Warning, m_texts->ids(1), m_texts->ids(0),
                       QMessageBox::Ok);
    // A typed duplicate stays in the box for correction.
    if (wasEmpty)
        EditOperator->clear();
}

void TForm5::ButtonDelClick() {
    const int row = ListBox->currentRow();
    // Deletes only when the current row is also selected; takeItem hands over the item, which the
    // unique_ptr deletes.
    if (row >= 0 && ListBox->item(row)->isSelected())
        std::unique_ptr<QListWidgetItem>(ListBox->takeItem(row)).reset();
}

void TForm5::ButtonOkClick() {
    if (Form4) {
        OperatorList operators;
        // Names go back in list order, which is insertion order since sorting is off.
        for (int i = 0; i < ListBox->count(); ++i)
            operators.names.append(ListBox->item(i)->text());
        Form4->setOperatorList(operators); // no operator selected
        enterProgramFolder();
        saveOperators(*Form4, preferencesPath());
    }
    // Accepted even without Form4, in which case nothing is saved.
    accept();
}

void TForm5::ButtonCancelClick() {
    reject();
}
