/*
 * Turns bytes crossing the serial link into timestamped hex-dump lines and passes each line to the
 * program's sink and to the debug log. TraceLinkBytes returns at once unless someone listens.
 * Otherwise it stamps the chunk with the time since the first traced chunk, formats it with
 * FormatTraceLines, and hands every line to both listeners. The sink is a single function-local
 * static, replaced whole by SetLinkTraceSink or SetLinkTraceFile.
 */
#include "survey/link/linktrace.h"

#include "survey/link/linkclock.h"

#include <QFile>
#include <QList>
#include <cstdio>
#include <memory>

// QtWarningMsg as the default threshold keeps debug output off until the logging rules enable it.
Q_LOGGING_CATEGORY(lcSurveyLink, "vek.survey.link", QtWarningMsg)

namespace {

constexpr int kBytesPerLine = 16;

TraceSink &traceSink() {
    static TraceSink sink;
    return sink;
}

// The trace's times count from its first line.
int64_t traceStart() {
    // This is fixed at its first call. TraceLinkBytes makes that call only when tracing is on, so
    // time zero is the first traced chunk, not program start.
    static const int64_t start = linkClock().now();
    return start;
}

} // namespace

void SetLinkTraceSink(TraceSink sink) {
    traceSink() = std::move(sink);
}

bool SetLinkTraceFile(const QString &path, QString *error) {
    // A log that grows while the program runs: it is meant to survive a run
    // that ends in the middle, so it is not written through a temporary file.
    auto file = std::make_shared<QFile>(path);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, file->errorString());
        return false;
    }
    // The lambda shares ownership of the file, so the file stays open while this sink is installed
    // and closes when the sink is replaced.
    SetLinkTraceSink([file](const QByteArray &line) { file->write(line + '\n'); });
    return true;
}

bool LinkTraceEnabled() {
    return traceSink() || lcSurveyLink().isDebugEnabled();
}

void TraceLinkBytes(TraceDirection direction, const uint8_t *bytes, int count) {
    if (count <= 0 || !LinkTraceEnabled())
        return;
    const int64_t start = traceStart();
    const auto lines = FormatTraceLines(linkClock().now() - start, direction, bytes, count);
    for (const QByteArray &line : lines) {
        if (traceSink())
            traceSink()(line);
        qCDebug(lcSurveyLink, "%s", line.constData());
    }
}

QList<QByteArray> FormatTraceLines(int64_t ms, TraceDirection direction, const uint8_t *bytes,
                                   int count) {
    QList<QByteArray> lines;
    char time[32];
    // For example, ms 1234 becomes "     1.234": whole seconds right-aligned in six places, then
    // three digits of milliseconds.
    std::snprintf(time, sizeof time, "%6lld.%03lld", static_cast<long long>(ms / 1000),
                  static_cast<long long>(ms % 1000));
    const char *arrow = direction == TraceDirection::Sent ? "->" : "<-";
    // For example, 20 bytes give two lines, of 16 and 4 bytes. The second line is padded with
    // twelve three-space gaps so that its ASCII column lines up with the first.
    for (int first = 0; first < count; first += kBytesPerLine) {
        const int n = std::min(kBytesPerLine, count - first);
        QByteArray line = QByteArray(time) + ' ' + arrow + ' ';
        QByteArray text;
        for (int i = 0; i < kBytesPerLine; ++i) {
            if (i < n) {
                const uint8_t byte = bytes[first + i];
                line += QByteArray::number(byte, 16).rightJustified(2, '0') + ' ';
                text += (byte >= 0x20 && byte < 0x7F) ? char(byte) : '.';
            } else {
                line += "   ";
            }
        }
        line += ' ' + text;
        lines << line;
    }
    return lines;
}
