// The RAR library file is released on every way out once it was prepared, and never when it was not.
#include <gtest/gtest.h>

#include "core/rar_library.h"

namespace {

// Checks that RarLibraryFile calls Release on the library it owns when it goes out of scope,
// provided Prepare was called, whether or not that call succeeded. The recording library counts
// into this separate object because it is destroyed together with its owner, before the test reads
// the final count.
struct Counts {
    int prepares = 0;
    int releases = 0;
};

class RecordingRarLibrary : public oru::core::IRarLibrary {
public:
    RecordingRarLibrary(Counts* counts, bool writable) : m_counts(counts), m_writable(writable) {}
    bool Prepare(QString* message) override {
        ++m_counts->prepares;
        if (!m_writable)
            *message = QStringLiteral("no room");
        return m_writable;
    }
    void Release() override { ++m_counts->releases; }
    QString FileName() const override { return QStringLiteral("/tmp/unrar.so"); }

private:
    // Not owned: it must outlive the library, since the release is counted while the owner is
    // being destroyed.
    Counts* m_counts;
    bool m_writable;
};

TEST(RarLibraryFile, ReleasesWhatWasPreparedWhenItGoes) {
    const struct {
        const char* name;
        bool prepare;
        bool writable;
        int releases;
    } cases[] = {
        {"prepared", true, true, 1},
        {"failed to prepare (a partial file may be left)", true, false, 1},
        {"never prepared", false, true, 0},
    };
    for (const auto& c : cases) {
        Counts counts;
        {
            // The inner scope ends this object's life, so the count can be read both before and
            // after.
            oru::core::RarLibraryFile file(std::make_unique<RecordingRarLibrary>(&counts, c.writable));
            if (c.prepare) {
                QString message;
                EXPECT_EQ(file.Prepare(&message), c.writable) << c.name;
                // A message is expected just when preparing failed.
                EXPECT_EQ(message.isEmpty(), c.writable) << c.name;
            }
            EXPECT_EQ(counts.releases, 0) << c.name << ": held while the process runs";
        }
        EXPECT_EQ(counts.releases, c.releases) << c.name;
    }
}

}  // namespace
