// Fuzzes the protected text decoder and the decoders under it (Base64, XXTEA, ANSI code page).
#include <cstddef>
#include <cstdint>

#include "common/ansi.h"
#include "common/base64.h"
#include "common/protected_text.h"
#include "common/xxtea.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QByteArray marker("Hx2bQw7k");
    const QByteArray key("9Rt5ZpLc3D");
    // As a text the way the server list arrives, and as already-decoded bytes behind the marker.
    oru::common::DecodeProtectedText(QString::fromUtf8(bytes), marker, key);
    oru::common::DecodeProtectedText(oru::common::Base64Encode(marker + bytes), marker, key);
    oru::common::XxteaDecrypt(bytes, key);
    oru::common::fromAnsi(bytes);
    oru::common::toAnsi(QString::fromUtf8(bytes));
    bool ok = false;
    oru::common::Base64Decode(QString::fromLatin1(bytes), &ok);
    return 0;
}
