// The device identifier and the other machine texts.
#include "identity/device_id.h"

#include <QCryptographicHash>
#include <QStringList>

#include "common/ansi.h"
#include "identity/cpu_id_info.h"

namespace oru::identity {

// Turns the facts a MachineFacts object reports into short identifying texts. GetDeviceId gathers
// the adapter address, the disk serial and the processor text and passes them to
// DeviceIdFromParts, which hashes them in that order. The equipment number takes a path of its
// own, from CPUID leaf 1. The functions keep no state, so equal facts give equal texts.
QString GetMacAddressText(const platform::MachineFacts& machine) {
    QByteArray chosen(6, '\0');
    for (const QByteArray& address : machine.adapterAddresses()) {
        if (address.size() != 6)
            continue;
        // Taken before the test below, so when all addresses begin with a 0 byte the last six-byte
        // one stays chosen.
        chosen = address;
        if (address[0] != '\0')
            break;
    }
    QStringList pairs;
    // The cast to uint8_t keeps a byte such as 0xA5 from being sign-extended where char is signed:
    // it gives "A5", and 0x05 is padded to "05".
    for (char byte : chosen)
        pairs << QStringLiteral("%1").arg(static_cast<uint8_t>(byte), 2, 16, QLatin1Char('0')).toUpper();
    return pairs.join(u'-');
}

QString GetDiskSerial(const platform::MachineFacts& machine) {
    return machine.firstDiskSerial().trimmed();
}

QString DeviceIdFromParts(const QString& macAddress, const QString& diskSerial, const QString& cpuInfo) {
    bool ok = false;
    // The parts are joined without a separator, so a change in the order, trimming or letter case
    // of one of them gives another identifier.
    const QByteArray bytes = common::toAnsi(macAddress + diskSerial + cpuInfo, &ok);
    if (!ok)
        return {};
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

QString GetDeviceId(const platform::MachineFacts& machine) {
    const TCPUIDInfo cpu(machine);
    return DeviceIdFromParts(GetMacAddressText(machine), GetDiskSerial(machine), cpu.FirstCPUInfoString());
}

QString GetComputerNameText(const platform::MachineFacts& machine) {
    return machine.computerName();
}

QString EquipmentNumberFromEcx(uint32_t ecx) {
    // Read as signed, 0xFFFFFFFE is -2 and gives "2".
    const auto value = static_cast<int32_t>(ecx);
    // The absolute value of the smallest integer does not fit and stays as it is.
    const int32_t magnitude = value == INT32_MIN ? value : (value < 0 ? -value : value);
    return QString::number(magnitude);
}

QString GetEquipmentNumber(const platform::MachineFacts& machine) {
    const auto leaf1 = machine.cpuIdLeaf1();
    return leaf1 ? EquipmentNumberFromEcx((*leaf1)[2]) : QStringLiteral("0");
}

}  // namespace oru::identity
