/*
 * Hands blocks from the rendering thread to a writer thread through one mutex, one condition
 * variable and a queue. writeBytes copies each block into a reused buffer and waits while
 * kMaxWaiting blocks are queued. writeBlocks writes the blocks outside the lock, and stop() sets
 * m_closing and joins the thread once the queue is drained.
 */
#include "kalvo/storejson/handoversink.h"

HandOverSink::HandOverSink(ByteSink &target)
    : m_target(target), m_writer([this] { writeBlocks(); }) {}

// A std::thread that is still joinable when destroyed terminates the program, so the writer must
// be joined first.
HandOverSink::~HandOverSink() {
    stop();
}

bool HandOverSink::writeBytes(const char *bytes, size_t size) {
    std::unique_lock lock(m_mutex);
    // A target failure also wakes the renderer, so it cannot wait forever on a queue that no
    // longer drains.
    m_changed.wait(lock, [this] { return m_waiting.size() < kMaxWaiting || m_targetFailed; });
    if (m_targetFailed)
        return false;
    std::vector<char> block;
    if (!m_spare.empty()) {
        block = std::move(m_spare.back());
        m_spare.pop_back();
    }
    // assign keeps the spare block's capacity when it is large enough, so steady writing allocates
    // nothing.
    block.assign(bytes, bytes + size);
    m_waiting.push_back(std::move(block));
    m_changed.notify_all();
    return true;
}

bool HandOverSink::finishBytes() {
    stop();
    // The writer has been joined by now, so m_targetFailed is read without the lock, and the
    // target is finished after its last block.
    return !m_targetFailed && m_target.finish();
}

void HandOverSink::stop() {
    {
        const std::lock_guard lock(m_mutex);
        m_closing = true;
        m_changed.notify_all();
    }
    if (m_writer.joinable())
        m_writer.join();
}

void HandOverSink::writeBlocks() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return !m_waiting.empty() || m_closing; });
        // The queue empties before the thread ends, even when closing.
        if (m_waiting.empty())
            return;
        std::vector<char> block = std::move(m_waiting.front());
        m_waiting.pop_front();
        // The lock is released during the write so the renderer can queue more blocks meanwhile.
        lock.unlock();
        // After a failure the rest is dropped: the renderer stops on its own.
        const bool written = !m_targetFailed && m_target.write(block.data(), block.size());
        lock.lock();
        if (!written)
            m_targetFailed = true;
        m_spare.push_back(std::move(block));
        m_changed.notify_all();
    }
}
