#pragma once
// A sink that hands its blocks to a thread of its own, which writes them to
// the target sink: the thread that renders the JSON goes on rendering while
// the blocks are written (to a pipe, most of a write is the system's copy).
// At most a few blocks wait at a time, so memory stays small.

#include "kalvo/storejson/bytesink.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

class HandOverSink : public ByteSink {
public:
    // `target` must outlive this sink; it is used by the writing thread only
    // until finish() returns or this sink is destroyed.
    explicit HandOverSink(ByteSink &target);
    ~HandOverSink() override;
    HandOverSink(const HandOverSink &) = delete;
    HandOverSink &operator=(const HandOverSink &) = delete;

protected:
    bool writeBytes(const char *bytes, size_t size) override;
    // Waits until every block is written and the target finished.
    bool finishBytes() override;

private:
    void writeBlocks();
    void stop();

    static constexpr size_t kMaxWaiting = 8;

    ByteSink &m_target;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::vector<char>> m_waiting;
    std::vector<std::vector<char>> m_spare; // written blocks, for reuse
    bool m_closing = false;
    bool m_targetFailed = false;
    std::thread m_writer;
};
