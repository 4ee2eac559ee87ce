// The parts of a skin font (Font.Name, Font.Height …) as a QFont; its colour goes through the property table.
#pragma once

#include <QByteArray>
#include <QFont>
#include <optional>

#include "ui/skin/component.h"

namespace oru::ui {

// Applies the font part `key` (Name, Height, Size, Style; Charset, Pitch, Quality and Orientation change nothing
// in how Qt picks the face) to `font`: true when applied, false when the value does not fit, nothing for Color
// and names that are not font parts.
std::optional<bool> applyFontPart(QFont& font, const QByteArray& key, const SkinValue& value);

}  // namespace oru::ui
