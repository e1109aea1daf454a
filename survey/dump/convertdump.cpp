/*
 * Turns an instrument memory image file into a survey document. The image is read whole into
 * memory, appended to the archive when one is named, and only then checked against the announced
 * length and CRC, so a bad download is still archived. The valid bytes are walked record by record
 * into a SurveyDocument that writes through a SafeFile, which is committed at the end. Every
 * failure is reported once through DumpReport::message and ends the run with false. Progress moves
 * through the fixed steps 60, 70, 100 and 1, with the pause between 100 and 1.
 */
#include "survey/dump/convertdump.h"

#include "common/safefile.h"
#include "survey/dump/dumpmessages.h"
#include "survey/dump/dumpwalk.h"
#include "survey/dump/surveydocument.h"
#include "survey/shared/crc16.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <memory>
#include <new>

namespace {

class Conversion {
public:
    Conversion(const DumpConversion &conversion, const DumpReport &report)
        : m_in(conversion), m_report(report) {}

    bool run() {
        QFile image(m_in.imagePath);
        if (!image.open(QIODevice::ReadOnly))
            return fail(dumpmessages::cantOpen(DumpProblem::CantOpenImage, imageName(),
                                               image.errorString(), language()));
        // The archive object is made even when there is no archive path, but it is opened,
        // appended and closed only when archiving() holds.
        AppendOnlyFile archive(m_in.archivePath);
        if (archiving() && !archive.open())
            return fail(dumpmessages::cantOpen(DumpProblem::CantOpenArchive,
                                               QFileInfo(m_in.archivePath).fileName(),
                                               archive.reason(), language()));
        progress(60);

        const int64_t imageSize = image.size();
        // A negative length counts as 0, and an absent one as the whole file. With a length of
        // 5000 and a 4096-byte image, valid is 5000 and received is 4096: all 4096 bytes are
        // archived, and the run then fails on the length.
        const int64_t valid = std::max<int64_t>(0, m_in.length.value_or(imageSize));
        const int64_t received = std::min(valid, imageSize);
        std::unique_ptr<uint8_t[]> bytes;
        try {
            bytes = std::make_unique_for_overwrite<uint8_t[]>(size_t(received));
        } catch (const std::bad_alloc &) {
            return fail(dumpmessages::outOfMemory(language()));
        }
        if (image.read(reinterpret_cast<char *>(bytes.get()), received) != received)
            return fail(dumpmessages::cantOpen(DumpProblem::CantOpenImage, imageName(),
                                               image.errorString(), language()));
        image.close();
        if (archiving()) {
            // The archive keeps every image received, good or bad, and each of
            // them whole: a failed append is cut back.
            if (!archive.append(bytes.get(), received))
                return fail(dumpmessages::cantWrite(DumpProblem::CantWriteArchive, m_in.archivePath,
                                                    archive.reason(), language()));
            archive.close();
        }

        // This check comes after the archive append on purpose, so the archive gets the bytes
        // received even when the announced length cannot be met.
        if (valid > imageSize)
            return fail(dumpmessages::lengthBeyondImage(valid, imageSize, imageName(), archiving(),
                                                        language()));
        if (m_in.expectedCrc) {
            // The CRC starts from 0 and covers the received bytes only. A negative expected value
            // can never equal a 16-bit result, so it always fails.
            const uint16_t crc = Crc16(bytes.get(), size_t(received), 0);
            if (*m_in.expectedCrc != int64_t(crc))
                return fail(dumpmessages::crcMismatch(*m_in.expectedCrc, crc));
        }
        progress(70);

        bool incomplete = false;
        int surveys = 0;
        if (!writeDocument(bytes.get(), size_t(received), incomplete, surveys))
            return false;
        // The warning is reported only after the document is committed, so the surveys before the
        // cut-off record are already on disk.
        if (incomplete && m_report.message)
            m_report.message(dumpmessages::incompleteLastRecord(language()));
        progress(100);
        if (m_report.pause)
            m_report.pause(50);
        progress(1);
        if (m_report.written)
            m_report.written(surveys, m_in.documentPath);
        return true;
    }

private:
    // Returns false only after reporting the failure. The counts for `incomplete` and `surveys`
    // are set only when the walk has run.
    bool writeDocument(const uint8_t *bytes, size_t length, bool &incomplete, int &surveys) {
        SafeFile file(m_in.documentPath);
        if (!file.open())
            return fail(dumpmessages::cantCreateDocument(m_in.documentPath, file.reason(),
                                                         file.folderRefused(), language()));
        SurveyDocument document(file);
        const DumpWalkResult walk =
            WalkDump(bytes, length, [&document, &surveys](const uint8_t *record) {
                // The walk goes on to the end even after a write failure, so incompleteLastRecord
                // is still known. `surveys` counts only the blocks that were written before the
                // failure.
                if (!document.failed()) {
                    WriteSurveyBlock(document, DecodeSurveyRecord(record));
                    ++surveys;
                }
            });
        incomplete = walk.incompleteLastRecord;
        // The document's buffered output must reach the file before commit() renames the file into
        // place.
        document.flush();
        if (!file.commit())
            return fail(dumpmessages::cantWrite(DumpProblem::CantWriteDocument, m_in.documentPath,
                                                file.reason(), language()));
        return true;
    }

    bool archiving() const { return !m_in.archivePath.isEmpty(); }
    DumpLanguage language() const { return m_in.language; }
    QString imageName() const { return QFileInfo(m_in.imagePath).fileName(); }

    void progress(int position) const {
        if (m_report.progress)
            m_report.progress(position);
    }

    // Always returns false, so each failure path reports and returns in a single statement.
    bool fail(const DumpMessage &message) const {
        if (m_report.message)
            m_report.message(message);
        return false;
    }

    const DumpConversion &m_in;
    const DumpReport &m_report;
};

} // namespace

DumpLanguage dumpLanguageFromCode(const QString &code) {
    return code == QLatin1String("FR") ? DumpLanguage::French : DumpLanguage::English;
}

bool ConvertImage(const DumpConversion &conversion, const DumpReport &report) {
    return Conversion(conversion, report).run();
}

// Both the length and the CRC are always set here, so this path always runs the length check and
// the CRC check.
bool ConvertDump(const QString &documentPath, int64_t announcedLength, int64_t announcedCrc,
                 DumpLanguage language, const DumpReport &report) {
    DumpConversion conversion;
    conversion.imagePath = QStringLiteral("SONVAR.bin");
    conversion.archivePath = QStringLiteral("SONVAR.bak");
    conversion.length = announcedLength;
    conversion.expectedCrc = announcedCrc;
    conversion.documentPath = documentPath;
    conversion.language = language;
    return ConvertImage(conversion, report);
}
