// The writing thread of an unpack: ops arrive in order, data in slices of one ring, every begun entry yields one
// result.
#include "update/entry_writer.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "unrar/confined_output.h"
#include "unrar/confined_paths.h"

namespace oru::update {
namespace {

// Moves CRC and file work to a second thread while the caller goes on producing data. The reading
// side turns calls into ops, copies their bytes into the ring and hands the ops over in batches;
// the writer performs them one by one and then gives the ring space back. The mutex guards the
// queue, the counters m_used and m_pending, the waiting flags and the results, while the batch,
// m_head and m_room belong to the reading side and m_current to the writer. A file needs begin,
// then its data, then end.
constexpr size_t kMaxRing = 4 << 20;
constexpr size_t kMinRing = 64 << 10;
constexpr size_t kMaxSlice = 1 << 20;      // one op
constexpr size_t kPiece = 128 << 10;       // one write
constexpr size_t kBatchBytes = 512 << 10;  // hand over after this much data
constexpr size_t kBatchOps = 64;           // or this many ops

// A small patch neither allocates nor first touches the ring a large package wants.
size_t ringSizeFor(uint64_t expectedBytes) {
    // Capped first, so UINT64_MAX cannot overflow the rounding up to whole 64 KiB steps: 100,000
    // bytes give 131,072, and 0 bytes still get the 64 KiB minimum.
    const uint64_t wanted = std::min<uint64_t>(expectedBytes, kMaxRing);
    return std::max(kMinRing, size_t((wanted + kMinRing - 1) / kMinRing * kMinRing));
}

}  // namespace

class EntryWriter::Current {
public:
    explicit Current(QString name) : name(std::move(name)) {}

