#pragma once
#include <QString>

class Report;
class ReportPage;
class ReportTexts;
class Survey;

// The measurement lists at the end of both reports: each sensor's values,
// numbered within the sensor, six columns of 50 per page on the list pages
// Page3 .. Page15, each sensor starting on a page of its own. A survey that
// needs more list pages gets them as copies of the last one, made in the
// loaded project only: Report.rav stays as its designer made it.
constexpr int kFirstListPage = 3;
constexpr int kListPageCount = 13;
constexpr int kLastListPage = kFirstListPage + kListPageCount - 1;
constexpr int kValuesPerColumn = 50;
constexpr int kColumnsPerPage = 6;
constexpr int kValuesPerPage = kValuesPerColumn * kColumnsPerPage;

// The plain form writes every value into MemoCol<c>; the split form writes a
// value at least 2 dB above its sensor's base into MemoCol<c>Red instead and
// keeps both memos of a column line for line.
enum class ListForm { Plain, Split };

// The number of list pages the survey's values take.
int listPagesNeeded(const Survey &survey);

// List page `number` of `report`: Page3 .. Page15 of the project, then the
// further list pages that fillMeasurementLists adds for a long survey
// ("ListPage16" and on). Throws ReportError when absent.
ReportPage &listPage(const Report &report, int number);

// Fills the list pages of `report`, adding further list pages after Page15
// when the survey needs them, and returns the first free page number (3 when
// the survey has no values). `redBase` and `blackBase` are the split form's
// base measurements.
int fillMeasurementLists(Report &report, const Survey &survey, ListForm form,
                         const ReportTexts &texts, double redBase = 0, double blackBase = 0);

// One line of a list: the value's number within its sensor, right-aligned in
// three places, ")" and the value line ("  5)  23.5\n").
QString listLine(int number, double value);
