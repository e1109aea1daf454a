#pragma once
// The entries of the main window's date list: one stored survey each, shown
// by its date and time. The texts are read from the surveys when the list
// shows them, so that filling a list of 100,000 surveys costs one pointer
// each.

#include <QAbstractListModel>
#include <vector>

class Survey;

class SurveyEntryModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    // Replaces every entry; the surveys must outlive their entries (clear()
    // before the store frees them).
    void setSurveys(std::vector<Survey *> surveys);
    void clear() { setSurveys({}); }
    // The survey of entry `row`, or none.
    Survey *survey(int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    std::vector<Survey *> m_surveys;
};
