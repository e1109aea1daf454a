#pragma once
// Survey documents for the archive benchmarks: surveys of one technician's
// years, on a few thousand sites (references such as "Garage Nord 17 cuve 2"),
// dated one after the other, with their values alternating red and black.

#include <QByteArray>

// `surveys` surveys of `values` values each; `first` numbers the first
// survey, so that documents made with other `first` hold other surveys.
QByteArray archiveBenchDocument(int surveys, int values, int first);
