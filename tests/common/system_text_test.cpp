// GUID text form and the tick count.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>
#include <thread>

#include "common/system_text.h"

using namespace oru::common;

TEST(SystemTextTest, GuidTextIs32UppercaseHexDigitsAndFresh) {
    const QRegularExpression form(QStringLiteral("^[0-9A-F]{32}$"));
    QSet<QString> seen;
    for (int i = 0; i < 50; ++i) {
        const QString guid = NewGuidText();
        EXPECT_TRUE(form.match(guid).hasMatch()) << guid.toStdString();
        seen.insert(guid);
    }
    // A set drops duplicates, so a count of 50 means that no GUID came twice.
    EXPECT_EQ(seen.size(), 50);
}

TEST(SystemTextTest, TickCountAdvancesInMilliseconds) {
    const uint32_t before = TickCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const uint32_t elapsed = TickCount() - before;  // unsigned difference survives the wrap
    // The lower limit leaves one tick of slack under the 30 ms sleep. The upper one is generous
    // for a busy machine, yet a count in microseconds, about 30000, would still exceed it.
    EXPECT_GE(elapsed, 29u);
    EXPECT_LT(elapsed, 5000u);
}
