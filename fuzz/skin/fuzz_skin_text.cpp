// Fuzz target: the text form parser, with the stream writer and reader and the text writer behind it.
#include <QByteArray>
#include <cstdint>
#include <cstdlib>

#include "ui/skin/form_stream.h"
#include "ui/skin/form_text.h"

using namespace oru::ui;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    SkinTextError error;
    const std::optional<SkinComponent> tree = parseSkinText(bytes, &error);
    if (!tree)
        return 0;
    // Whatever parses compiles, reads back the same, and writes text that parses to the same tree.
    const QByteArray stream = writeFormStream(*tree);
    if (stream.isEmpty())
        std::abort();
    SkinReadReport report;
    if (!(readFormStream(stream, nullptr, &report) == *tree) || !report.complete)
        std::abort();
    QString writeError;
    const QByteArray text = writeSkinText(*tree, &writeError);
    if (text.isEmpty())
        std::abort();
    const std::optional<SkinComponent> again = parseSkinText(text);
    if (!again || !(*again == *tree))
        std::abort();
    return 0;
}
