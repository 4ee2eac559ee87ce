// The device identifier and the other machine texts of account requests.
#pragma once

#include <QString>

#include "platform/machine_facts.h"

namespace oru::identity {

// Six pairs of upper-case hexadecimal digits joined by "-": the first adapter whose address does not begin with a 0
// byte, else the last adapter; six zero bytes when there is no adapter at all.
QString GetMacAddressText(const platform::MachineFacts& machine);
QString GetDiskSerial(const platform::MachineFacts& machine);
// Lower-case hexadecimal MD5 of adapter address + disk serial + first processor's text, in the ANSI code page;
// empty when the text cannot be encoded.
QString DeviceIdFromParts(const QString& macAddress, const QString& diskSerial, const QString& cpuInfo);
QString GetDeviceId(const platform::MachineFacts& machine);
QString GetComputerNameText(const platform::MachineFacts& machine);
// |ECX| of CPUID leaf 1 as signed 32-bit decimal (-2147483648 stays negative); "0" without CPUID.
QString EquipmentNumberFromEcx(uint32_t ecx);
QString GetEquipmentNumber(const platform::MachineFacts& machine);

}  // namespace oru::identity
