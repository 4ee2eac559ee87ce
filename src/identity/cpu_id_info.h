// Processor identification: CPUID leaf 1 of each processor, as text.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "platform/machine_facts.h"

namespace oru::identity {

enum class TCPUIdFormat { ifContinuous, ifDashed };

// EAX-EBX-ECX-EDX as eight upper-case hexadecimal digits each, dashed or not.
QString ProcessorInfoText(const platform::CpuIdLeaf1& leaf1, TCPUIdFormat format);

class TCPUIDInfo {
public:
    // Reads every processor at once, in the dashed form.
    explicit TCPUIDInfo(const platform::MachineFacts& machine);

    void ReadCPUId();
    QString FirstCPUInfoString() const { return FCPUInfos.isEmpty() ? QString() : FCPUInfos.first(); }
    TCPUIdFormat CPUIdFormat() const { return m_cpuIdFormat; }
    void setCPUIdFormat(TCPUIdFormat format);

    int FCPUCount = 0;
    QStringList FCPUIds;
    QStringList FCPUInfos;
    QList<bool> FSupportCpuIds;
    QStringList FSupportCpuSns;

private:
    const platform::MachineFacts& m_machine;
    TCPUIdFormat m_cpuIdFormat = TCPUIdFormat::ifDashed;  // FCPUIdFormat
};

}  // namespace oru::identity
