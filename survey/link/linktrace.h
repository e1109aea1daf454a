#pragma once
// A protocol trace for support: every byte that crosses the serial device,
// each way, with its time, as a hex dump. Off unless asked for: a sink set by
// the program (sonvar-download --trace FILE), or the logging category
// "vek.survey.link" switched on by the usual Qt logging rules, e.g.
// QT_LOGGING_RULES="vek.survey.link.debug=true".

#include <QByteArray>
#include <QLoggingCategory>
#include <cstdint>
#include <functional>

Q_DECLARE_LOGGING_CATEGORY(lcSurveyLink)

enum class TraceDirection { Sent, Received };

// Receives the trace, one finished line (without newline) at a time.
using TraceSink = std::function<void(const QByteArray &line)>;
void SetLinkTraceSink(TraceSink sink); // an empty sink switches it off

// Sends the trace to `path` (created or emptied), each line written as it
// comes so that the trace of a run that ends badly is complete. False, with
// the reason in `error`, when the file cannot be created.
bool SetLinkTraceFile(const QString &path, QString *error);

// True when anybody listens; the device asks before building anything.
bool LinkTraceEnabled();
// Traces `count` bytes moved at the link clock's current time.
void TraceLinkBytes(TraceDirection direction, const uint8_t *bytes, int count);

// The dump lines of one chunk: its time in seconds since the trace began
// (millisecond precision), "->" for bytes sent and "<-" for bytes received,
// up to 16 bytes in hex and the same bytes as printable ASCII ("." for the
// others). A longer chunk takes several lines with the same time.
QList<QByteArray> FormatTraceLines(int64_t ms, TraceDirection direction, const uint8_t *bytes,
                                   int count);
