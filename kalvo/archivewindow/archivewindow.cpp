/*
 * Dialog that searches the archive as the user edits the criteria and lists the hits in a table.
 * Each change to the text field, the instrument field, a date checkbox or a date restarts the
 * single-shot m_typing timer. Its timeout runs updateResults, which builds a SearchQuery, asks the
 * ArchiveService and refills the m_results model, storing each survey's id on its date cell under
 * kIdRole. Choosing a survey (the Open button, Return in a field or in the table, or a double
 * click) goes through ButtonOpenClick. That method reads the id back through surveyOfRow, accepts
 * the dialog and emits surveyChosen. Texts come from a WindowTranslator, and a language change
 * reruns both the headings and the search.
 */
#include "kalvo/archivewindow/archivewindow.h"

#include "kalvo/services/application.h"
#include "kalvo/services/archiveservice.h"
#include "kalvo/services/windowtranslator.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Role under which the date cell of each row keeps the survey's archive id; it sits one past
// Qt::UserRole so it stays clear of Qt's own roles.
constexpr int kIdRole = Qt::UserRole + 1;
// Order of the table's columns; the headings come from m_texts->ids(0) to ids(5) in this same
// order, and ColumnCount sizes the model.
enum Column {
    DateColumn,
    ReferenceColumn,
    InstrumentColumn,
    ValuesColumn,
    ReportsColumn,
    DocumentColumn,
    ColumnCount
};

} // namespace

