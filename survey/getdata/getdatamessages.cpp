/*
 * Builds Get data's own user messages as finished text, in French when the request's language is
 * French and in English otherwise. Every path is shown with the platform's native separators.
 */
#include "survey/getdata/getdatamessages.h"

#include <QDir>

namespace getdatamessages {

namespace {

// Any language other than French gets the English text, so an unexpected value still produces a
// readable message.
bool french(DumpLanguage language) {
    return language == DumpLanguage::French;
}

QString native(const QString &path) {
    return QDir::toNativeSeparators(path);
}

} // namespace

// The reason goes on its own line below the path. Passing both strings to one arg() call fills %1
// and %2 together, so a path that itself contains "%2" is not substituted a second time.
QString cannotCreate(const QString &path, const QString &reason, DumpLanguage language) {
    return french(language)
               ? QStringLiteral("Impossible de créer %1 :\n%2").arg(native(path), reason)
               : QStringLiteral("%1 could not be created:\n%2").arg(native(path), reason);
}

QString folderBusy(const QString &folder, DumpLanguage language) {
    return french(language) ? QStringLiteral("Un autre transfert est en cours dans le dossier %1.\n"
                                             "Attendez qu'il soit terminé, puis réessayez.")
                                  .arg(native(folder))
                            : QStringLiteral("Another download is running in the folder %1.\n"
                                             "Wait until it has finished, then try again.")
                                  .arg(native(folder));
}

QString folderUnusable(const QString &folder, const QString &reason, DumpLanguage language) {
    return french(language) ? QStringLiteral("Le dossier %1 ne peut pas servir au transfert :\n%2")
                                  .arg(native(folder), reason)
                            : QStringLiteral("The folder %1 cannot be used for the download:\n%2")
                                  .arg(native(folder), reason);
}

QString notArchived(const QString &reason, DumpLanguage language) {
    return french(language)
               ? QStringLiteral("Le document n'a pas pu être ajouté aux archives :\n%1").arg(reason)
               : QStringLiteral("The document could not be added to the archive:\n%1").arg(reason);
}

// Singular and plural are separate strings, and zero takes the plural, as in "0 surveys written to
// ...". In the plural, the first arg() fills %1 with the count and the second fills the remaining
// %2 with the path.
QString written(int surveys, const QString &path, DumpLanguage language) {
    if (french(language))
        return surveys == 1
                   ? QStringLiteral("1 mesure écrite dans %1").arg(native(path))
                   : QStringLiteral("%1 mesures écrites dans %2").arg(surveys).arg(native(path));
    return surveys == 1 ? QStringLiteral("1 survey written to %1").arg(native(path))
                        : QStringLiteral("%1 surveys written to %2").arg(surveys).arg(native(path));
}

} // namespace getdatamessages
