// Machine facts on Linux: /sys for adapters and disks, the udev database for disk serials, cpuid, os-release.
#pragma once

#include "platform/machine_facts.h"

namespace oru::platform {

class LinuxMachineFacts : public MachineFacts {
public:
    // `root` prefixes /sys, /run and /etc (tests point it at a folder of their own).
    explicit LinuxMachineFacts(QString root = QStringLiteral("/"));

    QList<QByteArray> adapterAddresses() const override;
    QString firstDiskSerial() const override;
    int processorCount() const override;
    ProcessorProbe probeProcessor(int index) const override;
    std::optional<CpuIdLeaf1> cpuIdLeaf1() const override;
    QString computerName() const override;
    WindowsVersion windowsVersion() const override { return {}; }
    QString systemDescription() const override;

private:
    QString path(const QString& absolute) const;

    QString m_root;
};

}  // namespace oru::platform