TFormArchive::TFormArchive(ArchiveService &archive, QWidget *parent)
    : QDialog(parent), m_archive(archive), m_results(new QStandardItemModel(0, ColumnCount, this)) {
    setObjectName(QStringLiteral("TFormArchive"));
    auto *layout = new QVBoxLayout(this);
    auto *criteria = new QGridLayout;
    layout->addLayout(criteria);

    LabelSearch = new QLabel(this);
    LabelSearch->setObjectName(QStringLiteral("LabelSearch"));
    EditSearch = new QLineEdit(this);
    EditSearch->setObjectName(QStringLiteral("EditSearch"));
    EditSearch->setClearButtonEnabled(true);
    LabelSearch->setBuddy(EditSearch);
    criteria->addWidget(LabelSearch, 0, 0);
    criteria->addWidget(EditSearch, 0, 1, 1, 4);

    CheckBoxFrom = new QCheckBox(this);
    CheckBoxFrom->setObjectName(QStringLiteral("CheckBoxFrom"));
    // The from-date starts one year back and the to-date at today; both stay disabled, and are
    // ignored by the search, until their checkbox is ticked.
    DateFrom = new QDateEdit(QDate::currentDate().addYears(-1), this);
    DateFrom->setObjectName(QStringLiteral("DateFrom"));
    CheckBoxTo = new QCheckBox(this);
    CheckBoxTo->setObjectName(QStringLiteral("CheckBoxTo"));
    DateTo = new QDateEdit(QDate::currentDate(), this);
    DateTo->setObjectName(QStringLiteral("DateTo"));
    for (QDateEdit *date : {DateFrom, DateTo}) {
        date->setCalendarPopup(true);
        date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        date->setEnabled(false);
    }
    criteria->addWidget(CheckBoxFrom, 1, 0);
    criteria->addWidget(DateFrom, 1, 1);
    criteria->addWidget(CheckBoxTo, 1, 2);
    criteria->addWidget(DateTo, 1, 3);

    LabelInstrument = new QLabel(this);
    LabelInstrument->setObjectName(QStringLiteral("LabelInstrument"));
    EditInstrument = new QLineEdit(this);
    EditInstrument->setObjectName(QStringLiteral("EditInstrument"));
    // Accepts an optional minus and up to ten digits; an empty or lone "-" field fails toLongLong
    // in updateResults, so no instrument criterion is set.
    EditInstrument->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]{0,10}")), this));
    LabelInstrument->setBuddy(EditInstrument);
    criteria->addWidget(LabelInstrument, 2, 0);
    criteria->addWidget(EditInstrument, 2, 1);
    criteria->setColumnStretch(4, 1);

    GridResults = new QTableView(this);
    GridResults->setObjectName(QStringLiteral("GridResults"));
    GridResults->setModel(m_results);
    GridResults->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridResults->setSelectionMode(QAbstractItemView::SingleSelection);
    GridResults->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With tab navigation off, Tab moves focus out of the table instead of from cell to cell.
    GridResults->setTabKeyNavigation(false);
    GridResults->verticalHeader()->hide();
    GridResults->horizontalHeader()->setStretchLastSection(true);
    // Lets eventFilter catch Return and Enter on the table before the view handles them.
    GridResults->installEventFilter(this);
    layout->addWidget(GridResults, 1);

    auto *buttons = new QHBoxLayout;
    LabelCount = new QLabel(this);
    LabelCount->setObjectName(QStringLiteral("LabelCount"));
    ButtonOpen = new QPushButton(this);
    ButtonOpen->setObjectName(QStringLiteral("ButtonOpen"));
    ButtonClose = new QPushButton(this);
    ButtonClose->setObjectName(QStringLiteral("ButtonClose"));
    buttons->addWidget(LabelCount, 1);
    buttons->addWidget(ButtonOpen);
    buttons->addWidget(ButtonClose);
    layout->addLayout(buttons);
    // Without auto-default, neither button becomes the default button, so Return in a line edit
    // reaches only the returnPressed connections below.
    for (QPushButton *button : {ButtonOpen, ButtonClose})
        button->setAutoDefault(false);

    m_texts = new WindowTranslator(this);
    // A language change refreshes the headings and reruns the search, so the count line is rebuilt
    // from the newly translated text.
    connect(m_texts, &WindowTranslator::languageApplied, this, [this] {
        retranslateHeadings();
        updateResults();
    });
    retranslateHeadings();

    // One search per pause in the typing, however fast the keys come.
    m_typing.setSingleShot(true);
    // With a zero interval the timeout comes on the next pass of the event loop, so several
    // changes that arrive together lead to a single search.
    m_typing.setInterval(0);
    connect(&m_typing, &QTimer::timeout, this, &TFormArchive::updateResults);
    const auto again = [this] { m_typing.start(); };
    connect(EditSearch, &QLineEdit::textChanged, this, again);
    connect(EditInstrument, &QLineEdit::textChanged, this, again);
    connect(DateFrom, &QDateEdit::dateChanged, this, again);
    connect(DateTo, &QDateEdit::dateChanged, this, again);
    // Enabling the date edit and searching again keep the control's look in step with
    // updateResults, which reads the date only when the box is checked.
    connect(CheckBoxFrom, &QCheckBox::toggled, this, [this, again](bool on) {
        DateFrom->setEnabled(on);
        again();
    });
    connect(CheckBoxTo, &QCheckBox::toggled, this, [this, again](bool on) {
        DateTo->setEnabled(on);
        again();
    });
    connect(EditSearch, &QLineEdit::returnPressed, this, &TFormArchive::ButtonOpenClick);
    connect(EditInstrument, &QLineEdit::returnPressed, this, &TFormArchive::ButtonOpenClick);
    connect(GridResults, &QTableView::doubleClicked, this, &TFormArchive::ButtonOpenClick);
    connect(ButtonOpen, &QPushButton::clicked, this, &TFormArchive::ButtonOpenClick);
    connect(ButtonClose, &QPushButton::clicked, this, &QDialog::reject);

    resize(900, 560);
    setMinimumSize(600, 360);
}

// The date edits take their accessible names from their checkboxes' texts, so this must run after
// those texts are set.
void TFormArchive::retranslateHeadings() {
    for (int column = 0; column < ColumnCount; ++column)
        m_results->setHeaderData(column, Qt::Horizontal, m_texts->ids(column));
    GridResults->setAccessibleName(m_texts->ids(9));
    DateFrom->setAccessibleName(CheckBoxFrom->text());
    DateTo->setAccessibleName(CheckBoxTo->text());
}

// Each showing puts the cursor in the search field with its text selected, so typing replaces the
// last search, and refreshes the list against the current archive.
void TFormArchive::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    EditSearch->setFocus();
    EditSearch->selectAll();
    updateResults();
}

