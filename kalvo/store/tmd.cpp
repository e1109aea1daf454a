/*
 * Fills and empties the survey store. Imports go through the surveyimport readers, which call
 * addOrFindHardware and appendSurvey for each block read. importSurveyDocument also times the
 * import and logs its outcome. clearSurveys drops surveys, measuring sets and reference records
 * together.
 */
#include "kalvo/store/tmd.h"

#include "kalvo/store/storelog.h"
#include "kalvo/store/surveyimport.h"

#include <QDir>
#include <QElapsedTimer>

// Null until start-up creates the store.
TMD *MD = nullptr;

void TMD::importSurveyDocument(const QString &fileName, bool noBase) {
    QElapsedTimer clock;
    clock.start();
    try {
        importSurveyDocumentInto(*this, fileName, noBase);
    } catch (const std::exception &failure) {
        qCWarning(lcKalvoImport).noquote()
            << "cannot open" << QDir::toNativeSeparators(fileName) << "after" << clock.elapsed()
            << "ms:" << QString::fromUtf8(failure.what());
        // Rethrown after logging, so the caller still sees the failure; surveys read before it
        // stay stored.
        throw;
    }
    qCInfo(lcKalvoImport).noquote()
        << "opened"
        << QDir::toNativeSeparators(fileName) +
               (noBase ? QStringLiteral(" (without base lines)") : QString())
        << "with" << m_surveyList.size() << "surveys and" << m_hardwareList.size()
        << "measuring sets in" << clock.elapsed() << "ms";
}

void TMD::importSurveyBytes(const QByteArray &bytes, bool noBase) {
    importSurveyBytesInto(*this, bytes, noBase);
}

void TMD::clearSurveys() {
    m_surveyList.clear();
    m_hardwareList.clear();
    m_referenceSpellings.clear();
    m_knownReferences.clear();
}

Hardware &TMD::addOrFindHardware(std::unique_ptr<Hardware> hardware) {
    // size + 1 keeps ids equal to positions plus one, as hardwareById expects. A matching set is
    // returned instead, and this one is freed on return.
    hardware->setId(int32_t(m_hardwareList.size()) + 1);
    for (const auto &known : m_hardwareList)
        if (known->isSameSet(*hardware))
            return *known;
    m_hardwareList.push_back(std::move(hardware));
    return *m_hardwareList.back();
}

Survey &TMD::appendSurvey(std::unique_ptr<Survey> survey) {
    const auto known = m_knownReferences.constFind(survey->reference());
    if (known != m_knownReferences.cend()) {
        // The stored copy replaces the equal text, so surveys of one reference share a single
        // QString.
        survey->setReference(*known);
    } else {
        m_knownReferences.insert(survey->reference());
        m_referenceSpellings.append(survey->reference());
    }
    m_surveyList.push_back(std::move(survey));
    return *m_surveyList.back();
}
