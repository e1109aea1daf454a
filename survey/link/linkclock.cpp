#include "survey/link/linkclock.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <memory>
#include <poll.h>
#include <time.h>

namespace {

RealClock g_realClock;
LinkClock *g_clock = &g_realClock;
bool g_eventLoopWaits = true;

int64_t steadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// poll() takes an int; longer waits are simply cut (callers loop).
int pollTimeout(int64_t ms) {
    return ms < 0 ? -1 : int(std::min<int64_t>(ms, 1 << 30));
}

// Polls `fd` (or just sleeps when fd is -1) for `ms` (-1: no limit); the
// events seen.
short pollReadable(int fd, int64_t ms) {
    pollfd entry{fd, POLLIN, 0};
    const int ready = ::poll(&entry, fd < 0 ? 0 : 1, pollTimeout(ms));
    return ready > 0 ? entry.revents : 0;
}

bool onApplicationThread() {
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// Runs the application's events until `fd` is readable (or hung up) or `ms`
// have passed. The port and one timer are the only wake-ups.
short eventLoopWait(int fd, int64_t ms) {
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    limit.setTimerType(Qt::PreciseTimer);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    std::unique_ptr<QSocketNotifier> notifier;
    if (fd >= 0) {
        notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        QObject::connect(notifier.get(), &QSocketNotifier::activated, &loop, &QEventLoop::quit);
    }
    if (ms >= 0)
        limit.start(int(std::min<int64_t>(ms, 1 << 30)));
    // An application on its way out refuses new event loops (-1 at once):
    // then the port alone is waited for.
    if (loop.exec() == -1)
        return pollReadable(fd, ms);
    // What woke us: ask the port itself, without waiting.
    return fd >= 0 ? pollReadable(fd, 0) : 0;
}

} // namespace

LinkClock &linkClock() {
    return *g_clock;
}

void setLinkClock(LinkClock *clock) {
    g_clock = clock ? clock : &g_realClock;
}

int64_t RealClock::now() {
    return steadyMs();
}

bool RealClock::runsEvents() const {
    return g_eventLoopWaits && onApplicationThread();
}

void RealClock::setEventLoopWaits(bool on) {
    g_eventLoopWaits = on;
}

short RealClock::waitReadable(int fd, int64_t maxMs) {
    if (runsEvents())
        return eventLoopWait(fd, maxMs);
    return pollReadable(fd, maxMs);
}

void RealClock::pause(int64_t maxMs) {
    if (maxMs <= 0)
        return;
    if (runsEvents()) {
        eventLoopWait(-1, maxMs);
        return;
    }
    timespec rest{time_t(maxMs / 1000), long(maxMs % 1000) * 1000000L};
    while (::nanosleep(&rest, &rest) != 0 && errno == EINTR) {
    }
}

int64_t FastForwardClock::now() {
    return steadyMs() + m_skipped;
}

short FastForwardClock::waitReadable(int fd, int64_t maxMs) {
    const int64_t grace = maxMs < 0 ? m_graceMs : std::min(maxMs, m_graceMs);
    const int64_t start = steadyMs();
    const short events = pollReadable(fd, grace);
    if (events == 0 && maxMs >= 0)
        m_skipped += std::max<int64_t>(0, maxMs - (steadyMs() - start));
    return events;
}

void FastForwardClock::pause(int64_t maxMs) {
    if (maxMs > 0)
        m_skipped += maxMs;
}

short VirtualClock::waitReadable(int, int64_t maxMs) {
    m_now += maxMs < 0 ? 1000 : maxMs;
    return 0;
}

void VirtualClock::pause(int64_t maxMs) {
    m_now += std::max<int64_t>(0, maxMs);
}
