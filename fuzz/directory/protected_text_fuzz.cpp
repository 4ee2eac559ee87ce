// Feeds arbitrary text to the protected server list decoder, and marked texts with arbitrary cipher bytes.
#include <cstddef>
#include <cstdint>

#include "common/base64.h"
#include "common/protected_text.h"
#include "fuzz_init.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    oru::directory::fuzzing::ensureApplication();
    static const QByteArray marker("Hx2bQw7k");
    static const QByteArray key("9Rt5ZpLc3D");
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // As the text arrives from the server.
    oru::common::DecodeProtectedText(QString::fromUtf8(bytes), marker, key);
    // With the marker in front, so the XXTEA length check sees every cipher length.
    oru::common::DecodeProtectedText(oru::common::Base64Encode(marker + bytes), marker, key);
    return 0;
}
