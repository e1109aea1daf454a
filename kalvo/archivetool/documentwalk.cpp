#include "kalvo/archivetool/documentwalk.h"

#include <QDirIterator>
#include <QFileInfo>
#include <algorithm>

QStringList surveyDocumentsUnder(const QStringList &paths) {
    QStringList documents;
    for (const QString &path : paths) {
        const QFileInfo info(path);
        if (!info.isDir()) {
            // A file named on the command line is meant, whatever its name;
            // a missing one is reported when it is added.
            documents << info.absoluteFilePath();
            continue;
        }
        QStringList found;
        QDirIterator walk(info.absoluteFilePath(), QDir::Files | QDir::Hidden,
                          QDirIterator::Subdirectories);
        while (walk.hasNext()) {
            const QString file = walk.next();
            if (file.right(4).compare(QLatin1String(".vek"), Qt::CaseInsensitive) == 0)
                found << file;
        }
        std::sort(found.begin(), found.end());
        documents += found;
    }
    return documents;
}
