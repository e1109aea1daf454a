#pragma once
// The archive window: one search field (a fragment of the reference, or
// words of the reference and of the reports' forms), a date range, an
// instrument, and the surveys found, newest first, following the typing.
// Enter or a double click chooses a survey for the main window.

#include <QDialog>
#include <QTimer>

class ArchiveService;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;
class WindowTranslator;

// TFormArchive: the archive window
class TFormArchive : public QDialog {
    Q_OBJECT
public:
    // At most this many surveys are listed; the count says when there are more.
    static constexpr int kMostListed = 500;

    TFormArchive(ArchiveService &archive, QWidget *parent = nullptr);

    // Searches at once with what the controls hold.
    void updateResults();
    // The archive id of the survey of row `row`, or 0.
    qint64 surveyOfRow(int row) const;
    // Chooses the current survey (or the first when none is current).
    void ButtonOpenClick();

    QLabel *LabelSearch, *LabelInstrument, *LabelCount;
    QLineEdit *EditSearch, *EditInstrument;
    QCheckBox *CheckBoxFrom, *CheckBoxTo;
    QDateEdit *DateFrom, *DateTo;
    QTableView *GridResults;
    QPushButton *ButtonOpen, *ButtonClose;

signals:
    // The user chose the archived survey `id`.
    void surveyChosen(qint64 id);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void retranslateHeadings();

    ArchiveService &m_archive;
    QStandardItemModel *m_results;
    QTimer m_typing;
    WindowTranslator *m_texts = nullptr;
    int m_found = 0;
    QString m_problem;
};
