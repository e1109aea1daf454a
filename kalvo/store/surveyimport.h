#pragma once
#include <QByteArray>
#include <QString>
#include <functional>

class Hardware;
class Survey;
class TMD;

// Where one survey's lines lie in its document: from its date line up to the
// line after its separating empty lines (or the end of the document), in
// bytes. Those bytes alone read as that one survey.
struct SurveyBlockSpan {
    qint64 begin = 0;
    qint64 end = 0;
};

// Whether the document at `path` is read without base-measurement lines: its
// name ends in "txt", in any letter case (Survey's .TXT documents).
bool isTextDocumentName(const QString &path);

// Told of each survey as soon as it has been read, with its measuring set and
// its span, while the rest of the document is still being read. The survey
// lives until the handler returns.
using SurveyReadHandler =
    std::function<void(const Survey &, const Hardware &, const SurveyBlockSpan &)>;

// Reads a survey document into `store`, which is emptied first. `noBase` says
// that the document has no base-measurement lines (.txt documents). Throws
// ImportFailure; surveys read before the failing one stay in the store.
void importSurveyDocumentInto(TMD &store, const QString &fileName, bool noBase);
// The same for a document already in memory.
void importSurveyBytesInto(TMD &store, const QByteArray &bytes, bool noBase);
// Reads a document in memory one survey after the other, keeping none, so
// that one survey's memory serves the next: `eachRead` is told of each in
// turn. Throws ImportFailure when a survey cannot be read.
void readEachSurvey(const QByteArray &bytes, bool noBase, const SurveyReadHandler &eachRead);
