/*
 * Builds every message text of the conversion in English and French and picks one by the language
 * asked for. All the builders go through failure(), which marks the message as an error.
 * incompleteLastRecord then turns its message into a warning. crcMismatch ignores the language and
 * gives the same text in either case.
 */
#include "survey/dump/dumpmessages.h"

#include <QDir>
#include <QFileInfo>

namespace dumpmessages {

namespace {

DumpMessage failure(DumpProblem problem, DumpLanguage language, const QString &english,
                    const QString &french) {
    // Both texts are built by the caller even though only one is kept.
    return DumpMessage{problem, false, language == DumpLanguage::French ? french : english};
}

} // namespace

DumpMessage cantOpen(DumpProblem problem, const QString &fileName, const QString &reason,
                     DumpLanguage language) {
    return failure(problem, language,
                   QStringLiteral("Can't open file ") + fileName + u'\n' + reason,
                   QStringLiteral("Impossible d'ouvrir le fichier ") + fileName + u'\n' + reason);
}

DumpMessage cantCreateDocument(const QString &path, const QString &reason, bool folderRefused,
                               DumpLanguage language) {
    const QString native = QDir::toNativeSeparators(path);
    // Here the failure came from making the temporary file beside the document, so the absolute
    // folder is named along with the document.
    if (folderRefused) {
        // The document is written beside itself first, then renamed over.
        const QString folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
        return failure(DumpProblem::CantCreateDocument, language,
                       QStringLiteral("Can't open file\n%1\nNo new file can be created in the "
                                      "folder %2:\n%3")
                           .arg(native, folder, reason),
                       QStringLiteral("Impossible d'ouvrir le fichier\n%1\nAucun fichier ne peut "
                                      "être créé dans le dossier %2 :\n%3")
                           .arg(native, folder, reason));
    }
    return failure(DumpProblem::CantCreateDocument, language,
                   QStringLiteral("Can't open file\n%1:\n%2").arg(native, reason),
                   QStringLiteral("Impossible d'ouvrir le fichier\n%1 :\n%2").arg(native, reason));
}

DumpMessage cantWrite(DumpProblem problem, const QString &path, const QString &reason,
                      DumpLanguage language) {
    // The path is used exactly as given, without native separators, unlike the path in
    // cantCreateDocument.
    return failure(
        problem, language, QStringLiteral("Error while writing the file %1:\n%2").arg(path, reason),
        QStringLiteral("Erreur lors de l'écriture du fichier %1 :\n%2").arg(path, reason));
}

DumpMessage outOfMemory(DumpLanguage language) {
    return failure(DumpProblem::OutOfMemory, language,
                   QStringLiteral("Insufficient memory available\n"),
                   QStringLiteral("Mémoire disponible insuffisante\n"));
}

DumpMessage lengthBeyondImage(int64_t announced, int64_t available, const QString &imageName,
                              bool archived, DumpLanguage language) {
    // Each chained arg() fills the lowest placeholder left: the announced count goes into %1, the
    // image name into %2 and the available size into %3.
    QString english = QStringLiteral("The SONVAR announced %1 bytes of measurements, but %2 "
                                     "holds only %3 bytes.")
                          .arg(announced)
                          .arg(imageName)
                          .arg(available);
    QString french = QStringLiteral("Le SONVAR a annoncé %1 octets de mesures, mais %2 n'en "
                                    "contient que %3.")
                         .arg(announced)
                         .arg(imageName)
                         .arg(available);
    // This sentence is added only when the conversion had an archive path, which matches the
    // archive append that runs before this check.
    if (archived) {
        english += QStringLiteral("\nThe bytes received were archived in SONVAR.bak.");
        french += QStringLiteral("\nLes octets reçus ont été archivés dans SONVAR.bak.");
    }
    return failure(DumpProblem::LengthBeyondImage, language, english, french);
}

DumpMessage crcMismatch(int64_t announced, uint16_t computed) {
    // A negative value is shown as the 32-bit number the instrument's answer
    // was read into.
    const uint64_t shown = announced < 0 ? uint64_t(uint32_t(announced)) : uint64_t(announced);
    const QString text =
        QString::asprintf("CRC error: dBaseCRC = 0x%2llx  crc = 0x%2x ",
                          static_cast<unsigned long long>(shown), unsigned(computed));
    return DumpMessage{DumpProblem::CrcMismatch, false, text};
}

DumpMessage incompleteLastRecord(DumpLanguage language) {
    DumpMessage message = failure(
        DumpProblem::IncompleteLastRecord, language,
        QStringLiteral("The last survey in the SONVAR's memory is incomplete and was skipped; "
                       "the surveys before it were written."),
        QStringLiteral("La dernière mesure de la mémoire du SONVAR est incomplète et a été "
                       "ignorée ; les mesures précédentes ont été écrites."));
    // The message is built as a failure and then turned into a warning, so callers report it as a
    // warning and the conversion goes on.
    message.warning = true;
    return message;
}

} // namespace dumpmessages
