/*
 * Builds the texts the instrument session shows, in French or English according to the language
 * argument. noResponse can add why a port failed to open. For a missing device it names the
 * device. For a refused device it gives permission advice when this user may not read and write
 * it, or else a busy line naming the holding program found by FindPortHolder. permissionAdvice
 * names a group to join only when that group may read and write the device and is not root.
 * Otherwise it shows the owner, the group and the octal mode, with the usual dialout and udev
 * remedy.
 */
#include "survey/link/sessionmessages.h"

#include "survey/link/portholder.h"

#include <QFileInfo>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Only DumpLanguage::French selects French; every other value gives English.
bool french(DumpLanguage language) {
    return language == DumpLanguage::French;
}

// When stat fails only `device` is filled in: mode 0 and an empty owner and group.
// permissionAdvice then falls through to its general text with mode "000". Names come from the
// user and group databases, otherwise from the numeric ids.
sessionmessages::DeviceAccess accessOf(const QString &device) {
    sessionmessages::DeviceAccess access;
    access.device = device;
    struct stat info {};
    if (::stat(QFile::encodeName(device).constData(), &info) != 0)
        return access;
    access.mode = info.st_mode;
    if (const passwd *user = ::getpwuid(info.st_uid))
        access.owner = QString::fromLocal8Bit(user->pw_name);
    else
        access.owner = QString::number(info.st_uid);
    if (const group *owner = ::getgrgid(info.st_gid))
        access.group = QString::fromLocal8Bit(owner->gr_name);
    else
        access.group = QString::number(info.st_gid);
    return access;
}

// Why the port could not be used, for the user who can do something about it.
QString openFailure(const SerialPort &port, DumpLanguage language) {
    if (port.status == kSerialNotFound)
        return french(language) ? QStringLiteral("Périphérique introuvable : %1").arg(port.device)
                                : QStringLiteral("Device not found: %1").arg(port.device);
    // Open errors other than not found and access denied add no line, because noResponse skips an
    // empty reason.
    if (port.status != kSerialAccessDenied)
        return {};
    const QByteArray path = QFile::encodeName(port.device);
    // kSerialAccessDenied covers EACCES, EPERM, EBUSY and EWOULDBLOCK. Asking access() separates
    // the two cases: a user who may read and write the device was refused because another program
    // holds it.
    if (::access(path.constData(), R_OK | W_OK) != 0)
        return sessionmessages::permissionAdvice(accessOf(port.device), language);
    QString busy = french(language)
                       ? QStringLiteral("%1 est utilisé par un autre programme.").arg(port.device)
                       : QStringLiteral("%1 is in use by another program.").arg(port.device);
    // FindPortHolder may find no process, for example when /proc hides it. The busy line then
    // stands alone.
    if (const std::optional<PortHolder> holder = FindPortHolder(port.device))
        busy += u'\n' + sessionmessages::heldBy(*holder, language);
    return busy;
}

} // namespace

namespace sessionmessages {

QString noResponse(DumpLanguage language, const SerialPort *unopened) {
    QString text = french(language) ? QStringLiteral("Pas de réponde du SONVAR")
                                    : QStringLiteral("No response of SONVAR");
    // A null port, as from adapterNotPluggedIn, leaves the message at one line.
    const QString why = unopened ? openFailure(*unopened, language) : QString();
    if (!why.isEmpty())
        text += u'\n' + why;
    return text;
}

QString noMeasurements(DumpLanguage language) {
    return french(language) ? QStringLiteral("Le SONVAR ne contient pas de mesures")
                            : QStringLiteral("No measurements in SONVAR");
}

QString noDownloadAllowed(DumpLanguage language) {
    return french(language) ? QStringLiteral("Le téléchargement de données n'est pas autorisé !!!")
                            : QStringLiteral("No download allowed !!!\n");
}

QString deviceGone(DumpLanguage language, const QString &device) {
    return french(language)
               ? QStringLiteral("Le périphérique série %1 a disparu (débranché ?).").arg(device)
               : QStringLiteral("The serial device %1 went away (unplugged?).").arg(device);
}

QString heldBy(const PortHolder &holder, DumpLanguage language) {
    // An empty program name is shown as "?", and the pid is shown as a decimal number.
    const QString program = holder.program.isEmpty() ? QStringLiteral("?") : holder.program;
    return french(language)
               ? QStringLiteral("Il est tenu par le programme « %1 » (processus %2) : fermez-le "
                                "puis recommencez.")
                     .arg(program)
                     .arg(holder.pid)
               : QStringLiteral("It is held by the program \"%1\" (process %2): close it and "
                                "try again.")
                     .arg(program)
                     .arg(holder.pid);
}

QString adapterNotPluggedIn(DumpLanguage language, const QString &adapter) {
    // noResponse is called without a port here, so the result is always exactly two lines.
    return noResponse(language) + u'\n' +
           (french(language) ? QStringLiteral("L'adaptateur %1 n'est pas branché.").arg(adapter)
                             : QStringLiteral("The adapter %1 is not plugged in.").arg(adapter));
}

QString permissionAdvice(const DeviceAccess &access, DumpLanguage language) {
    // Joining a group helps only when the group itself may read and write,
    // and nobody should be told to join root's.
    const bool groupMayUse = (access.mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP);
    // Both group bits are required: mode 0640 has only read for the group, so it gets the general
    // text. "0" catches gid 0 when no group name was found.
    if (groupMayUse && !access.group.isEmpty() && access.group != QLatin1String("root") &&
        access.group != QLatin1String("0")) {
        return french(language)
                   ? QStringLiteral("Accès refusé à %1 : ajoutez l'utilisateur au groupe « %2 » "
                                    "puis ouvrez une nouvelle session.")
                         .arg(access.device, access.group)
                   : QStringLiteral("Permission denied on %1: add the user to the group \"%2\" "
                                    "and log in again.")
                         .arg(access.device, access.group);
    }
    // Only the permission bits are shown, in octal and padded to three digits: 0660 gives "660"
    // and 0006 gives "006".
    const QString mode = QString::number(access.mode & 0777, 8).rightJustified(3, u'0');
    return french(language)
               ? QStringLiteral("Accès refusé à %1 (propriétaire %2, groupe %3, mode %4) : "
                                "d'habitude un port série appartient au groupe « dialout » avec "
                                "le mode 660 ; une règle udev (GROUP=\"dialout\", MODE=\"0660\") "
                                "le règle, puis ajoutez l'utilisateur au groupe « dialout » et "
                                "ouvrez une nouvelle session.")
                     .arg(access.device, access.owner, access.group, mode)
               : QStringLiteral("Permission denied on %1 (owner %2, group %3, mode %4): a serial "
                                "device usually belongs to the group \"dialout\" with mode 660; "
                                "a udev rule (GROUP=\"dialout\", MODE=\"0660\") sets that, then "
                                "add the user to the group \"dialout\" and log in again.")
                     .arg(access.device, access.owner, access.group, mode);
}

QString transferError(int code, DumpLanguage language) {
    // The code is inserted as a decimal number: -8 gives "Error in file transfer -8".
    return (french(language) ? QStringLiteral("Erreur lors du transfert de fichier %1")
                             : QStringLiteral("Error in file transfer %1"))
        .arg(code);
}

} // namespace sessionmessages
