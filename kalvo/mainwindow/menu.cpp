/*
 * Builds the main window and connects its controls. On the left is a read-only survey text pane.
 * On the right is a fixed-width white column with the reference and date lists, the tank picture,
 * the supplier's contact texts and the About button. Along the bottom is a grey bar of buttons,
 * and the menu bar holds the Language menu and the Archive entry. Every button, list choice and
 * menu action runs its handler through runHandler. Start-up work waits for the first show that the
 * program requests, and closing empties the date list before the store's surveys are freed.
 */
#include "kalvo/mainwindow/menu.h"

#include "common/programpaths.h"
#include "common/ui/platformservice.h"
#include "kalvo/mainwindow/surveyentrymodel.h"
#include "kalvo/mainwindow/tankpicture.h"
#include "kalvo/reports/ownergui.h"
#include "kalvo/services/application.h"
#include "kalvo/services/forms.h"
#include "kalvo/services/windowtranslator.h"
#include "kalvo/settings/kalvoerror.h"
#include "kalvo/settings/preferences.h"
#include "kalvo/store/tmd.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStringListModel>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// Pixel sizes of the layout: an empty strip at the top of the central area, the fixed height of
// the bottom bar and the fixed width of the right column.
constexpr int kTopStrip = 37;
constexpr int kBottomBar = 46;
constexpr int kColumnWidth = 325;

// Makes a button with the given object name and a 90-pixel minimum width; its parent widget owns
// it.
QPushButton *newButton(QWidget *parent, const char *name) {
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setMinimumWidth(90);
    // Return presses a focused button, as Space does; outside a dialog a
    // button only does so when asked.
    button->setAutoDefault(true);
    return button;
}

// A borderless, read-only box that cannot take focus, for text that is only displayed. With both
// scroll bars off, anything beyond the height the caller fixes through heightForLines is not
// visible.
QTextEdit *newContactBox(QWidget *parent, const char *name, const QString &accessibleName) {
    auto *box = new QTextEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setReadOnly(true);
    box->setFrameShape(QFrame::NoFrame);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setFocusPolicy(Qt::NoFocus);
    box->setAccessibleName(accessibleName);
    return box;
}

// The height that shows `lines` lines of the box's font without scrolling.
int heightForLines(const QTextEdit *box, int lines) {
    // The document margin and the frame count on both top and bottom, plus 2 pixels. For example,
    // line spacing 13, margin 4 and NoFrame (frame width 0) over seven lines give 13 * 7 + 8 + 0 +
    // 2 = 101.
    const int margin = int(box->document()->documentMargin());
    return box->fontMetrics().lineSpacing() * lines + 2 * margin + 2 * box->frameWidth() + 2;
}

} // namespace

