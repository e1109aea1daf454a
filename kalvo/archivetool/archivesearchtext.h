#pragma once
// How kalvo-archive prints what a search found: one JSON object per line, or
// a table to read.

#include "kalvo/archive/archive.h"

#include <QString>
#include <vector>

// {"survey": ID, "date": "...", "reference": "...", "instrument": SERIAL,
//  "values": N, "documents": ["path", ...], "reports": N}
QString searchHitJson(const SearchHit &hit);
// A heading and one line per survey, its columns aligned; ends with a line
// break (nothing but the heading when there is no survey).
QString searchTable(const std::vector<SearchHit> &hits);
