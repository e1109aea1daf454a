#pragma once
// A serial line inside the test: what the receiver writes goes to a peer
// function (an XMODEM sender, a script), whose answer is waiting at once.
// Waiting for input that will never come moves the virtual clock on.

#include "survey/link/linkclock.h"
#include "survey/link/serialport.h"
#include "survey/sonvar-sim/linefaults.h"

#include <QByteArray>
#include <algorithm>
#include <functional>

class FakeLine : public SerialDevice {
public:
    using Peer = std::function<QByteArray(uint8_t byte)>;
    explicit FakeLine(Peer peer) : m_peer(std::move(peer)) {}

    QByteArray sent;     // every byte written to the line
    QByteArray incoming; // bytes waiting to be read
    LineFaults *toReceiver = nullptr;
    LineFaults *toPeer = nullptr;
    bool refuseWrites = false; // a transmit queue that never empties
    int writeError = 0;        // a device whose writes fail (not a full queue)

    int readChar(SerialPort &) override {
        if (incoming.isEmpty())
            return kSerialTimeout;
        const auto byte = uint8_t(incoming.front());
        incoming.remove(0, 1);
        return byte;
    }
    int readBuffer(SerialPort &port, uint8_t *buffer, int count) override {
        const int taken = std::min<int>(count, int(incoming.size()));
        port.lastCount = taken;
        if (taken == 0)
            return kSerialTimeout;
        std::copy_n(incoming.constData(), taken, buffer);
        incoming.remove(0, taken);
        return kSerialOk;
    }
    int writeBuffer(SerialPort &port, const uint8_t *buffer, int count) override {
        if (writeError < 0) {
            port.lastCount = 0;
            port.status = writeError;
            return writeError;
        }
        if (refuseWrites) {
            port.lastCount = 0;
            port.status = kSerialQueueFull;
            return kSerialQueueFull;
        }
        port.lastCount = count;
        const QByteArray bytes(reinterpret_cast<const char *>(buffer), count);
        sent += bytes;
        for (const char byte : toPeer ? toPeer->apply(bytes) : bytes) {
            const QByteArray answer = m_peer(uint8_t(byte));
            incoming += toReceiver ? toReceiver->apply(answer) : answer;
        }
        return kSerialOk;
    }
    int receivedCount(SerialPort &) override { return int(incoming.size()); }
    int clearTransmitQueue(SerialPort &) override { return kSerialOk; }
    int setPortParameters(SerialPort &, long, char, int, int) override { return kSerialOk; }
    int waitForInput(SerialPort &, int64_t maxMs, int) override {
        if (incoming.isEmpty())
            linkClock().waitReadable(-1, maxMs);
        return kSerialOk;
    }

private:
    Peer m_peer;
};

// A line that never falls silent: `start` first, then `filler` for ever, one
// byte a millisecond of the (virtual) clock. What is written is kept.
class EndlessLine : public SerialDevice {
public:
    EndlessLine(QByteArray start, char filler) : m_start(std::move(start)), m_filler(filler) {}

    QByteArray sent;

    int readChar(SerialPort &) override {
        linkClock().pause(1);
        if (m_next < m_start.size())
            return uint8_t(m_start[m_next++]);
        return uint8_t(m_filler);
    }
    int readBuffer(SerialPort &port, uint8_t *buffer, int count) override {
        for (int i = 0; i < count; ++i)
            buffer[i] = uint8_t(readChar(port));
        port.lastCount = count;
        return kSerialOk;
    }
    int writeBuffer(SerialPort &port, const uint8_t *buffer, int count) override {
        sent.append(reinterpret_cast<const char *>(buffer), count);
        port.lastCount = count;
        return kSerialOk;
    }
    int receivedCount(SerialPort &) override { return 1; }
    int clearTransmitQueue(SerialPort &) override { return kSerialOk; }
    int setPortParameters(SerialPort &, long, char, int, int) override { return kSerialOk; }
    int waitForInput(SerialPort &, int64_t, int) override { return kSerialOk; }

private:
    QByteArray m_start;
    char m_filler;
    int m_next = 0;
};
