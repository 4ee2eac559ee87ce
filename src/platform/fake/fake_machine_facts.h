// Machine facts that tests set by hand.
#pragma once

#include <QMap>

#include "platform/machine_facts.h"

namespace oru::platform {

// Each override hands back the field a test filled in, without checking or recording anything, so
// a changed field shows at the next call.
struct FakeMachineFacts : MachineFacts {
    QList<QByteArray> adapters;
    QString diskSerial;
    QMap<int, ProcessorProbe> processors;  // index -> what probing it shows; absent: cannot be selected
    // Independent of the map above: with count 2 and only index 0 listed, probing index 1 gives a
    // default ProcessorProbe.
    int count = 1;
    std::optional<CpuIdLeaf1> currentLeaf1;
    QString name;
    WindowsVersion version;
    QString description;

    QList<QByteArray> adapterAddresses() const override { return adapters; }
    QString firstDiskSerial() const override { return diskSerial; }
    int processorCount() const override { return count; }
    // A lookup with value() adds no entry for an absent index.
    ProcessorProbe probeProcessor(int index) const override { return processors.value(index); }
    std::optional<CpuIdLeaf1> cpuIdLeaf1() const override { return currentLeaf1; }
    QString computerName() const override { return name; }
    WindowsVersion windowsVersion() const override { return version; }
    QString systemDescription() const override { return description; }
};

}  // namespace oru::platform
