/*
 * Applies a window's translation table to its live widgets. The constructor finds the table by the
 * window's object name, subscribes to the dispatcher and applies the active language at once.
 * apply walks the rows in file order: it sets each drop-down's Items rows once as a whole and
 * passes every other row to applyRow. applyRow splits the row name into component and property and
 * hands the text to the matching setter. ids and text read the table in the language last applied.
 */
#include "kalvo/services/windowtranslator.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextEdit>
#include <QWidget>

namespace {

// QGroupBox is also a QWidget, so every specific type has to be tested before the final QWidget
// branch.
void setCaption(QObject *object, const QString &text) {
    if (auto *button = qobject_cast<QAbstractButton *>(object))
        button->setText(text);
    else if (auto *label = qobject_cast<QLabel *>(object))
        label->setText(text);
    else if (auto *menu = qobject_cast<QMenu *>(object))
        menu->setTitle(text);
    else if (auto *action = qobject_cast<QAction *>(object))
        action->setText(text);
    else if (auto *group = qobject_cast<QGroupBox *>(object))
        group->setTitle(text);
    else if (auto *widget = qobject_cast<QWidget *>(object)) {
        // A page of a tab widget carries its caption on its tab.
        QWidget *stack = widget->parentWidget();
        // A tab page's parent is the tab widget's inner stack, so the QTabWidget is its
        // grandparent. indexOf confirms that the widget really is one of its pages. A plain widget
        // that is neither a page nor a window gets no caption.
        auto *tabs = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
        if (tabs && tabs->indexOf(widget) >= 0)
            tabs->setTabText(tabs->indexOf(widget), text);
        else if (widget->isWindow())
            widget->setWindowTitle(text);
    }
}

// Multi-line initial texts are replaced only while the component still shows
// one of the table's own texts: a survey text on screen is never lost to a
// change of language.
void setLines(QObject *object, const QString &text, const QStringList &tableTexts) {
    if (auto *edit = qobject_cast<QTextEdit *>(object)) {
        if (edit->toPlainText().isEmpty() || tableTexts.contains(edit->toPlainText()))
            edit->setPlainText(text);
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(object)) {
        if (plain->toPlainText().isEmpty() || tableTexts.contains(plain->toPlainText()))
            plain->setPlainText(text);
    }
}

void setFontName(QObject *object, const QString &family) {
    if (auto *widget = qobject_cast<QWidget *>(object)) {
        QFont font = widget->font();
        font.setFamily(family);
        widget->setFont(font);
    }
}

// The signals are blocked so that rewriting, adding or removing items does not reach the window as
// a change of selection. Texts are rewritten in place rather than rebuilt. The old index is kept
// when it still exists: index 4 with a new list of 3 items becomes -1.
void setItems(QObject *object, const QStringList &items) {
    auto *combo = qobject_cast<QComboBox *>(object);
    if (!combo)
        return;
    const int current = combo->currentIndex();
    const QSignalBlocker quiet(combo);
    for (int i = 0; i < items.size(); ++i) {
        if (i < combo->count())
            combo->setItemText(i, items[i]);
        else
            combo->addItem(items[i]);
    }
    while (combo->count() > items.size())
        combo->removeItem(combo->count() - 1);
    combo->setCurrentIndex(current < combo->count() ? current : -1);
}

} // namespace

// The window is the QObject parent, so the translator and its connection are destroyed with the
// window.
WindowTranslator::WindowTranslator(QWidget *window)
    : QObject(window), m_window(window),
      m_table(&TranslationTable::forWindow(window->objectName())) {
    connect(&languageDispatcher(), &LanguageDispatcher::languageChanged, this,
            &WindowTranslator::apply);
    // Applying here means a window created after a language switch starts in the active language.
    apply(languageDispatcher().activeLanguage());
}

QString WindowTranslator::ids(int n) const {
    return text(QStringLiteral("IDS_%1").arg(n));
}

QObject *WindowTranslator::component(const QString &name) const {
    // The window's own name addresses the window itself, as in "TForm1.Caption". findChild
    // searches all descendants and takes the first object with that name.
    if (name == m_window->objectName())
        return m_window;
    return m_window->findChild<QObject *>(name);
}

void WindowTranslator::apply(int language) {
    // This is set before any row is applied, because applyRow and text() read m_language.
    m_language = language;
    QStringList listsDone;
    for (const QString &row : m_table->rows()) {
        // "ComboBoxTank.Items[2]" gives the list "ComboBoxTank". listsDone makes sure each list is
        // set only once, from all of its rows.
        const qsizetype items = row.indexOf(QLatin1String(".Items["));
        if (items > 0) {
            const QString list = row.left(items);
            if (!listsDone.contains(list)) {
                listsDone.append(list);
                setItems(component(list), m_table->items(list, language));
            }
            continue;
        }
        applyRow(row);
    }
    // This is emitted only after every row is applied, so texts the window composes can already
    // use text().
    emit languageApplied(language);
}

void WindowTranslator::applyRow(const QString &row) {
    const qsizetype dot = row.indexOf(QLatin1Char('.'));
    // Rows with no dot, or starting with one, such as "IDS_4", name no component.
    if (dot <= 0)
        return; // a message text, looked up when it is shown
    QObject *object = component(row.left(dot));
    if (!object)
        return;
    // Everything after the first dot is the property, so "RichEdit1.Font.Name" gives "RichEdit1"
    // and "Font.Name". Properties not listed below are ignored.
    const QString property = row.mid(dot + 1);
    const QString text = m_table->text(row, m_language);
    if (property == QLatin1String("Caption"))
        setCaption(object, text);
    else if (property == QLatin1String("Hint")) {
        if (auto *widget = qobject_cast<QWidget *>(object))
            widget->setToolTip(text);
    } else if (property == QLatin1String("Lines"))
        setLines(object, text, m_table->allTexts(row));
    else if (property == QLatin1String("Font.Name"))
        setFontName(object, text);
}
