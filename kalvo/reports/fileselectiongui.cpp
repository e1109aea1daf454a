/*
 * The last dialog of the report flow: it collects the output PDF path, a logo and a signature
 * picture. On Ok it asks Form4 to create the simple or the detailed report, depending on
 * simpleReport. The paths change only through browse buttons; the logo path is kept in the
 * preferences file, the PDF path is reset on each showing and the signature path lasts for the
 * run. Ending the flow goes through FormClose, which m_flowEnded limits to once per showing, while
 * Previous sets m_leavingByPrevious so done() skips it and Form4 stays open.
 */
#include "kalvo/reports/fileselectiongui.h"

#include "common/inifile.h"
#include "common/programpaths.h"
#include "common/ui/platformservice.h"
#include "kalvo/reports/vatroresultsgui.h"
#include "kalvo/services/application.h"
#include "kalvo/services/forms.h"
#include "kalvo/services/windowtranslator.h"
#include "kalvo/settings/preferences.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// Section and key of the logo path in the preferences file.
const QString kSection = QStringLiteral("VatroResults");
const QString kLogoKey = QStringLiteral("logo");
// The toolkit's filters; the names are matched without regard to case.
const QString kPdfFilter = QStringLiteral("PDF files (*.pdf *.PDF)");
// The logo and the signature both accept only BMP files.
const QString kLogoFilter = QStringLiteral("BMP files (*.bmp *.BMP)");
const QString kSignatureFilter = QStringLiteral("Picture files (*.bmp *.BMP)");

} // namespace

TForm6::TForm6(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("TForm6"));
    auto *outer = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    outer->addLayout(grid);
    // Each row returns its edit box and hands its browse button back through the last argument.
    EditPDF = addPathRow(grid, 0, "Label8", "EditPDF", "ButtonPath", &ButtonPath);
    EditLogo = addPathRow(grid, 1, "Label9", "EditLogo", "ButtonLogo", &ButtonLogo);
    EditSignature =
        addPathRow(grid, 2, "Label1", "EditSignature", "ButtonSignature", &ButtonSignature);
    ButtonPath->setAccessibleName(QStringLiteral("Choose the PDF file"));
    ButtonLogo->setAccessibleName(QStringLiteral("Choose the logo"));
    ButtonSignature->setAccessibleName(QStringLiteral("Choose the signature"));

    BtnPrevious = new QPushButton(this);
    BtnPrevious->setObjectName(QStringLiteral("BtnPrevious"));
    BtnCancel = new QPushButton(this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    BtnOk = new QPushButton(this);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    // Ok is the default button, pressed by Return unless another auto-default button has focus;
    // the browse buttons are not auto-default.
    BtnOk->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnPrevious);
    buttons->addWidget(BtnCancel);
    buttons->addWidget(BtnOk);
    outer->addSpacing(6);
    outer->addLayout(buttons);

    const auto handle = [this](void (TForm6::*member)()) {
        return [this, member] { runHandler(this, [this, member] { (this->*member)(); }); };
    };
    connect(ButtonPath, &QPushButton::clicked, this, handle(&TForm6::ButtonPathClick));
    connect(ButtonLogo, &QPushButton::clicked, this, handle(&TForm6::ButtonLogoClick));
    connect(ButtonSignature, &QPushButton::clicked, this, handle(&TForm6::ButtonSignatureClick));
    connect(BtnOk, &QPushButton::clicked, this, handle(&TForm6::BtnOkClick));
    connect(BtnCancel, &QPushButton::clicked, this, handle(&TForm6::BtnCancelClick));
    connect(BtnPrevious, &QPushButton::clicked, this, handle(&TForm6::BtnPreviousClick));

    m_texts = new WindowTranslator(this);
    // The dialog takes the layout's size and cannot be resized.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

QLineEdit *TForm6::addPathRow(QGridLayout *grid, int row, const char *labelName,
                              const char *editName, const char *buttonName, QPushButton **button) {
    auto *label = new QLabel(this);
    label->setObjectName(QLatin1String(labelName));
    auto *box = new QLineEdit(this);
    box->setObjectName(QLatin1String(editName));
    // Changed only through the browse button; the tab key passes it by.
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::ClickFocus);
    // Room for about 72 average characters of path.
    box->setMinimumWidth(box->fontMetrics().averageCharWidth() * 72);
    connect(box, &QLineEdit::textChanged, box, [box](const QString &text) {
        // The whole path as tool tip; the box shows its end, the file name.
        box->setToolTip(text);
        box->setCursorPosition(int(text.size()));
    });
    // A mnemonic in the label's text moves focus to the box.
    label->setBuddy(box);
    auto *browse = new QPushButton(this);
    browse->setObjectName(QLatin1String(buttonName));
    QFont bold = browse->font();
    bold.setBold(true);
    browse->setFont(bold);
    browse->setAutoDefault(false);
    // Just wide enough for ". . ." plus 24 pixels of padding.
    browse->setFixedWidth(browse->fontMetrics().horizontalAdvance(QStringLiteral(". . .")) + 24);
    grid->addWidget(label, row, 0);
    grid->addWidget(box, row, 1);
    grid->addWidget(browse, row, 2);
    *button = browse;
    return box;
}

