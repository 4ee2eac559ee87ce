// The unpacking bounds from the site settings, and the process-wide bounds every extractor starts with.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "config/site_settings.h"
#include "support/test_files.h"
#include "update/unpack_limits.h"
#include "update/zip_extractor.h"
#include "zip_builder.h"

namespace oru::testing {
namespace {

using update::ZipLimits;

// Follows the two unpacking bounds from the settings to an extractor. UnpackLimitsFrom turns the
// setting texts into a ZipLimits, UseUnpackLimits makes it the process's own, and a ZipExtractor
// made after that works with it. The last test builds real archives and unpacks them under
// different bounds. As the bounds are shared by the whole process, ProcessLimits restores them
// after each case.
TEST(UnpackLimits, ComeFromTheUpdateSection) {
    // MiB become bytes by a shift of 20: 8192 MiB are 8 << 30 bytes. Zero stays zero, the largest
    // row still fits into 64 bits, and text that is no number ("" or "x") falls back to 1000 and
    // 8192.
    const struct {
        const char* ratio;
        const char* totalMiB;
        quint64 maxRatio;
        quint64 maxTotalBytes;
    } cases[] = {
        {"1000", "8192", 1000, 8ull << 30},
        {"20", "1", 20, 1 << 20},
        {"0", "0", 0, 0},
        {"999999999999", "999999999999", 999999999999ull, 999999999999ull << 20},
        {"", "x", 1000, 8ull << 30},
    };
    for (const auto& c : cases) {
        config::UpdateSettings settings;
        settings.unpackMaxRatio = QString::fromLatin1(c.ratio);
        settings.unpackMaxTotalMiB = QString::fromLatin1(c.totalMiB);
        const ZipLimits limits = update::UnpackLimitsFrom(settings);
        EXPECT_EQ(limits.maxRatio, c.maxRatio) << c.ratio;
        EXPECT_EQ(limits.maxTotalBytes, c.maxTotalBytes) << c.totalMiB;
    }
    const ZipLimits defaults = update::UnpackLimitsFrom(config::SiteSettings::defaults().update());
    EXPECT_EQ(defaults.maxRatio, 1000u);
    EXPECT_EQ(defaults.maxTotalBytes, 8ull << 30);
}

// Sets the process's bounds for one test and puts the earlier ones back.
class ProcessLimits {
public:
    // The earlier bounds are copied in the initializer list, before the body replaces them.
    explicit ProcessLimits(const ZipLimits& limits) : m_earlier(update::ProcessUnpackLimits()) {
        update::UseUnpackLimits(limits);
    }
    ~ProcessLimits() { update::UseUnpackLimits(m_earlier); }

private:
    ZipLimits m_earlier;
};

TEST(UnpackLimits, AnExtractorMadeAfterwardsKeepsTheProcessBounds) {
    // Equal letters pack to far less than half their size, which breaks a ratio of 2.
    QByteArray text(8000, 'a');
    QByteArray varied(8000, '\0');
    for (qsizetype i = 0; i < varied.size(); ++i)
        varied[i] = static_cast<char>((i * 7919) >> 3);
    // A zero switches its bound off, so {2, 0} can fail only on the ratio. The 8000 varied bytes
    // fit into 1 << 20 but not into 4096.
    const struct {
        const char* label;
        ZipLimits limits;
        QByteArray data;
        const char* reason;  // empty: unpacked
    } cases[] = {
        {"within both bounds", {1000, 1 << 20}, varied, ""},
        {"over the total", {1000, 4096}, varied, "beyond"},
        {"over the ratio", {2, 0}, text, "expand more than"},
        {"both off", {0, 0}, text, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        QTemporaryDir dir;
        const QString archive = dir.filePath("package.zip");
        writeAll(archive, buildZip({{"data.bin", c.data}}));
        // Must come before the extractor, which is given no bounds of its own.
        ProcessLimits limits(c.limits);
        update::ZipExtractor extractor;
        const bool ok = extractor.extract(archive, dir.filePath("dest"));
        if (*c.reason) {
            EXPECT_FALSE(ok);
            EXPECT_TRUE(extractor.errorText().contains(QLatin1String(c.reason))) << extractor.errorText().toStdString();
            // A refused package leaves no file at its target.
            EXPECT_FALSE(QFile::exists(dir.filePath("dest/data.bin")));
        } else {
            EXPECT_TRUE(ok) << extractor.errorText().toStdString();
            EXPECT_EQ(readAll(dir.filePath("dest/data.bin")), c.data);
        }
    }
}

}  // namespace
}  // namespace oru::testing
