#include "survey/link/serialwait.h"

#include "survey/link/linkclock.h"

#include <QByteArray>
#include <QCoreApplication>
#include <algorithm>
#include <chrono>

namespace {

// A test's hook is run this often while a wait goes on.
constexpr int64_t kHookSliceMs = 4;
// poll() on a terminal can wait for at most this many bytes at once.
constexpr int kMaxWakeBytes = 255;

bool g_defaultHook = true;

// Runs the pending Qt events when the clock's waits do not: a test clock
// that skips over silences still lets the window's events through. At most
// once per few milliseconds, since a line bringing a byte every millisecond
// would otherwise have the event queue polled as often, for nothing.
int defaultIdleHook(SerialPort &) {
    using namespace std::chrono;
    static steady_clock::time_point last;
    if (!QCoreApplication::instance() || linkClock().runsEvents())
        return 0;
    const auto now = steady_clock::now();
    if (now - last >= milliseconds(kHookSliceMs)) {
        last = now;
        QCoreApplication::processEvents();
    }
    return 0;
}

IdleHook &idleHook() {
    static IdleHook hook = defaultIdleHook;
    return hook;
}

class Deadline {
public:
    explicit Deadline(int ms) : m_unlimited(ms < 0), m_end(linkClock().now() + std::max(ms, 0)) {}
    bool passed() const { return !m_unlimited && linkClock().now() >= m_end; }
    int64_t remaining() const {
        return m_unlimited ? -1 : std::max<int64_t>(0, m_end - linkClock().now());
    }

private:
    bool m_unlimited;
    int64_t m_end;
};

// One turn of a wait: the idle hook, then (unless the time is up) a block on
// the port until `minBytes` may be there or the time is up. kSerialOk to go
// on, kSerialTimeout when the time is up, or the error that ended the wait.
int idleTurn(SerialPort &port, const Deadline &deadline, int minBytes = 1) {
    const int hook = RunIdleHook(port);
    if (hook < 0) {
        port.status = hook;
        return hook;
    }
    if (deadline.passed())
        return kSerialTimeout;
    int64_t maxMs = deadline.remaining();
    if (!g_defaultHook)
        maxMs = maxMs < 0 ? kHookSliceMs : std::min(maxMs, kHookSliceMs);
    const int waited = port.operations->waitForInput(port, maxMs, minBytes);
    if (waited < 0)
        return waited;
    return port.status < 0 ? port.status : kSerialOk;
}

} // namespace

void SetIdleHook(IdleHook hook) {
    g_defaultHook = !hook;
    idleHook() = hook ? std::move(hook) : defaultIdleHook;
    // A test's hook stands in for the event loop; the real clock then just
    // waits on the port.
    RealClock::setEventLoopWaits(g_defaultHook);
}

int RunIdleHook(SerialPort &port) {
    return idleHook()(port);
}

int ReadCharTimed(SerialPort &port, int ms) {
    const Deadline deadline(ms);
    while (ReceivedCount(port) <= 0) {
        const int turn = idleTurn(port, deadline);
        if (turn < 0)
            return turn;
    }
    return ReadChar(port);
}

int ReadBytesTimed(SerialPort &port, uint8_t *buffer, int count, int byteMs) {
    int received = 0;
    Deadline deadline(byteMs);
    while (received < count) {
        if (ReceivedCount(port) > 0) {
            if (ReadBuffer(port, buffer + received, count - received) == kSerialOk)
                received += port.lastCount;
            // The time allowed starts again with every arrival.
            deadline = Deadline(byteMs);
            continue;
        }
        const int turn = idleTurn(port, deadline, std::min(count - received, kMaxWakeBytes));
        if (turn < 0) {
            port.lastCount = received;
            return turn;
        }
    }
    port.lastCount = received;
    return kSerialOk;
}

int ReadLine(SerialPort &port, char *buffer, int size, int terminator, int ms) {
    if (size < 2 || terminator > 255 || terminator < -2) {
        port.status = kSerialBadArgument;
        return kSerialBadArgument;
    }
    const Deadline deadline(ms);
    int stored = 0;
    bool heldCr = false;
    auto finish = [&](int result) {
        buffer[stored] = '\0';
        port.lastCount = stored;
        return result;
    };
    auto store = [&](char byte) {
        if (stored >= size - 1) {
            port.status = kSerialLineTooLong;
            return false;
        }
        buffer[stored++] = byte;
        return true;
    };
    for (;;) {
        const int byte = ReadChar(port);
        if (byte < 0) {
            const int turn = idleTurn(port, deadline);
            if (turn == kSerialOk)
                continue;
            if (turn == kSerialTimeout && heldCr && terminator >= 0 && !store('\r'))
                return finish(kSerialLineTooLong);
            return finish(turn);
        }
        if (heldCr) {
            heldCr = false;
            if (terminator < 0 && byte == '\n')
                return finish(port.status);
            if (!store('\r'))
                return finish(kSerialLineTooLong);
        }
        if (byte == terminator)
            return finish(port.status);
        if (byte == '\r') {
            heldCr = true;
            continue;
        }
        if (!store(char(byte)))
            return finish(kSerialLineTooLong);
    }
}

int ReadExactly(SerialPort &port, uint8_t *buffer, int count, int ms,
                const std::function<bool(const uint8_t *, int)> &complete) {
    const Deadline deadline(ms);
    int received = 0;
    port.lastCount = 0;
    while (received < count) {
        if (ReceivedCount(port) <= 0) {
            // An answer that may end early is looked at byte by byte.
            const int wanted = complete ? 1 : std::min(count - received, kMaxWakeBytes);
            const int turn = idleTurn(port, deadline, wanted);
            if (turn < 0) {
                port.lastCount = received;
                return turn;
            }
            continue;
        }
        if (ReadBuffer(port, buffer + received, count - received) == kSerialOk)
            received += port.lastCount;
        port.lastCount = received;
        if (port.status < 0)
            return port.status;
        if (complete && complete(buffer, received))
            return kSerialOk;
    }
    port.lastCount = received;
    return kSerialOk;
}

int SendString(SerialPort &port, const char *text, int terminator) {
    if (terminator > 255 || terminator < -2) {
        port.status = kSerialBadArgument;
        return kSerialBadArgument;
    }
    // The text and its terminator in one write: one system call, and one
    // piece on the line.
    QByteArray line(text);
    if (terminator >= 0)
        line.append(char(terminator));
    else if (terminator == -2)
        line.append("\r\n");
    if (!line.isEmpty())
        WriteBuffer(port, reinterpret_cast<const uint8_t *>(line.constData()), int(line.size()));
    return port.status;
}

int DrainInput(SerialPort &port, int limitMs) {
    const Deadline deadline(limitMs);
    uint8_t discard[64];
    while (ReadBuffer(port, discard, int(sizeof discard)) == kSerialOk && port.lastCount > 0) {
        if (deadline.passed())
            return kSerialTimeout;
    }
    return port.status < 0 ? port.status : kSerialOk;
}

void PauseLink(SerialPort &port, int ms) {
    const Deadline deadline(ms);
    while (!deadline.passed() && !port.deviceGone) {
        RunIdleHook(port);
        const int64_t rest = deadline.remaining();
        linkClock().pause(g_defaultHook ? rest : std::min(rest, kHookSliceMs));
    }
}
