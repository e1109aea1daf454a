/*
 * Backs the date list with a vector of survey pointers owned elsewhere. A reset swaps the whole
 * vector, rows outside it give no survey, and each row's display text is read from its survey's
 * date only when asked.
 */
#include "kalvo/mainwindow/surveyentrymodel.h"

#include "kalvo/store/survey.h"

void SurveyEntryModel::setSurveys(std::vector<Survey *> surveys) {
    beginResetModel();
    m_surveys = std::move(surveys);
    endResetModel();
}

Survey *SurveyEntryModel::survey(int row) const {
    if (row < 0 || size_t(row) >= m_surveys.size())
        return nullptr;
    return m_surveys[size_t(row)];
}

int SurveyEntryModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(m_surveys.size());
}

QVariant SurveyEntryModel::data(const QModelIndex &index, int role) const {
    const Survey *entry = survey(index.row());
    if (!entry || index.column() != 0 || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return entry->surveyDate();
}
