#pragma once
#include <string>

// The generated survey document of the store benchmarks: 1,000 surveys of
// 1,000 values each, alternating red and black, with the blanks, tabs and
// "dBµV" of the instrument's own files.
constexpr int kBenchSurveys = 1000;
constexpr int kBenchValuesPerSurvey = 1000;
constexpr long kBenchValues = long(kBenchSurveys) * kBenchValuesPerSurvey;

// Writes the document to `path`; false when it cannot be written.
bool writeBenchDocument(const std::string &path);
