#pragma once
// The survey documents a command line names: documents as given, and below
// each folder every .VEK or .vek file (any letter case), searched
// recursively without following links to folders (no endless cycles), in a
// stable order. Other files are left alone.

#include <QStringList>

QStringList surveyDocumentsUnder(const QStringList &paths);