void TForm6::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        runHandler(this, [this] { FormShow(); });
}

void TForm6::FormShow() {
    // Reset on each showing so a new flow can end once again and a past Previous no longer
    // applies.
    m_flowEnded = false;
    m_leavingByPrevious = false;
    // Without a preferences file the logo box keeps its previous text.
    loadLogoPath(preferencesPath());
    // The program folder when portable, the user's documents when installed.
    EditPDF->setText(QDir::toNativeSeparators(programPaths().reportFolder) +
                     QStringLiteral("/Report.pdf"));
    // EditSignature keeps its text from the last showing: for the run only.
    BtnOk->setFocus();
}

void TForm6::loadLogoPath(const QString &preferencesPath) {
    if (QFileInfo::exists(preferencesPath))
        EditLogo->setText(IniFile::readValue(preferencesPath, kSection, kLogoKey));
}

void TForm6::saveLogoPath(const QString &preferencesPath) {
    writePreference(preferencesPath, kSection, kLogoKey, EditLogo->text());
}

// One file dialog for all three boxes: save picks the save dialog and the remembered PDF name,
// otherwise the open dialog and the picture name shared by logo and signature. An empty result
// means the dialog was cancelled, and nothing changes.
void TForm6::choose(QLineEdit *box, bool save, const QString &filter, int titleIds) {
    FileDialogRequest request;
    request.caption = m_texts->ids(titleIds);
    request.folder = QDir::currentPath();
    request.filter = filter;
    request.fileName = save ? m_lastPdfName : m_lastPictureName;
    request.defaultSuffix = save ? QStringLiteral("pdf") : QStringLiteral("bmp");
    request.confirmOverwrite = true;
    const QString chosen =
        save ? platform().saveFileName(this, request) : platform().openFileName(this, request);
    if (chosen.isEmpty())
        return;
    (save ? m_lastPdfName : m_lastPictureName) = QFileInfo(chosen).fileName();
    box->setText(QDir::toNativeSeparators(QFileInfo(chosen).absoluteFilePath()));
    // The program's relative paths stay where they were.
    QDir::setCurrent(request.folder);
}

void TForm6::ButtonPathClick() {
    // Title text id 0 for the PDF, 1 for either picture.
    choose(EditPDF, true, kPdfFilter, 0);
}

void TForm6::ButtonLogoClick() {
    choose(EditLogo, false, kLogoFilter, 1);
}

void TForm6::ButtonSignatureClick() {
    choose(EditSignature, false, kSignatureFilter, 1);
}

void TForm6::BtnOkClick() {
    // Stored before the report is made, so the logo path is kept even when creation fails.
    saveLogoPath(preferencesPath());
    if (Form4) {
        // The generator reports its own refusals and failures; whatever it
        // did, the flow ends here as after a report.
        try {
            if (simpleReport)
                Form4->createSimpleReport(EditPDF->text(), EditLogo->text(), EditSignature->text());
            else
                Form4->createDetailedReport(EditPDF->text(), EditLogo->text(),
                                            EditSignature->text());
        } catch (...) {
            showCurrentException(this);
        }
    }
    // Runs whatever creation did; accept() then reaches done(), where the m_flowEnded guard turns
    // the second FormClose into a no-op.
    FormClose();
    accept();
}

void TForm6::BtnCancelClick() {
    FormClose();
    reject();
}

void TForm6::BtnPreviousClick() {
    if (simpleReport) {
        // The simple flow has no form to go back to.
        BtnCancelClick();
        return;
    }
    // Set before reject() so done() skips FormClose and Form4 is not closed.
    m_leavingByPrevious = true;
    reject();
    if (Form4)
        Form4->show(); // with its entries; its Ok opens this window again
}

// Every way out, Ok, Cancel, Escape or the title bar's close button, passes here through QDialog's
// accept or reject.
void TForm6::done(int result) {
    if (!m_leavingByPrevious)
        FormClose();
    QDialog::done(result);
}

void TForm6::FormClose() {
    // Guards against a second run, e.g. BtnCancelClick followed by done() from reject().
    if (m_flowEnded)
        return;
    m_flowEnded = true;
    if (Form4)
        Form4->closeForm();
    // Only the simple flow announces its end through a signal.
    if (simpleReport)
        emit simpleFlowEnded();
}