    QString name;
    unrar::ConfinedOutput output;  // removes its temporary file unless committed
    uLong crc = ::crc32(0, nullptr, 0);
    bool skipped = false;
    QString error;
};

// m_thread is declared last, so run() starts when all it uses exists; it reads the ring only once
// an op arrives, so the body can still clear it.
EntryWriter::EntryWriter(std::string folder, uint64_t expectedBytes)
    : m_folder(std::move(folder)),
      m_ringSize(ringSizeFor(expectedBytes)),
      m_ring(new char[m_ringSize]),
      m_folders(m_folder),
      m_thread([this] { run(); }) {
    std::memset(m_ring.get(), 0, m_ringSize);  // touched once here, not while unpacking
}

EntryWriter::~EntryWriter() {
    discard();
    handOver();
    {
        std::lock_guard lock(m_mutex);
        // The writer quits only on an empty queue, so what was handed over is still performed, and
        // the join keeps the members alive until then.
        m_quit = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void EntryWriter::push(Op op) {
    m_batchBytes += op.length;
    m_batch.push_back(std::move(op));
    if (m_batchBytes >= kBatchBytes || m_batch.size() >= kBatchOps)
        handOver();
}

void EntryWriter::handOver() {
    if (m_batch.empty())
        return;
    {
        std::lock_guard lock(m_mutex);
        for (Op& op : m_batch)
            m_ops.push_back(std::move(op));
        m_pending += m_batch.size();
        // A busy writer looks at the queue again under this mutex before it sleeps, so only a
        // waiting one has to be notified.
        if (!m_writerWaiting) {
            m_batch.clear();
            m_batchBytes = 0;
            return;
        }
    }
    m_batch.clear();
    m_batchBytes = 0;
    m_changed.notify_all();
}

void EntryWriter::waitForRoom() {
    // Slices still in the batch count in m_used, and the writer cannot free what it was not given,
    // so waiting without this could last forever.
    handOver();
    std::unique_lock lock(m_mutex);
    m_readerWaiting = true;
    m_changed.wait(lock, [this] { return m_used < m_ringSize; });
    m_readerWaiting = false;
    // From here the writer can only add room, so m_room is a lower bound that the reading side
    // uses up without the lock.
    m_room = m_ringSize - m_used;
}

void EntryWriter::begin(const std::string& path, const QString& name) {
    push({Kind::Begin, path, name});
}

void EntryWriter::append(const void* data, size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        if (m_room == 0)
            waitForRoom();
        // A slice never wraps: with a 65,536-byte ring and m_head at 65,000, 1,000 bytes go in as
        // 536 and then 464 from offset 0.
        const size_t part = std::min({size, m_room, m_ringSize - m_head});
        std::memcpy(m_ring.get() + m_head, bytes, part);
        {
            std::lock_guard lock(m_mutex);
            m_used += part;
        }
        m_room -= part;
        // A slice that continues the last one grows it, so small blocks still make large writes.
        Op* last = m_batch.empty() ? nullptr : &m_batch.back();
        // Only an op still in the batch can grow; after a wrap m_head is 0, which matches no
        // slice's end, so a new op starts.
        if (last && last->kind == Kind::Data && last->offset + last->length == m_head &&
            last->length + part <= kMaxSlice) {
            last->length += part;
            m_batchBytes += part;
            if (m_batchBytes >= kBatchBytes)
                handOver();
        } else {
            Op op;
            op.offset = m_head;
            op.length = part;
            push(std::move(op));
        }
        m_head = (m_head + part) % m_ringSize;
        bytes += part;
        size -= part;
    }
}

void EntryWriter::end(uint32_t expectedCrc, int64_t mtime, uint32_t mode) {
    Op op;
    op.kind = Kind::End;
    op.crc = expectedCrc;
    op.mtime = mtime;
    op.mode = mode;
    push(std::move(op));
}

void EntryWriter::makeFolder(const std::string& path, const QString& name) {
    push({Kind::Folder, path, name});
}

void EntryWriter::discard() {
    Op op;
    op.kind = Kind::Discard;
    push(std::move(op));
}

std::vector<EntryWriter::Result> EntryWriter::takeResults() {
    std::lock_guard lock(m_mutex);
    return std::exchange(m_results, {});
}

std::vector<EntryWriter::Result> EntryWriter::drain() {
    handOver();
    std::unique_lock lock(m_mutex);
    m_readerWaiting = true;
    // m_pending falls after an op was performed, so at zero every result is already stored.
    m_changed.wait(lock, [this] { return m_pending == 0; });
    m_readerWaiting = false;
    return std::exchange(m_results, {});
}

void EntryWriter::run() {
    for (;;) {
        Op op;
        {
            std::unique_lock lock(m_mutex);
            m_writerWaiting = true;
            m_changed.wait(lock, [this] { return !m_ops.empty() || m_quit; });
            m_writerWaiting = false;
            if (m_ops.empty())
                return;
            op = std::move(m_ops.front());
            m_ops.pop_front();
        }
        perform(op);
        bool wake = false;
        {
            std::lock_guard lock(m_mutex);
            --m_pending;
            // Given back only after perform, which reads the slice's bytes from the ring until
            // then.
            m_used -= op.length;
            wake = m_readerWaiting;
        }
        if (wake)
            m_changed.notify_all();
    }
}

void EntryWriter::finish(Result result) {
    // The result holds its own error text, so m_current can go first; an uncommitted output loses
    // its temporary file here.
    m_current.reset();
    if (!result.ok)
        m_failed = true;
    std::lock_guard lock(m_mutex);
    m_results.push_back(std::move(result));
}

void EntryWriter::fault(const QString& error) {
    // No result is stored yet: that happens at the entry's end or discard, so the entry still
    // yields just one.
    m_current->error = error;
    m_failed = true;  // the reading side stops at once instead of at the entry's end
}

void EntryWriter::perform(const Op& op) {
    switch (op.kind) {
        case Kind::Begin:
            // A Begin that finds an entry still open closes it as failed, which also makes the new
            // entry a skipped one.
            if (m_current)
                finish({false, {}});
            m_current = std::make_unique<Current>(op.name);
            // Once an entry failed the run stops; what was handed over after it is not written.
            m_current->skipped = failed();
            if (!m_current->skipped) {
                const std::vector<std::string> parts = unrar::pathComponents(op.path);
                // The last part is the file name, so only the parts before it are opened as
                // folders; an empty path gives -1 and never reaches parts.back().
                const int folder = parts.empty() ? -1 : m_folders.open(parts, parts.size() - 1);
                if (folder < 0 || m_current->output.beginIn(folder, parts.back()) != 0)
                    fault(QStringLiteral("cannot create %1").arg(op.name));
            }
            return;
        case Kind::Data: {
            if (!m_current || m_current->skipped || !m_current->error.isEmpty())
                return;
            // Summed and written a piece at a time, so the write copies bytes the sum just brought into the cache.
            for (size_t done = 0; done < op.length; done += kPiece) {
                const char* data = m_ring.get() + op.offset + done;
                const size_t length = std::min(kPiece, op.length - done);
                m_current->crc = ::crc32_z(m_current->crc, reinterpret_cast<const Bytef*>(data), length);
                if (!m_current->output.write(data, length))
                    return fault(QStringLiteral("cannot write %1").arg(m_current->name));
            }
            return;
        }
        case Kind::End:
            if (!m_current)
                return;
            if (m_current->skipped)
                return finish({false, {}});
            if (!m_current->error.isEmpty())
                return finish({false, m_current->error});
            // Compared before the commit, so a damaged entry is never put in place; an entry
            // without data keeps the starting value 0.
            if (m_current->crc != op.crc)
                return finish({false, QStringLiteral("entry %1 fails its CRC check").arg(m_current->name)});
            if (m_current->output.commit(op.mtime, op.mode) != 0)
                return finish({false, QStringLiteral("cannot put %1 in place").arg(m_current->name)});
            return finish({true, {}});
        case Kind::Folder: {
            if (m_current)
                finish({false, {}});
            if (failed())
                return finish({false, {}});
            const std::vector<std::string> parts = unrar::pathComponents(op.path);
            if (parts.empty() || m_folders.open(parts, parts.size()) < 0)
                return finish({false, QStringLiteral("cannot create folder %1").arg(op.name)});
            return finish({true, {}});
        }
        case Kind::Discard:
            if (m_current)
                finish({false, m_current->skipped ? QString() : m_current->error});
            return;
    }
}

}  // namespace oru::update
