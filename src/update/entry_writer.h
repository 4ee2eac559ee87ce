// Writes unpacked entries on a thread of its own: the CRC32 and the file system calls of one block overlap the
// inflating of the next. Entries are confined to the destination folder and committed only after their CRC checked.
#pragma once

#include <QString>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "unrar/confined_folders.h"

namespace oru::update {

class EntryWriter {
public:
    // How one entry ended.
    struct Result {
        bool ok = false;
        QString error;
    };

    // expectedBytes: what the entries to come hold in all, when known; the ring is no larger than that needs.
    explicit EntryWriter(std::string folder, uint64_t expectedBytes = UINT64_MAX);
    ~EntryWriter();  // waits for the thread; an entry not ended is discarded
    EntryWriter(const EntryWriter&) = delete;
    EntryWriter& operator=(const EntryWriter&) = delete;

    // The reading side; one thread only. path is the entry's confined '/'-separated place below the folder.
    void begin(const std::string& path, const QString& name);
    // Copies the data; blocks while the data in flight fills the ring.
    void append(const void* data, size_t size);
    void end(uint32_t expectedCrc, int64_t mtime, uint32_t mode);
    // A folder entry; it counts as an entry with a result of its own.
    void makeFolder(const std::string& path, const QString& name);
    // Drops the entry begun last, if it has not ended.
    void discard();

    // True once an entry failed; entries begun after that are not written.
    bool failed() const { return m_failed.load(std::memory_order_relaxed); }
    // Every begun entry gets one result, when it ended or was discarded, in the order they were begun.
    // takeResults does not wait; drain waits until everything handed over is done.
    std::vector<Result> takeResults();
    std::vector<Result> drain();

private:
    enum class Kind { Begin, Data, End, Discard, Folder };
    struct Op {
        Kind kind = Kind::Data;
        std::string path;
        QString name;
        size_t offset = 0;  // Data: a slice of the ring
        size_t length = 0;
        uint32_t crc = 0;
        int64_t mtime = 0;
        uint32_t mode = 0;
    };
    class Current;

    void push(Op op);
    void handOver();
    void waitForRoom();
    void run();
    void perform(const Op& op);
    void finish(Result result);
    void fault(const QString& error);

    const std::string m_folder;
    // Data travels through one ring of fixed size, so no memory is allocated or first touched per block.
    const size_t m_ringSize;
    const std::unique_ptr<char[]> m_ring;

    // The reading side's own: where the next byte goes, the room it knows of, and ops not handed over yet
    // (handing over in batches keeps small files from waking the writer three times each).
    size_t m_head = 0;
    size_t m_room = 0;
    std::vector<Op> m_batch;
    size_t m_batchBytes = 0;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Op> m_ops;
    size_t m_used = 0;     // bytes of the ring handed over or being filled, not written yet
    size_t m_pending = 0;  // ops handed over and not performed yet
    bool m_readerWaiting = false;
    bool m_writerWaiting = false;
    std::vector<Result> m_results;
    bool m_quit = false;
    std::atomic_bool m_failed{false};

    // The writing thread's own.
    std::unique_ptr<Current> m_current;
    unrar::ConfinedFolders m_folders;
    std::thread m_thread;
};

}  // namespace oru::update
