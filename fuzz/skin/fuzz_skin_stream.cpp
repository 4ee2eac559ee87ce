// Fuzz target: the binary form stream reader, with the writer, the text writer and picture recognition behind it.
#include <QByteArray>
#include <cstdint>
#include <cstdlib>

#include "ui/skin/form_stream.h"
#include "ui/skin/form_text.h"
#include "ui/skin/skin_picture.h"

using namespace oru::ui;

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

void visitPictures(const SkinValue& value) {
    if (value.type() == SkinValueType::Binary) {
        if (const auto picture = decodeSkinPicture(value.binary()))
            check(!picture->fileBytes.isEmpty() && !picture->format.isEmpty());
    }
    for (const SkinValue& item : value.listItems())
        visitPictures(item);
    for (const SkinCollectionItem& item : value.collectionItems())
        for (const SkinProperty& p : item.properties)
            visitPictures(p.value);
}

void visitPictures(const SkinComponent& c) {
    for (const SkinProperty& p : c.properties)
        visitPictures(p.value);
    for (const SkinComponent& child : c.children)
        visitPictures(child);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    // Every other class is refused, so both the keep and the skip paths run.
    const SkinClassFilter filter = [](const QByteArray& name) { return name.size() % 2 == 0; };
    SkinReadReport report;
    const SkinComponent root = readFormStream(bytes, filter, &report);
    visitPictures(root);
    if (root.className.isEmpty())
        return 0;

    // Whatever was read writes back and reads back to the same tree.
    QString error;
    const QByteArray written = writeFormStream(root, &error);
    check(!written.isEmpty());
    SkinReadReport again;
    check(readFormStream(written, nullptr, &again) == root);
    check(again.complete);

    // When the text form can hold the tree, it reads back and writes the same text.
    const QByteArray text = writeSkinText(root, &error);
    if (!text.isEmpty()) {
        SkinTextError textError;
        const std::optional<SkinComponent> parsed = parseSkinText(text, &textError);
        check(parsed.has_value());
        check(writeSkinText(*parsed) == text);
        check(!writeFormStream(*parsed).isEmpty());
    }
    return 0;
}
