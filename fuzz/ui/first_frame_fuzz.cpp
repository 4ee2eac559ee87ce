// Kept first-frame files as read at start-up: any bytes give a picture of the stated size or nothing.
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "ui/windows/first_frame_picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // The key the file itself carries, so the fuzzer gets past the key check to the pixels.
    const QByteArray key = bytes.mid(8, 16);
    const auto image = oru::ui::ParseFirstFrame(bytes, key.size() == 16 ? key : QByteArray(16, '\0'));
    if (image && (image->isNull() || qint64(image->width()) * image->height() * 4 + 32 != bytes.size()))
        std::abort();
    return 0;
}
