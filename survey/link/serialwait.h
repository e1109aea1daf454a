#pragma once
// The timed helpers of the serial layer and the idle hook that runs while
// they wait. Every time limit is measured on linkClock(). A wait sleeps until
// the port has bytes, its time limit passes or (in an application) a window
// event arrives; nothing ticks in between, and the window stays alive.

#include "survey/link/serialport.h"

#include <functional>

// Called with the port while a helper waits. 0 goes on; a negative result
// ends the wait with that code (stored in the port's status).
using IdleHook = std::function<int(SerialPort &port)>;

// The hook of the process. The default keeps the Qt events running when an
// application object exists: the real clock's waits run its event loop.
// Another hook (a test's) is called again and again, a few milliseconds
// apart, for as long as a wait lasts.
void SetIdleHook(IdleHook hook); // an empty hook restores the default
int RunIdleHook(SerialPort &port);

// How long a discard of a line that keeps bringing bytes may go on: a damaged
// 1024-byte block and the sender's repeat of it take about two seconds at
// 9600 baud; a line still busy after this is not sending XMODEM.
constexpr int kDiscardLimitMs = 5000;

// The next byte, waiting at most `ms` milliseconds (-1: no limit); -8 on
// time-out.
int ReadCharTimed(SerialPort &port, int ms);

// Reads `count` bytes, each allowed `byteMs` milliseconds. While the rest of
// the bytes is awaited the program is not woken for each byte, so a silence
// is noticed between `byteMs` and twice that after the last byte. 0, -8 on
// time-out, or the port's error; lastCount holds the bytes received.
int ReadBytesTimed(SerialPort &port, uint8_t *buffer, int count, int byteMs);

// Reads a line ended by `terminator` (0..255; -1 or -2: CR LF ends it) within
// `ms` for the whole line. Stores at most size - 1 bytes and a terminating
// zero; the terminator is not stored. With a byte terminator a CR is kept in
// the line. Returns status (normally 0), -8 on time-out, -31 when the line
// does not fit, -7 for a bad size or terminator.
int ReadLine(SerialPort &port, char *buffer, int size, int terminator, int ms);

// Waits until `count` bytes have arrived (0), `ms` run out (-8) or the port
// fails. lastCount holds the bytes received. When `complete` is given, it is
// asked after each arrival whether the bytes so far are already a whole
// answer; true ends the read early with 0.
int ReadExactly(SerialPort &port, uint8_t *buffer, int count, int ms,
                const std::function<bool(const uint8_t *bytes, int received)> &complete = {});

// Writes `text` and then the terminator byte (0..255), CR LF (-2) or nothing
// (-1); -7 for any other terminator. Returns status.
int SendString(SerialPort &port, const char *text, int terminator);

// Reads and discards everything waiting. A line that keeps bringing bytes
// faster than they are read is given up after `limitMs`: -8 then, otherwise 0
// (or the port's error).
int DrainInput(SerialPort &port, int limitMs = kDiscardLimitMs);

// Lets `ms` milliseconds pass while the window stays alive (the session's
// fixed pauses). Nothing is waited for on a device that went away.
void PauseLink(SerialPort &port, int ms);
