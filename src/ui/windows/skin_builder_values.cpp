// Reading skin property values as integers, flags, texts, colours, pictures and string lists.
#include "ui/windows/skin_builder_values.h"

#include "ui/controls/skin_colors.h"
#include "ui/skin/skin_picture.h"

namespace oru::ui {

// Turns loosely typed skin values into C++ types, returning nothing on a misfit so that a real 0,
// false or empty text stays distinguishable from a failure. Integers pass through a 64-bit read
// before they are narrowed, and pictures are decoded before they are built. The string list reader
// has no failure result: it skips items that are not text and may return an empty list.
std::optional<qint64> skinInt(const SkinValue& value) {
    bool ok = false;
    const qint64 v = value.toInt(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

std::optional<int> skinSmallInt(const SkinValue& value) {
    const auto v = skinInt(value);
    // The range is tested on the 64-bit value, before the cast could cut it: 1000000 passes,
    // 1000001 gives nothing.
    if (!v || *v < -1000000 || *v > 1000000)
        return std::nullopt;
    return int(*v);
}

std::optional<bool> skinBool(const SkinValue& value) {
    bool ok = false;
    const bool v = value.toBool(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

std::optional<QString> skinText(const SkinValue& value) {
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

std::optional<QColor> skinColor(const SkinValue& value) {
    if (value.isInteger())
        return colorFromValue(value.rawInt());
    if (value.type() == SkinValueType::Ident)
        return colorFromName(QString::fromLatin1(value.toIdent()));
    return std::nullopt;
}

std::optional<ControlPicture> skinPicture(const SkinValue& value) {
    if (value.type() != SkinValueType::Binary)
        return std::nullopt;
    // This must come before the decoding and the null check below, which treat a picture without
    // content as a failure; here a null picture is the valid result.
    if (value.binary().isEmpty())
        return ControlPicture();
    const auto decoded = decodeSkinPicture(value.binary());
    if (!decoded)
        return std::nullopt;
    ControlPicture picture = ControlPicture::fromFileBytes(decoded->fileBytes);
    if (picture.isNull())
        return std::nullopt;
    return picture;
}

QStringList skinStrings(const SkinValue& value) {
    QStringList out;
    for (const SkinValue& item : value.listItems())
        if (item.isString())
            out << item.toString();
    return out;
}

}  // namespace oru::ui