// Stopping the timer first keeps a pending timeout from running the same search a second time.
void TFormArchive::updateResults() {
    m_typing.stop();
    SearchQuery query;
    query.text = EditSearch->text();
    if (CheckBoxFrom->isChecked())
        query.from = DateFrom->date();
    if (CheckBoxTo->isChecked())
        query.to = DateTo->date();
    bool ok = false;
    const qint64 instrument = EditInstrument->text().toLongLong(&ok);
    if (ok)
        query.instrument = instrument;
    // One more hit than is listed is requested so that more hits can be detected: 501 hits give
    // 500 rows and the ids(7) text with 500, while 42 hits give 42 rows and the ids(6) text with
    // 42.
    query.limit = kMostListed + 1;
    std::vector<SearchHit> hits;
    m_problem.clear();
    try {
        // A failing search leaves hits empty, so the table is cleared and the error message takes
        // the count label's place.
        hits = m_archive.search(query);
    } catch (const ArchiveError &error) {
        m_problem = error.message();
    }
    m_found = int(hits.size());
    // Setting the count to zero first drops every old item, so no cell from the previous search
    // survives into the new rows.
    m_results->setRowCount(0);
    m_results->setRowCount(std::min(m_found, kMostListed));
    for (int row = 0; row < m_results->rowCount(); ++row) {
        const SearchHit &hit = hits[size_t(row)];
        QString document = QDir::toNativeSeparators(hit.documents.value(0));
        if (hit.documents.size() > 1)
            document += QStringLiteral(" (+%1)").arg(hit.documents.size() - 1);
        // The 'T' between date and time is shown as a space, e.g. "2020-05-01T10:00" becomes
        // "2020-05-01 10:00".
        const QStringList cells = {QString(hit.date).replace(QLatin1Char('T'), QLatin1Char(' ')),
                                   hit.reference,
                                   QString::number(hit.instrument),
                                   QString::number(hit.values),
                                   QString::number(hit.reports),
                                   document};
        for (int column = 0; column < ColumnCount; ++column) {
            auto *item = new QStandardItem(cells[column]);
            if (column == DateColumn)
                item->setData(hit.survey, kIdRole);
            if (column == DocumentColumn)
                item->setToolTip(hit.documents.join(QLatin1Char('\n')));
            if (column == InstrumentColumn || column == ValuesColumn || column == ReportsColumn)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_results->setItem(row, column, item);
        }
    }
    if (!m_problem.isEmpty())
        LabelCount->setText(m_problem);
    else if (m_found > kMostListed)
        LabelCount->setText(m_texts->ids(7).arg(kMostListed));
    else
        LabelCount->setText(m_texts->ids(6).arg(m_found));
    GridResults->resizeColumnsToContents();
    // The first row becomes current so that Return or Open chooses it straight away.
    if (m_results->rowCount() > 0)
        GridResults->setCurrentIndex(m_results->index(0, 0));
    ButtonOpen->setEnabled(m_results->rowCount() > 0);
}

// Out-of-range rows give 0, which ButtonOpenClick treats as no choice.
qint64 TFormArchive::surveyOfRow(int row) const {
    return row >= 0 && row < m_results->rowCount()
               ? m_results->item(row, DateColumn)->data(kIdRole).toLongLong()
               : 0;
}

void TFormArchive::ButtonOpenClick() {
    // A pending timer means the table still reflects older criteria, so the search runs first and
    // the choice matches what is typed.
    if (m_typing.isActive())
        updateResults();
    // With no current index, the first row is chosen.
    const int row = GridResults->currentIndex().isValid() ? GridResults->currentIndex().row() : 0;
    const qint64 id = surveyOfRow(row);
    if (id <= 0)
        return;
    // The dialog is accepted before the signal, so it has already closed when a receiver of
    // surveyChosen runs.
    accept();
    emit surveyChosen(id);
}

bool TFormArchive::eventFilter(QObject *watched, QEvent *event) {
    if (watched == GridResults && event->type() == QEvent::KeyPress) {
        // Returning true consumes the key, so neither the table nor the dialog acts on it as well.
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ButtonOpenClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
