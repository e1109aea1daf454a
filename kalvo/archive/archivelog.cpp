/*
 * Defines the archive's category; messages below critical are off by default.
 */
#include "kalvo/archive/archivelog.h"

Q_LOGGING_CATEGORY(lcKalvoArchive, "vek.kalvo.archive", QtCriticalMsg)
