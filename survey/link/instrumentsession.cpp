#include "survey/link/instrumentsession.h"

#include "survey/link/serialwait.h"
#include "survey/link/sessionmessages.h"
#include "survey/link/xmodemreceive.h"
#include "survey/shared/crc16.h"

#include <QFile>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <unistd.h>

namespace {

constexpr int kAnswerSize = 19; // at most 18 bytes of answer
constexpr int kAnswerWaitMs = 500;
constexpr int kDownloadAnswerBytes = 15;
constexpr int kDownloadAnswerWaitMs = 10000;

class Session {
public:
    explicit Session(InstrumentSession &session) : m_s(session) {}

    int run() {
        if (!m_s.unpluggedAdapter.isEmpty()) {
            m_s.openStatus = kSerialNotFound;
            show(sessionmessages::adapterNotPluggedIn(m_s.language, m_s.unpluggedAdapter));
            return 0;
        }
        m_port = OpenPortDevice(m_s.device, 9600, 'N', 8, 1);
        m_s.openStatus = m_port->status;
        const bool opened = m_port->status >= 0;
        PauseLink(*m_port, 50);
        ClearTransmitQueue(*m_port);
        DrainInput(*m_port);

        const QByteArray unlock = InstrumentCommand(*m_port, "UNLOCK");
        PauseLink(*m_port, 50);
        if (m_port->status < 0 || unlock != "OK") {
            show(withGoneDevice(
                sessionmessages::noResponse(m_s.language, opened ? nullptr : m_port.get())));
            return failure();
        }
        progress(10);

        SendString(*m_port, "DOWNLOAD", '\n');
        std::array<uint8_t, kDownloadAnswerBytes + 1> answer{};
        ReadExactly(*m_port, answer.data(), kDownloadAnswerBytes, kDownloadAnswerWaitMs,
                    [](const uint8_t *bytes, int received) {
                        // A refusal is shorter than the 15 bytes: take it as
                        // soon as it is there rather than at the time limit.
                        return received >= 3 && std::memcmp(bytes, "BAD", 3) == 0;
                    });
        const int received = m_port->lastCount;
        if (m_port->deviceGone) {
            // Not "no measurements": nothing could be asked.
            show(withGoneDevice(sessionmessages::noResponse(m_s.language)));
            return failure();
        }
        if (received >= 3 && std::memcmp(answer.data(), "BAD", 3) == 0) {
            show(sessionmessages::noDownloadAllowed(m_s.language));
            InstrumentCommand(*m_port, "LOCK");
            progress(0);
            PauseLink(*m_port, 50);
            return failure();
        }
        if (!parseDownloadAnswer(answer.data(), received) || m_s.announcedLength <= 0) {
            show(sessionmessages::noMeasurements(m_s.language));
            InstrumentCommand(*m_port, "LOCK");
            progress(0);
            PauseLink(*m_port, 150);
            return failure();
        }

        int shown = 10;
        const int transfer =
            XmodemReceive(*m_port, m_s.imageFile, [this, &shown](qint64 bytesReceived) {
                // Only a new whole percent is shown: a few dozen calls for
                // the largest memory.
                const int position = TransferProgress(bytesReceived, m_s.announcedLength);
                if (position > shown) {
                    shown = position;
                    progress(position);
                }
            });
        if (transfer < 0) {
            // The instrument keeps its memory and stays unlocked.
            show(withGoneDevice(sessionmessages::transferError(transfer, m_s.language)));
            return failure();
        }

        // The instrument's memory is erased only when the copy received is
        // proven good, and on the disk; otherwise it stays there for another
        // download, and the conversion reports what is wrong with this one.
        m_s.imageVerified =
            ReceivedImageMatches(m_s.imageFile, m_s.announcedLength, m_s.announcedCrc) &&
            syncedToDisk(m_s.imageFile);
        InstrumentCommand(*m_port, "");
        progress(30);
        settle(1000);
        if (m_s.imageVerified) {
            InstrumentCommand(*m_port, kEraseCommand);
            progress(40);
            settle(5000);
        } else {
            progress(40);
        }
        InstrumentCommand(*m_port, "LOCK");
        progress(50);
        PauseLink(*m_port, 150);
        ClosePort(std::move(m_port));
        return 1;
    }

private:
    // Three numbers "%i %x %x" in the bytes received, and nothing else taken
    // for granted: fewer than 15 bytes, or numbers that do not parse, count as
    // an empty memory.
    bool parseDownloadAnswer(const uint8_t *bytes, int received) {
        if (received < kDownloadAnswerBytes)
            return false;
        char text[kDownloadAnswerBytes + 1] = {};
        std::memcpy(text, bytes, kDownloadAnswerBytes);
        // Wide enough that no number of 15 characters can overflow.
        long long ignored = 0;
        unsigned long long length = 0;
        unsigned long long crc = 0;
        if (std::sscanf(text, "%lli %llx %llx", &ignored, &length, &crc) != 3)
            return false;
        if (length > unsigned(std::numeric_limits<int>::max()))
            return false;
        m_s.announcedLength = int(length);
        // A CRC above 0xFFFF never matches; it is kept as such for the message.
        m_s.announcedCrc = int(std::min<unsigned long long>(crc, 0x7FFFFFFF));
        return true;
    }

    // The second line of a message when the device hung up or went away.
    QString withGoneDevice(const QString &text) const {
        if (!m_port || !m_port->deviceGone)
            return text;
        return text + u'\n' + sessionmessages::deviceGone(m_s.language, m_port->device);
    }

    static bool syncedToDisk(const QString &file) {
        const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        const bool synced = ::fdatasync(fd) == 0;
        ::close(fd);
        return synced;
    }

    void settle(int ms) {
        PauseLink(*m_port, ms);
        ClearTransmitQueue(*m_port);
        DrainInput(*m_port);
    }

    void progress(int position) {
        if (m_s.progress)
            m_s.progress(position);
    }

    void show(const QString &text) {
        if (m_s.message)
            m_s.message(text);
    }

    int failure() {
        ClosePort(std::move(m_port));
        return 0;
    }

    InstrumentSession &m_s;
    std::unique_ptr<SerialPort> m_port;
};

} // namespace

QByteArray InstrumentCommand(SerialPort &port, const char *text) {
    SendString(port, text, '\n');
    if (port.status < 0)
        return QByteArrayLiteral("ERROR");
    char line[kAnswerSize] = {};
    ReadLine(port, line, kAnswerSize, '\n', kAnswerWaitMs);
    if (port.status < 0)
        return QByteArrayLiteral("ERROR");
    const int stored = port.lastCount;
    // Drops one more byte, such as a CR sent after the LF.
    ReadCharTimed(port, kAnswerWaitMs);
    return QByteArray(line, stored);
}

int TransferProgress(qint64 bytesReceived, qint64 announcedLength) {
    if (announcedLength <= 0 || bytesReceived <= 0)
        return 10;
    const qint64 received = std::min(bytesReceived, announcedLength);
    return int(std::min<qint64>(29, 10 + received * 20 / announcedLength));
}

bool ReceivedImageMatches(const QString &imageFile, int length, int crc) {
    if (length <= 0 || crc < 0 || crc > 0xFFFF)
        return false;
    QFile file(imageFile);
    if (!file.open(QIODevice::ReadOnly) || file.size() < length)
        return false;
    const QByteArray bytes = file.read(length);
    if (bytes.size() != length)
        return false;
    return Crc16(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(length), 0) == crc;
}

int RunInstrumentSession(InstrumentSession &session) {
    return Session(session).run();
}
