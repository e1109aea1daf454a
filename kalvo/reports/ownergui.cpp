/*
 * Builds the supplier data window: a form of nine labelled, length-limited edit boxes above Cancel
 * and Ok, each button click running its handler through runHandler. Every showing made by the
 * program rereads the record from the preferences file, signals ownerChanged and fills the boxes
 * from it. Ok copies the boxes back into the record, writes the file, signals again and accepts;
 * Cancel only rejects. The labels and buttons are created without text and are given object names.
 */
#include "kalvo/reports/ownergui.h"

#include "kalvo/services/application.h"
#include "kalvo/services/windowtranslator.h"
#include "kalvo/settings/preferences.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// addRow finds the form through this lookup; the constructor adds only one QFormLayout, so the
// first match is that form.
QFormLayout *formOf(QDialog *dialog) {
    return dialog->findChild<QFormLayout *>();
}

} // namespace

TForm2::TForm2(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("TForm2"));
    auto *outer = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    outer->addLayout(form);

    EditOwner = addRow("LabelOwner", "EditOwner", 35);
    EditAddress = addRow("LabelAddress", "EditAddress", 35);
    EditZipcode = addRow("LabelZipcode", "EditZipcode", 10);
    EditCity = addRow("LabelCity", "EditCity", 25);
    EditCountry = addRow("LabelCountry", "EditCountry", 35);
    EditTel = addRow("LabelTel", "EditTel", 20);
    EditFax = addRow("LabelFax", "EditFax", 20);
    EditEmail = addRow("LabelEmail", "EditEmail", 40);
    EditWebsite = addRow("LabelWebsite", "EditWebsite", 35);

    ButtonCancel = new QPushButton(this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    ButtonOk = new QPushButton(this);
    ButtonOk->setObjectName(QStringLiteral("ButtonOk"));
    ButtonOk->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ButtonCancel);
    buttons->addWidget(ButtonOk);
    outer->addSpacing(8);
    outer->addLayout(buttons);

    connect(ButtonOk, &QPushButton::clicked, this,
            [this] { runHandler(this, [this] { ButtonOkClick(); }); });
    connect(ButtonCancel, &QPushButton::clicked, this,
            [this] { runHandler(this, [this] { ButtonCancelClick(); }); });

    m_texts = new WindowTranslator(this);
    // The record exists from construction on, so owner() and FormShow always have one to work
    // with.
    FormCreate();
    // With a fixed size constraint the window takes its layout's size hint and the user cannot
    // resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

TForm2::~TForm2() = default;

QLineEdit *TForm2::addRow(const char *labelName, const char *editName, int maxLength) {
    auto *label = new QLabel(this);
    label->setObjectName(QLatin1String(labelName));
    // Only the labels get the 16-pixel Tahoma font; the boxes keep the default one.
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(16);
    label->setFont(font);
    auto *edit = new QLineEdit(this);
    edit->setObjectName(QLatin1String(editName));
    edit->setMaxLength(maxLength);
    // Room for the longest text a box takes (40 characters of e-mail address).
    edit->setMinimumWidth(edit->fontMetrics().averageCharWidth() * 42);
    label->setBuddy(edit);
    formOf(this)->addRow(label, edit);
    return edit;
}

void TForm2::FormCreate() {
    m_owner = std::make_unique<DataOwner>();
}

void TForm2::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, e.g. restoring a minimized window; only
    // the program's own showing reloads, so restoring does not discard the user's edits.
    if (!event->spontaneous())
        runHandler(this, [this] { FormShow(); });
}

void TForm2::FormShow() {
    // Reading may first create the owner section from the record's current values and throws when
    // that write fails.
    m_owner->readFromIni(preferencesPath());
    // Listeners are told after the read, so they see the file's values.
    emit ownerChanged();
    EditOwner->setText(m_owner->owner);
    EditAddress->setText(m_owner->address);
    EditZipcode->setText(m_owner->zipCode);
    EditCity->setText(m_owner->city);
    EditCountry->setText(m_owner->country);
    EditTel->setText(m_owner->tel);
    EditFax->setText(m_owner->fax);
    EditEmail->setText(m_owner->email);
    EditWebsite->setText(m_owner->webSite);
}

void TForm2::ButtonOkClick() {
    m_owner->owner = EditOwner->text();
    m_owner->address = EditAddress->text();
    m_owner->zipCode = EditZipcode->text();
    m_owner->city = EditCity->text();
    m_owner->country = EditCountry->text();
    m_owner->tel = EditTel->text();
    m_owner->fax = EditFax->text();
    m_owner->email = EditEmail->text();
    m_owner->webSite = EditWebsite->text();
    // Writing comes before accept: when the write throws, accept is not reached and the window
    // stays open with the edits.
    m_owner->writeToIni(preferencesPath());
    emit ownerChanged();
    accept();
}

void TForm2::ButtonCancelClick() {
    // The record keeps its values, and the next showing refills the boxes from the file, dropping
    // these edits.
    reject();
}
