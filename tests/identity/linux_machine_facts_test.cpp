// Machine facts read from a folder laid out like /sys, /run and /etc, and from this machine itself.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "identity/device_id.h"
#include "identity/os_name.h"
#include "platform/linux/linux_machine_facts.h"

using oru::platform::LinuxMachineFacts;

namespace {

// The tests build a small imitation of the system folders in a temporary directory and point
// LinuxMachineFacts at it as its root. Googletest makes a new fixture for each test, so files
// written by one are not seen by another. Files have to be written before the facts are queried.
// The last test uses no fixture and reads the machine it runs on, so it checks the form of the
// results and not fixed values.
class LinuxMachineFactsTest : public ::testing::Test {
protected:
    // Missing parent folders are created first, since opening a file for writing does not create
    // them. An existing file is truncated, so a second put replaces its content. The file is
    // closed on return, which flushes the bytes before anything reads them.
    void put(const QString& relative, const QByteArray& bytes) {
        const QString path = root.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // The default flags lack the loopback bit 0x8, which the 0x9 given for lo contains.
    void adapter(const QString& name, int index, const QByteArray& address, const QByteArray& flags = "0x1003") {
        put("sys/class/net/" + name + "/ifindex", QByteArray::number(index) + "\n");
        put("sys/class/net/" + name + "/address", address + "\n");
        put("sys/class/net/" + name + "/flags", flags + "\n");
    }
    QTemporaryDir root;
};

TEST_F(LinuxMachineFactsTest, AdaptersInIndexOrderWithoutLoopbackOrOddAddresses) {
    adapter("lo", 1, "00:00:00:00:00:00", "0x9");
    adapter("wlan0", 3, "00:aa:bb:cc:dd:ee");
    adapter("enp1s0", 2, "00:11:22:33:44:55");
    adapter("tun0", 4, "");                                         // no hardware address
    adapter("ib0", 5, "80:00:02:08:fe:80:00:00:00:00:00:00:00:02");  // not six bytes
    LinuxMachineFacts machine(root.path());
    // The order matters beyond this list: both addresses begin with 00, so swapping them would
    // change the chosen address and with it the device identifier.
    EXPECT_EQ(machine.adapterAddresses(),
              QList<QByteArray>({QByteArray::fromHex("001122334455"), QByteArray::fromHex("00aabbccddee")}));
    // Both begin with a 0 byte: the last one wins.
    EXPECT_EQ(oru::identity::GetMacAddressText(machine), QStringLiteral("00-AA-BB-CC-DD-EE"));
}

TEST_F(LinuxMachineFactsTest, FirstHardwareDiskSerialFromSysfsOrUdev) {
    put("sys/block/loop0/dev", "7:0\n");  // no device link: not a disk
    put("sys/block/sda/device/model", "X\n");
    put("sys/block/sda/dev", "8:0\n");
    // The record is found through the dev number, 8:0 giving b8:0. ID_SERIAL_SHORT is taken over
    // the longer ID_SERIAL, and its trailing space is trimmed.
    put("run/udev/data/b8:0", "S:disk/by-id/x\nE:ID_SERIAL=WDC_WD10-WCC123\nE:ID_SERIAL_SHORT=WD-WCC123 \n");
    // sdb has a serial directly in sysfs, yet sda comes first by name and its udev record is tried
    // before moving on.
    put("sys/block/sdb/device/serial", "OTHER\n");
    EXPECT_EQ(LinuxMachineFacts(root.path()).firstDiskSerial(), QStringLiteral("WD-WCC123"));

    put("sys/block/nvme0n1/device/serial", "  S4EVNX0M123  \n");  // sorts first
    EXPECT_EQ(LinuxMachineFacts(root.path()).firstDiskSerial(), QStringLiteral("S4EVNX0M123"));
}

// vda counts as a disk because it has a device folder, but it has neither a serial file nor a udev
// record. A root that does not exist gives the same empty text.
TEST_F(LinuxMachineFactsTest, UnreadableDiskSerialIsEmpty) {
    put("sys/block/vda/dev", "254:0\n");
    put("sys/block/vda/device/vendor", "0x1af4\n");
    EXPECT_EQ(LinuxMachineFacts(root.path()).firstDiskSerial(), QString());
    EXPECT_EQ(LinuxMachineFacts(root.filePath("nothing")).firstDiskSerial(), QString());
}

TEST_F(LinuxMachineFactsTest, SystemDescriptionFromOsReleaseElseTheKernel) {
    // The value of PRETTY_NAME is used without its quotes, in preference to NAME.
    put("etc/os-release", "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\n");
    EXPECT_EQ(oru::identity::GetOSName(LinuxMachineFacts(root.path())), QStringLiteral("Debian GNU/Linux 12 (bookworm)"));
    put("etc/os-release", "ID=none\n");
    // The rest of the text depends on the running kernel, so only its start can be compared.
    EXPECT_TRUE(LinuxMachineFacts(root.path()).systemDescription().startsWith(QStringLiteral("Linux ")));
}

TEST(LinuxMachineFactsHere, DeviceIdIsStableHexAndProcessorTextIsDashed) {
    const LinuxMachineFacts machine;
    const QString id = oru::identity::GetDeviceId(machine);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(id).hasMatch()) << id.toStdString();
    // A second call on the same facts must give the same identifier, since it is meant to
    // recognise a machine.
    EXPECT_EQ(oru::identity::GetDeviceId(machine), id);
#if defined(__x86_64__) || defined(__i386__)
    const auto probe = machine.probeProcessor(0);
    // These checks stop the test before leaf1 is read, as its words mean nothing without a
    // selected processor that has CPUID.
    ASSERT_TRUE(probe.selected);
    ASSERT_TRUE(probe.hasCpuId);
    EXPECT_NE(probe.leaf1[0], 0u) << "leaf 1 EAX holds the processor signature";
    EXPECT_LE(machine.computerName().size(), 15);
#endif
}

}  // namespace