// The build order matters. Menu, column and bar must exist before the buttons are disabled,
// focused and connected, and the translator is made last, once every widget it may touch exists.
TForm1::TForm1(QWidget *parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("TForm1"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    setAcceptDrops(true); // a survey document dropped here is opened
    buildMenu();

    auto *central = new QWidget(this);
    auto *outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addSpacing(kTopStrip);

    RichEdit1 = new QTextEdit(central);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setReadOnly(true);
    RichEdit1->setAcceptRichText(false);
    RichEdit1->setLineWrapMode(QTextEdit::NoWrap);
    RichEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit1->setMinimumWidth(170);
    RichEdit1->setFont(QFont(QStringLiteral("Courier New"), 8));
    RichEdit1->setAccessibleName(QStringLiteral("Survey text"));

    auto *middle = new QHBoxLayout;
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(0);
    middle->addWidget(RichEdit1, 1);
    middle->addWidget(buildSelectionColumn());
    outer->addLayout(middle, 1);
    outer->addWidget(buildBottomBar());
    setCentralWidget(central);

    // Graphs stays disabled until a survey is chosen from the date list; ComboBoxSelect enables
    // it.
    Button3->setEnabled(false);
    // Opening a document is the first thing to do.
    Button1->setFocus();
    // The buttons, lists and menu actions it connects exist only after the build steps above.
    connectHandlers();
    m_texts = new WindowTranslator(this);
    // After every language change, the pane's prompt is read again in the new language. Each
    // list's placeholder becomes its tooltip as it stands after the change.
    connect(m_texts, &WindowTranslator::languageApplied, this, [this] {
        retranslatePrompt();
        // An empty list says what it is for, as its hint does.
        ComboBoxRef->setPlaceholderText(ComboBoxRef->toolTip());
        ComboBox->setPlaceholderText(ComboBox->toolTip());
    });

    // Restored size and place; the window itself opens maximized.
    resize(1000, 700);
    // Centres the 1000 x 700 window in the primary screen's available area; with no primary screen
    // it keeps its default place.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// The menu and its items are created with empty titles. Each language item carries its language
// number in data(), which languageItem and LanguageItemClick read back. The exclusive group keeps
// at most one item checked.
void TForm1::buildMenu() {
    L1 = menuBar()->addMenu(QString());
    L1->setObjectName(QStringLiteral("L1"));
    m_languageGroup = new QActionGroup(this);
    m_languageGroup->setExclusive(true);
    auto add = [this](const char *name, int language) {
        QAction *item = L1->addAction(QString());
        item->setObjectName(QLatin1String(name));
        item->setData(language);
        item->setCheckable(true);
        m_languageGroup->addAction(item);
        return item;
    };
    English1 = add("English1", LanguageEnglish);
    French1 = add("French1", LanguageFrench);
    German1 = add("German1", LanguageGerman);
    Italian1 = add("Italian1", LanguageItalian);
    Spanish1 = add("Spanish1", LanguageSpanish);
    Dutch1 = add("Dutch1", LanguageDutch);
    Danish1 = add("Danish1", LanguageDanish);
    // Archive is an action directly on the menu bar, not a menu of its own.
    Archive1 = menuBar()->addAction(QString());
    Archive1->setObjectName(QStringLiteral("Archive1"));
}

QWidget *TForm1::buildSelectionColumn() {
    auto *column = new QFrame(this);
    column->setObjectName(QStringLiteral("PanelSelection"));
    column->setFixedWidth(kColumnWidth);
    column->setFrameShape(QFrame::Box);
    column->setAutoFillBackground(true);
    // A white column whatever the desktop's colours: its texts are then
    // black, or a dark palette's light text would vanish on it.
    QPalette palette = column->palette();
    for (const auto role : {QPalette::Window, QPalette::Base})
        palette.setColor(role, Qt::white);
    for (const auto role : {QPalette::WindowText, QPalette::Text})
        palette.setColor(role, Qt::black);
    // The empty lists' placeholder text is dark grey, readable on the white column.
    palette.setColor(QPalette::PlaceholderText, Qt::darkGray);
    column->setPalette(palette);

    ComboBoxRef = new QComboBox(column);
    ComboBoxRef->setObjectName(QStringLiteral("ComboBoxRef"));
    ComboBoxRef->setAccessibleName(QStringLiteral("Reference"));
    ComboBox = new QComboBox(column);
    ComboBox->setObjectName(QStringLiteral("ComboBox"));
    ComboBox->setAccessibleName(QStringLiteral("Date and time"));
    // A document may hold 100,000 surveys: the dates are read from the
    // surveys as they are shown, the references are one list of texts; no
    // item object per entry.
    m_entries = new SurveyEntryModel(ComboBox);
    ComboBox->setModel(m_entries);
    // This model must stay a QStringListModel, because setEntries in menubrowsing.cpp casts the
    // list's model to one.
    ComboBoxRef->setModel(new QStringListModel(ComboBoxRef));
    for (QComboBox *list : {ComboBoxRef, ComboBox}) {
        list->setEditable(false);
        // The lists take their width from a minimum content length rather than from their entries,
        // so a list of many surveys is not measured entry by entry.
        list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        list->setMaxVisibleItems(20);
    }
    Image1 = new TankPicture(column);
    Image1->setObjectName(QStringLiteral("Image1"));
    RichEdit3 = newContactBox(column, "RichEdit3", QStringLiteral("Supplier"));
    RichEdit2 = newContactBox(column, "RichEdit2", QStringLiteral("Supplier's address"));
    Button6 = newButton(column, "Button6");

    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(ComboBoxRef);
    layout->addWidget(ComboBox);
    // The picture takes all the column's spare height. The contact boxes keep the fixed heights
    // showSupplierContact gives them.
    layout->addWidget(Image1, 1);
    layout->addWidget(RichEdit3);
    layout->addWidget(RichEdit2);
    layout->addWidget(Button6, 0, Qt::AlignRight);
    return column;
}

// A grey bar with Supplier's Data and Get Data at the left, and Open file, Graphs and Close pushed
// to the right by the stretch.
QWidget *TForm1::buildBottomBar() {
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("PanelBottom"));
    bar->setFixedHeight(kBottomBar);
    bar->setAutoFillBackground(true);
    QPalette palette = bar->palette();
    palette.setColor(QPalette::Window, QColor(128, 128, 128));
    bar->setPalette(palette);

    Button2 = newButton(bar, "Button2");
    Button5 = newButton(bar, "Button5");
    Button1 = newButton(bar, "Button1");
    Button3 = newButton(bar, "Button3");
    Button4 = newButton(bar, "Button4");
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->addWidget(Button2);
    layout->addWidget(Button5);
    layout->addStretch(1);
    layout->addWidget(Button1);
    layout->addWidget(Button3);
    layout->addWidget(Button4);
    return bar;
}

void TForm1::connectHandlers() {
    // The member function pointer is captured by value, so one lambda shape serves all six
    // buttons. Each click runs its handler inside runHandler with this window.
    auto handle = [this](QPushButton *button, void (TForm1::*handler)()) {
        connect(button, &QPushButton::clicked, this,
                [this, handler] { runHandler(this, [this, handler] { (this->*handler)(); }); });
    };
    handle(Button1, &TForm1::Button1Click);
    handle(Button2, &TForm1::Button2Click);
    handle(Button3, &TForm1::Button3Click);
    handle(Button4, &TForm1::Button4Click);
    handle(Button5, &TForm1::Button5Click);
    handle(Button6, &TForm1::Button6Click);
    // activated is emitted only when the user chooses an entry, not when code calls
    // setCurrentIndex. Filling or resetting the lists therefore never selects a survey by itself.
    connect(ComboBox, &QComboBox::activated, this,
            [this](int index) { runHandler(this, [this, index] { ComboBoxSelect(index); }); });
    connect(ComboBoxRef, &QComboBox::activated, this,
            [this](int index) { runHandler(this, [this, index] { ComboBoxRefSelect(index); }); });
    connect(Archive1, &QAction::triggered, this,
            [this] { runHandler(this, [this] { Archive1Click(); }); });
    // One connection serves every language, since the triggered action tells which item was
    // chosen.
    connect(m_languageGroup, &QActionGroup::triggered, this,
            [this](QAction *item) { runHandler(this, [this, item] { LanguageItemClick(item); }); });
}

void TForm1::showEvent(QShowEvent *event) {
    QMainWindow::showEvent(event);
    // Start-up runs only once, on the first show the program asks for. Spontaneous shows, which
    // come from the window system, do not count.
    if (!m_shownOnce && !event->spontaneous()) {
        m_shownOnce = true;
        runHandler(this, [this] { FormShow(); });
    }
}

void TForm1::FormShow() {
    enterProgramFolder();
    applyStoredLanguage(preferencesPath());
    // Without a supplier's data window there is no record to read or show.
    if (Form2) {
        Form2->owner().readFromIni(preferencesPath());
        showSupplierContact();
    }
}

// The company name is shown in bold on one line. Below it come up to seven address lines: address,
// zip code with city, country, tel, fax, e-mail and web site.
void TForm1::showSupplierContact() {
    if (!Form2)
        return;
    const DataOwner &owner = Form2->owner();
    QFont company(QStringLiteral("Tahoma"), 9);
    company.setBold(true);
    RichEdit3->setFont(company);
    RichEdit3->setPlainText(owner.owner);
    // A company name longer than the one line does not fit the fixed height and is not shown in
    // full.
    RichEdit3->setFixedHeight(heightForLines(RichEdit3, 1));

    QStringList lines;
    // Each line is trimmed, and a blank one is left out. For example, an empty zip code with city
    // "Lyon" gives " Lyon", which becomes "Lyon".
    auto addLine = [&lines](const QString &line) {
        if (!line.trimmed().isEmpty())
            lines.append(line.trimmed());
    };
    addLine(owner.address);
    addLine(owner.zipCode + QLatin1Char(' ') + owner.city);
    addLine(owner.country);
    // Tel and Fax get their label only when a number is given, so an absent number leaves no bare
    // label.
    if (!owner.tel.isEmpty())
        addLine(QStringLiteral("Tel: ") + owner.tel);
    if (!owner.fax.isEmpty())
        addLine(QStringLiteral("Fax: ") + owner.fax);
    addLine(owner.email);
    addLine(owner.webSite);
    RichEdit2->setFont(QFont(QStringLiteral("Arial"), 8));
    RichEdit2->setPlainText(lines.join(QLatin1Char('\n')));
    RichEdit2->setFixedHeight(heightForLines(RichEdit2, 7));
}

void TForm1::closeEvent(QCloseEvent *event) {
    // FormClose runs on every close of the window, before the base class handles the event.
    runHandler(this, [this] { FormClose(); });
    QMainWindow::closeEvent(event);
}

void TForm1::FormClose() {
    // The lists refer to the records that are freed now.
    m_entries->clear();
    MD->clearSurveys();
}

void TForm1::Button4Click() {
    // close() goes through closeEvent, so FormClose runs before the window closes.
    close();
}

void TForm1::Button2Click() {
    // Modal. A change of the record emits ownerChanged, which KalvoForms connected to
    // showSupplierContact.
    Form2->exec();
}

void TForm1::Button6Click() {
    // The box title is translated text 12; the body stays fixed in every language.
    platform().message(this, QMessageBox::Information, m_texts->ids(12),
                       QStringLiteral("KALVO - Graphs & Measurements\nVersion: 3.11"));
}

void TForm1::Button5Click() {
    // Starts the survey program in its working folder. A non-empty error from the start is thrown
    // as a KalvoError out of the handler into runHandler.
    enterProgramFolder();
    const ProgramPaths &paths = programPaths();
    const QString error =
        platform().startProgram(paths.surveyProgram, {}, paths.surveyWorkingFolder);
    if (!error.isEmpty())
        throw KalvoError(error);
}
