// The OS description table, the adapter choice, processor texts, the device identifier and the equipment number.
#include <gtest/gtest.h>

#include "common/ansi.h"
#include "identity/cpu_id_info.h"
#include "identity/device_id.h"
#include "identity/os_name.h"
#include "platform/fake/fake_machine_facts.h"

using namespace oru;
using platform::CpuIdLeaf1;
using platform::FakeMachineFacts;
using platform::ProcessorProbe;
using platform::WindowsVersion;

namespace {

// These tests check how text that identifies a machine is built from raw facts. Each one fills a
// FakeMachineFacts by hand, passes it to the identity functions and compares the result with an
// exact string, so the real hardware plays no part. The address and processor texts are first
// tested alone, then joined with the disk serial into the device identifier. kLeaf1 is the shared
// processor sample, its four words being EAX, EBX, ECX and EDX in that order.
constexpr CpuIdLeaf1 kLeaf1{0x000906EA, 0x00100800, 0x7FFAFBFF, 0xBFEBFBFF};

struct OsCase {
    uint32_t platformId, major, minor, productType;
    const char* servicePack;
    const char* expected;
};

// The expected text is "Microsoft Windows", a space, the name, a space and the trimmed service
// pack. An empty pack therefore leaves a trailing space, and an unknown version with pack "x"
// gives two spaces before the x.
TEST(OsName, FollowsTheWindowsVersionTable) {
    const OsCase cases[] = {
        {0, 3, 1, 1, "", "Microsoft Windows 32 "},
        {1, 4, 0, 1, "", "Microsoft Windows 95 "},
        {1, 4, 10, 1, " A ", "Microsoft Windows 98 A"},  // minor 10 reads as .1; the pack is trimmed
        {1, 4, 90, 1, "", "Microsoft Windows Me "},      // minor 90 reads as .9
        {1, 4, 3, 1, "", "Microsoft Windows 9x "},
        {2, 3, 51, 1, "", "Microsoft Windows NT 3.51 "},
        {2, 4, 0, 3, "Service Pack 6", "Microsoft Windows NT 4.0 Service Pack 6"},
        {2, 5, 0, 1, "", "Microsoft Windows 2000 "},
        {2, 5, 1, 1, "Service Pack 3", "Microsoft Windows XP Service Pack 3"},
        {2, 5, 2, 3, "", "Microsoft Windows 2003 "},
        {2, 6, 0, 1, "", "Microsoft Windows Vista "},
        {2, 6, 0, 3, "", "Microsoft Windows Server 2008 "},
        {2, 6, 1, 1, "Service Pack 1", "Microsoft Windows 7 Service Pack 1"},
        {2, 6, 1, 2, "", "Microsoft Windows Server 2008 R2 "},  // a domain controller counts as a server
        {2, 6, 2, 1, "", "Microsoft Windows 8 "},
        {2, 6, 3, 3, "", "Microsoft Windows Server 2012 R2 "},
        {2, 10, 0, 1, "", "Microsoft Windows 10 "},
        {2, 10, 0, 3, "", "Microsoft Windows Server 2016 "},
        {2, 6, 4, 1, "x", "Microsoft Windows  x"},  // no name: one more space
        {3, 10, 0, 1, "", "Microsoft Windows  "},
    };
    for (const OsCase& c : cases) {
        FakeMachineFacts machine;
        // The leading true marks the version record as present, which is what makes the table
        // apply.
        machine.version = {true, c.major, c.minor, c.platformId, c.productType, QString::fromLatin1(c.servicePack)};
        // A decoy: this text would show up in the result if the description were used although a
        // version record exists.
        machine.description = QStringLiteral("unused");
        EXPECT_EQ(identity::GetOSName(machine), QString::fromLatin1(c.expected))
            << c.platformId << " " << c.major << "." << c.minor;
    }
}

TEST(OsName, WithoutAWindowsVersionRecordIsTheSystemsOwnDescription) {
    FakeMachineFacts machine;
    machine.description = QStringLiteral("Debian GNU/Linux 12 (bookworm)");
    EXPECT_EQ(identity::GetOSName(machine), machine.description);
}

// The test is on the first byte, not the first hex digit: 0A is not zero, so 0A-0B-0C-0D-0E-0F
// wins at once. When each six-byte address begins with 00 the last one is taken, and an empty list
// gives six zero bytes.
TEST(MacAddress, FirstAdapterNotStartingWithZeroElseTheLast) {
    struct Case {
        QList<QByteArray> adapters;
        const char* expected;
    };
    const Case cases[] = {
        {{QByteArray::fromHex("001a2b3c4d5e"), QByteArray::fromHex("aabbccddeeff")}, "AA-BB-CC-DD-EE-FF"},
        {{QByteArray::fromHex("0a0b0c0d0e0f"), QByteArray::fromHex("aabbccddeeff")}, "0A-0B-0C-0D-0E-0F"},
        {{QByteArray::fromHex("001a2b3c4d5e"), QByteArray::fromHex("000000000001")}, "00-00-00-00-00-01"},
        {{QByteArray::fromHex("0102"), QByteArray::fromHex("00ff00ff00ff")}, "00-FF-00-FF-00-FF"},  // not six bytes
        {{}, "00-00-00-00-00-00"},
    };
    for (const Case& c : cases) {
        FakeMachineFacts machine;
        machine.adapters = c.adapters;
        EXPECT_EQ(identity::GetMacAddressText(machine), QString::fromLatin1(c.expected));
    }
}

TEST(CpuIdInfo, ProcessorTextsAndTheirFormats) {
    EXPECT_EQ(identity::ProcessorInfoText(kLeaf1, identity::TCPUIdFormat::ifDashed),
              QStringLiteral("000906EA-00100800-7FFAFBFF-BFEBFBFF"));
    EXPECT_EQ(identity::ProcessorInfoText(kLeaf1, identity::TCPUIdFormat::ifContinuous),
              QStringLiteral("000906EA001008007FFAFBFFBFEBFBFF"));

    FakeMachineFacts machine;
    machine.count = 4;
    machine.processors[0] = {true, false, {}};       // no CPUID: an empty entry
    // Processor 3 is filled in as well, so a loop that skipped the gap at 2 instead of stopping
    // would produce a third entry.
    machine.processors[1] = {true, true, kLeaf1};
    // processor 2 cannot be selected: the loop stops there
    machine.processors[3] = {true, true, kLeaf1};
    identity::TCPUIDInfo info(machine);
    // The count stays at the machine's 4 although just two processors were read, so it must not be
    // used as the length of the lists.
    EXPECT_EQ(info.FCPUCount, 4);
    EXPECT_EQ(info.FSupportCpuIds, QList<bool>({false, true}));
    EXPECT_EQ(info.FCPUInfos, QStringList({QString(), QStringLiteral("000906EA-00100800-7FFAFBFF-BFEBFBFF")}));
    // This is the entry of processor 0 even when it is empty; the text of processor 1 is not used
    // in its place.
    EXPECT_EQ(info.FirstCPUInfoString(), QString());

    // The change is made on the machine after info was built. It becomes visible through info only
    // because setting the format queries that same machine again.
    machine.processors[0] = {true, true, kLeaf1};
    info.setCPUIdFormat(identity::TCPUIdFormat::ifContinuous);  // reads again
    EXPECT_EQ(info.FirstCPUInfoString(), QStringLiteral("000906EA001008007FFAFBFFBFEBFBFF"));

    // Processor 0 is still filled in, so the count alone decides that nothing is read; the first
    // text is then empty.
    machine.count = 0;
    EXPECT_EQ(identity::TCPUIDInfo(machine).FirstCPUInfoString(), QString());
}

// The parts are joined as address, disk serial, processor text with no separator, hence "5EWD" in
// the hashed input. The serial is trimmed first and the processor text is the dashed form;
// changing any of this changes the identifier of a machine.
TEST(DeviceId, DigestOfTheThreePartsJoined) {
    // The sample is plain ASCII, which CP936 encodes as the same single bytes that printf feeds to
    // md5sum.
    common::setAnsiCodePage("CP936");
    FakeMachineFacts machine;
    machine.adapters = {QByteArray::fromHex("001a2b3c4d5e")};
    machine.diskSerial = QStringLiteral("  WD-WCC12345678 ");
    machine.processors[0] = {true, true, kLeaf1};
    // printf '%s' '00-1A-2B-3C-4D-5EWD-WCC12345678000906EA-00100800-7FFAFBFF-BFEBFBFF' | md5sum
    EXPECT_EQ(identity::GetDeviceId(machine), QStringLiteral("38e1f8d342e4ece2d5f94a4fc76d5c7b"));

    // No disk serial and no processor text: the address alone.
    FakeMachineFacts bare;
    // With no adapters the address is still 00-00-00-00-00-00, so the digest is taken over that
    // text and not over nothing.
    EXPECT_EQ(identity::GetDeviceId(bare), QStringLiteral("40c71b724437d19b6b29beea445143c4"));
}

TEST(EquipmentNumber, AbsoluteValueOfEcxAsSignedDecimal) {
    EXPECT_EQ(identity::EquipmentNumberFromEcx(0x7FFAFBFF), QStringLiteral("2147154943"));
    // As a signed 32-bit value this is -2147483647, so dropping the sign gives 2147483647.
    EXPECT_EQ(identity::EquipmentNumberFromEcx(0x80000001), QStringLiteral("2147483647"));
    EXPECT_EQ(identity::EquipmentNumberFromEcx(0xFFFFFFFF), QStringLiteral("1"));
    // The smallest signed value has no positive counterpart in 32 bits, so it stays negative and
    // the text keeps its minus sign.
    EXPECT_EQ(identity::EquipmentNumberFromEcx(0x80000000), QStringLiteral("-2147483648"));
    FakeMachineFacts machine;
    EXPECT_EQ(identity::GetEquipmentNumber(machine), QStringLiteral("0"));
    // The number comes from the third word of the current processor's leaf, 0x7FFAFBFF, and not
    // from the processors list, which is empty here.
    machine.currentLeaf1 = kLeaf1;
    EXPECT_EQ(identity::GetEquipmentNumber(machine), QStringLiteral("2147154943"));
}

}  // namespace
