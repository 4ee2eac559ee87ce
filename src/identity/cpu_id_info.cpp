// Processor identification.
#include "identity/cpu_id_info.h"

namespace oru::identity {

// Gathers the CPUID words of each processor as hexadecimal text in parallel lists. ReadCPUId
// rebuilds all of them from scratch, for the constructor and again after a change of format. That
// format affects FCPUInfos only; FCPUIds stays continuous.
QString ProcessorInfoText(const platform::CpuIdLeaf1& leaf1, TCPUIdFormat format) {
    QStringList groups;
    for (uint32_t word : leaf1)
        groups << QStringLiteral("%1").arg(word, 8, 16, QLatin1Char('0')).toUpper();
    return groups.join(format == TCPUIdFormat::ifDashed ? QStringLiteral("-") : QString());
}

TCPUIDInfo::TCPUIDInfo(const platform::MachineFacts& machine) : m_machine(machine) {
    ReadCPUId();
}

void TCPUIDInfo::setCPUIdFormat(TCPUIdFormat format) {
    if (format == m_cpuIdFormat)
        return;
    m_cpuIdFormat = format;
    ReadCPUId();
}

void TCPUIDInfo::ReadCPUId() {
    FCPUIds.clear();
    FCPUInfos.clear();
    FSupportCpuIds.clear();
    FSupportCpuSns.clear();
    FCPUCount = m_machine.processorCount();
    for (int i = 0; i < FCPUCount; ++i) {
        const platform::ProcessorProbe probe = m_machine.probeProcessor(i);
        // Stopping here can leave the lists shorter than FCPUCount, so loops over them should go
        // by list size.
        if (!probe.selected)
            break;
        FSupportCpuIds << probe.hasCpuId;
        FSupportCpuSns << QString();
        if (probe.hasCpuId) {
            FCPUIds << ProcessorInfoText(probe.leaf1, TCPUIdFormat::ifContinuous);
            FCPUInfos << ProcessorInfoText(probe.leaf1, m_cpuIdFormat);
        } else {
            // Empty entries keep index i on the same processor in every list.
            FCPUIds << QString();
            FCPUInfos << QString();
        }
    }
}

}  // namespace oru::identity
