#pragma once
// The import's logging category, off by default: one line per document
// opened (its file, surveys and milliseconds) and one per failure with its
// reason. QT_LOGGING_RULES="vek.kalvo.import=true" switches it on.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcKalvoImport)
