// Dotted version comparison.
#include <gtest/gtest.h>

#include "launch/version_text.h"

namespace {

TEST(LaunchVersionText, ComparesPartByPart) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    const Case cases[] = {
        {"23.7.21.0", "23.7.20.9", 1},
        {"23.7.20.9", "23.7.21.0", -1},
        {"1.2", "1.2.0", -2},
        {"1.x", "1.0", -1},
        {"1.0", "1.x", 1},
        {"1.x", "1.-1", 0},  // a part that is not a number counts as -1
        {"1.10", "1.9", 1},  // numbers, not texts
        {"01.2", "1.2", 0},
        {"", "", 0},
        {"", "1", -1},  // an empty part counts as -1
        {"2", "", 1},
        {"1.2.3.4", "1.2.3.4", 0},
        {"0.1.0", "0.1", -2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(oru::launch::CompareVersionText(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.expected)
            << c.a << " vs " << c.b;
    }
}

}  // namespace
