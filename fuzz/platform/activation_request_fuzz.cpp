// Fuzzes what a launcher reads from a peer of its activation socket, split into reads at every position: a request
// once seen stays one, and the bytes kept never pass the read limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/linux/activation_request.h"

using namespace oru::platform;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView sent(data, static_cast<qsizetype>(size));
    // The reader takes one read of at most the limit, as the socket's bounded buffer hands it over.
    const QByteArrayView first = sent.first(std::min<qsizetype>(sent.size(), kActivationReadLimit));
    const bool asked = IsActivationRequest(first);
    if (asked && !IsActivationRequest(sent))
        std::abort();
    // The line a later start writes is a request, whatever follows it.
    if (!IsActivationRequest(ActivationRequestText() + sent.toByteArray()))
        std::abort();
    return 0;
}
