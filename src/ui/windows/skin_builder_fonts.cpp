// Face, size and style of skin fonts.
#include "ui/windows/skin_builder_fonts.h"

#include <algorithm>
#include <cstdlib>

#include "ui/controls/skin_fonts.h"
#include "ui/windows/skin_builder_values.h"

namespace oru::ui {

// Translates one font part into a change of the QFont passed in, leaving the other parts alone, so
// a caller can gather several before setting the font. Zero heights and sizes are refused.
std::optional<bool> applyFontPart(QFont& font, const QByteArray& key, const SkinValue& value) {
    if (key == "Name") {
        const auto name = skinText(value);
        if (!name)
            return false;
        font.setFamilies(skinFont(*name).families());
        return true;
    }
    if (key == "Height") {
        const auto height = skinSmallInt(value);
        if (!height || *height == 0)
            return false;
        // Negative: character height in pixels; positive: cell height, of which the character takes about 4/5.
        font.setPixelSize(std::max(1, *height < 0 ? -*height : *height * 4 / 5));
        return true;
    }
    if (key == "Size") {
        const auto size = skinSmallInt(value);
        if (!size || *size == 0)
            return false;
        // Points become pixels at 96 per 72 points, and adding 36 rounds to the nearest: 8 gives
        // 804 / 72 = 11. The sign is dropped.
        font.setPixelSize(std::max(1, (std::abs(*size) * 96 + 36) / 72));
        return true;
    }
    if (key == "Style") {
        if (value.type() != SkinValueType::Set)
            return false;
        // The set replaces the whole style, so an empty one clears all four flags.
        const QList<QByteArray> members = value.setMembers();
        font.setBold(members.contains("fsBold"));
        font.setItalic(members.contains("fsItalic"));
        font.setUnderline(members.contains("fsUnderline"));
        font.setStrikeOut(members.contains("fsStrikeOut"));
        return true;
    }
    // Returning true keeps these from being listed as skipped.
    if (key == "Charset" || key == "Pitch" || key == "Quality" || key == "Orientation")
        return true;
    return std::nullopt;
}

}  // namespace oru::ui
