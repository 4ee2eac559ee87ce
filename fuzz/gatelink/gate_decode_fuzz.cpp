// Fuzzes the gate text decoder and the message header decoder with arbitrary text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "config/site_settings.h"
#include "gatelink/default_message.h"
#include "gatelink/gate_text.h"
#include "gatelink/message_coder.h"

using namespace oru::gatelink;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const oru::config::GateSettings gate = oru::config::SiteSettings::defaults();
    static const QByteArray alphabet = gate.gateAlphabet.toLatin1();
    static const TMessageCoder coder(gate.gateDefaultPassword.toLatin1(), alphabet);
    const QByteArrayView text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    bool ok = false;
    const QByteArray bytes = GateDecodeBytes(text, alphabet, &ok);
    // Every group of four characters gives at most three bytes.
    if (bytes.size() > (text.size() + 3) / 4 * 3)
        std::abort();
    // What the encoder writes, the decoder reads back.
    if (GateDecodeBytes(GateEncodeBytes(bytes, alphabet), alphabet) != bytes)
        std::abort();

    const QByteArray plain = coder.DecodeMessage(text);
    if (plain.size() != TMessageCoder::kBlockBytes)
        std::abort();
    (void)TDefaultMessage::fromBytes(plain);
    (void)GateDecodeText(text, alphabet);
    return 0;
}
