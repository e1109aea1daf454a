/*
 * Looks up a path's file by exact name and, failing that, by a case-insensitive match in the same
 * folder.
 */
#include "common/ui/filenamecase.h"

#include <QDir>
#include <QFileInfo>

QString existingFileIgnoringCase(const QString &path) {
    const QFileInfo wanted(path);
    if (wanted.isFile())
        return path;
    const QString name = wanted.fileName();
    if (name.isEmpty())
        return {};
    const QDir folder = wanted.absoluteDir();
    // Hidden files count too; sorting by name picks the first of several matches.
    const QStringList files = folder.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &file : files)
        if (file.compare(name, Qt::CaseInsensitive) == 0)
            return folder.filePath(file);
    return {};
}
