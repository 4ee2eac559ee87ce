// Fuzz target: the skin block's inflation under its size bound, checked against zlib's one-call inflate.
#include <QByteArray>
#include <cstdint>
#include <cstdlib>
#include <zlib.h>

#include "config/password_codec.h"
#include "ui/skin/form_stream.h"
#include "ui/skin/skin_block.h"

using namespace oru::ui;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The input is the compressed layer: enciphering it first lets the fuzzer steer the inflation directly.
    static const QString password = QStringLiteral("fuzz-password");
    static const QByteArray key = oru::config::BlowfishDeriveKey(password);
    const QByteArray compressed(reinterpret_cast<const char*>(data), qsizetype(size));
    const QByteArray block = oru::config::BlowfishEncryptWithKey(compressed, key, QByteArray(8, '\x5a'));
    constexpr qsizetype kMax = 1 << 20;
    const std::optional<QByteArray> stream = decodeSkinBlock(block, password, kMax);

    // zlib's own answer, with room for one byte more than the bound; one buffer for every input, since mapping
    // and unmapping a fresh MiB each time cost more than the code under test.
    static QByteArray expected(kMax + 1, Qt::Uninitialized);
    uLongf expectedSize = uLongf(expected.size());
    const int rc = uncompress(reinterpret_cast<Bytef*>(expected.data()), &expectedSize,
                              reinterpret_cast<const Bytef*>(compressed.constData()), uLong(compressed.size()));
    const bool zlibOk = rc == Z_OK && qsizetype(expectedSize) <= kMax && !compressed.isEmpty();
    if (stream.has_value() != zlibOk)
        std::abort();
    if (stream && *stream != expected.left(qsizetype(expectedSize)))
        std::abort();
    if (stream) {
        SkinReadReport report;
        readFormStream(*stream, nullptr, &report);
    }
    return 0;
}
