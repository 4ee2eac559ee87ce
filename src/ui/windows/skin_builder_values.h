// Skin property values read as the types controls take; nothing when a value has another type or is out of range.
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <optional>

#include "ui/controls/control_picture.h"
#include "ui/skin/component.h"

namespace oru::ui {

std::optional<qint64> skinInt(const SkinValue& value);
// Integers skins use for sizes, positions, counts and indexes.
std::optional<int> skinSmallInt(const SkinValue& value);
std::optional<bool> skinBool(const SkinValue& value);
std::optional<QString> skinText(const SkinValue& value);
// A colour value or cl... name; clNone and clDefault give an invalid colour.
std::optional<QColor> skinColor(const SkinValue& value);
// Binary data holding the graphic's class name and the graphic; empty data clears the picture.
std::optional<ControlPicture> skinPicture(const SkinValue& value);
// The texts of a list value (other items are left out).
QStringList skinStrings(const SkinValue& value);

}  // namespace oru::ui
