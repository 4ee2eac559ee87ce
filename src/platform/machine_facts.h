// What the machine tells about itself for the device identifier: adapters, disks, processors, names, version.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace oru::platform {

// The system's extended version information, as Windows reports it; other systems leave `available` false.
struct WindowsVersion {
    bool available = false;
    uint32_t major = 0;
    uint32_t minor = 0;
    uint32_t platformId = 0;
    uint32_t productType = 1;  // 1: workstation
    QString servicePack;
};

// CPUID leaf 1 as EAX, EBX, ECX, EDX.
using CpuIdLeaf1 = std::array<uint32_t, 4>;

// What running on one processor showed.
struct ProcessorProbe {
    bool selected = false;  // false: the process could not be restricted to that processor
    bool hasCpuId = false;
    CpuIdLeaf1 leaf1{};
};

class MachineFacts {
public:
    virtual ~MachineFacts() = default;

    // Hardware addresses of the network adapters in the system's order, loopback excluded; each six bytes.
    virtual QList<QByteArray> adapterAddresses() const = 0;
    // Serial number of the first disk the system lists, trimmed; empty when it cannot be read.
    virtual QString firstDiskSerial() const = 0;
    // Number of processors the system reports.
    virtual int processorCount() const = 0;
    // Runs CPUID leaf 1 restricted to processor `index`, restoring the affinity afterwards.
    virtual ProcessorProbe probeProcessor(int index) const = 0;
    // CPUID leaf 1 wherever the calling thread runs; nothing without CPUID.
    virtual std::optional<CpuIdLeaf1> cpuIdLeaf1() const = 0;
    // The computer's name as the system reports it.
    virtual QString computerName() const = 0;
    // The Windows version record; unavailable elsewhere.
    virtual WindowsVersion windowsVersion() const = 0;
    // The system's own description where there is no Windows version record ("Debian GNU/Linux 12 (bookworm)").
    virtual QString systemDescription() const = 0;
};

}  // namespace oru::platform
