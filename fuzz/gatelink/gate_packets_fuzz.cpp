// Fuzzes the receive side of the gate link: reads of arbitrary bytes through packet extraction and dispatch.
#include <QCoreApplication>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "config/site_settings.h"
#include "gatelink/gate_link.h"
#include "gatelink/gate_message_presenter.h"
#include "gatelink/packet.h"

using namespace oru::gatelink;

namespace {

struct CountingPresenter : IGateMessagePresenter {
    int shown = 0;
    void showMessage(const QString&, const QString&, Icon) override { ++shown; }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    // ExtractPacket's rest is a suffix of its buffer and its content lies inside it.
    const PacketSplit split = ExtractPacketAt(input);
    if (split.restStart < 0 || split.restStart > input.size())
        std::abort();
    if (split.hasContent() && (split.content.data() < input.data() ||
                               split.content.data() + split.content.size() > input.data() + input.size()))
        std::abort();

    // The first byte chooses the read sizes, so packets split across reads at every position.
    static const oru::config::SiteSettings site = oru::config::SiteSettings::defaults();
    GateLink link(site.gate(), site.codec());
    CountingPresenter presenter;
    link.setMessagePresenter(&presenter);
    const qsizetype chunk = size > 0 ? 1 + data[0] % 64 : 1;
    for (qsizetype at = size > 0 ? 1 : 0; at < input.size(); at += chunk) {
        link.AppendReceived(input.sliced(at, std::min(chunk, input.size() - at)).toByteArray());
        if (link.bufferStr().size() > GateLink::kBufferCap)
            std::abort();
    }
    return 0;
}
