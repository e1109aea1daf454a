#pragma once
// The archive's logging category, off by default: one line per document
// added, report recorded and schema change, and one per failure with its
// reason. QT_LOGGING_RULES="vek.kalvo.archive=true" switches it on.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcKalvoArchive)
