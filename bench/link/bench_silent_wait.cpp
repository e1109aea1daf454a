// One wait of SECONDS (default 10) for a byte on a silent line, as Survey
// waits in a transfer: the receiving end of a pseudo-terminal whose other end
// never sends. With --app the wait runs inside a Qt application (the Survey
// dialog's case: the event loop keeps running); without, it is a plain wait
// (a program without windows). Meant to be run under `strace -c -f` to count
// the system calls of the wait (bench/link/syscalls.sh does).
// Run by hand: build/bench/link/bench_silent_wait [--app] [SECONDS]

#include "survey/link/serialport.h"
#include "survey/link/serialwait.h"

#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

int main(int argc, char *argv[]) {
    bool withApp = false;
    int seconds = 10;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--app") == 0)
            withApp = true;
        else
            seconds = std::atoi(argv[i]);
    }
    std::unique_ptr<QCoreApplication> app;
    if (withApp)
        app = std::make_unique<QCoreApplication>(argc, argv);

    int master = -1;
    int slave = -1;
    char name[256] = {};
    termios raw{};
    ::cfmakeraw(&raw);
    if (::openpty(&master, &slave, name, &raw, nullptr) != 0)
        return 1;
    auto port = OpenPortDevice(QString::fromLocal8Bit(name), 9600, 'N', 8, 1);
    if (port->status < 0)
        return 1;
    const auto start = std::chrono::steady_clock::now();
    const int result = ReadCharTimed(*port, seconds * 1000);
    const double waited =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("silent wait of %d s%s: result %d after %.3f s\n", seconds,
                withApp ? " in an application" : "", result, waited);
    ClosePort(std::move(port));
    ::close(master);
    ::close(slave);
    return result == kSerialTimeout ? 0 : 1;
}
