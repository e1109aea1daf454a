/*
 * Defines the import log category, which lets only critical messages through until a logging rule
 * enables it.
 */
#include "kalvo/store/storelog.h"

Q_LOGGING_CATEGORY(lcKalvoImport, "vek.kalvo.import", QtCriticalMsg)
