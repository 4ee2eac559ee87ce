/*
 * Checks how ReadBounded drains a device: it starts at the current position, stops at the bound or
 * at the end of what is there, and returns a buffer sized by the data. A table of sizes and bounds
 * runs over temporary files, and two plain tests cover a buffer opened midway and a socket.
 * Expected bytes come from pattern(), so each result is compared with a prefix or a tail of the
 * same data.
 */
#include "common/bounded_read.h"

#include <QBuffer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryFile>

#include <gtest/gtest.h>

namespace oru::common {
namespace {

constexpr qint64 kBound = 8 * 1024 * 1024;

struct BoundedCase {
    const char* name;
    qint64 size;
    qint64 bound;
    qint64 expected;
};

class BoundedReadTest : public ::testing::TestWithParam<BoundedCase> {};

// The values run 7, 138, 13 and so on. Because 131 is odd they repeat only after 256 positions, so
// a piece that is lost or read twice shows unless the shift is a multiple of 256.
QByteArray pattern(qint64 size) {
    QByteArray bytes(static_cast<qsizetype>(size), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 131 + 7);
    return bytes;
}

TEST_P(BoundedReadTest, AFileIsReadUpToTheBoundIntoABufferOfItsOwnSize) {
    const BoundedCase& c = GetParam();
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    const QByteArray bytes = pattern(c.size);
    ASSERT_EQ(file.write(bytes), c.size);
    // Writing leaves the position at the end, and without the rewind the read would find nothing.
    ASSERT_TRUE(file.seek(0));
    const QByteArray read = ReadBounded(file, c.bound);
    EXPECT_EQ(read, bytes.left(static_cast<qsizetype>(c.expected)));
    // The capacity follows the data, never the bound.
    EXPECT_LE(read.capacity(), std::max<qint64>(c.expected, 0) + 64);
}

INSTANTIATE_TEST_SUITE_P(Sizes,
                         BoundedReadTest,
                         ::testing::Values(BoundedCase{"empty", 0, kBound, 0},
                                           BoundedCase{"small", 100, kBound, 100},
                                           BoundedCase{"severalPieces", 200 * 1024 + 3, kBound, 200 * 1024 + 3},
                                           BoundedCase{"exactlyTheBound", 1000, 1000, 1000},
                                           BoundedCase{"overTheBound", 300 * 1024, 100 * 1024 + 1, 100 * 1024 + 1},
                                           BoundedCase{"zeroBound", 100, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BoundedRead, ReadsFromTheCurrentPosition) {
    QByteArray bytes = pattern(5000);
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    ASSERT_TRUE(buffer.seek(4000));
    EXPECT_EQ(ReadBounded(buffer, kBound), bytes.mid(4000));
}

TEST(BoundedRead, ASequentialDeviceGivesWhatHasArrivedWithinTheBound) {
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, server.serverPort());
    ASSERT_TRUE(server.waitForNewConnection(5000));
    QTcpSocket* peer = server.nextPendingConnection();
    ASSERT_NE(peer, nullptr);
    const QByteArray bytes = pattern(70 * 1024);
    peer->write(bytes);
    ASSERT_TRUE(peer->waitForBytesWritten(5000));
    // TCP may deliver the 70 KiB in pieces, and ReadBounded does not wait for more, so the whole
    // pattern must have arrived first.
    while (client.bytesAvailable() < bytes.size())
        ASSERT_TRUE(client.waitForReadyRead(5000));
    const QByteArray read = ReadBounded(client, 70 * 1024 - 10);
    EXPECT_EQ(read, bytes.left(70 * 1024 - 10));
    // The ten bytes beyond the first bound must still be queued in the socket, neither dropped nor
    // consumed.
    EXPECT_EQ(ReadBounded(client, kBound), bytes.right(10));
    EXPECT_LT(read.capacity(), 1024 * 1024);
}

}  // namespace
}  // namespace oru::common
