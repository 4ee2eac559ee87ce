// Writing the component tree as the readable text form of a skin (object … end blocks).
#pragma once

#include <QByteArray>
#include <QString>

#include "ui/skin/component.h"

namespace oru::ui {

// Writes the tree as UTF-8 text. Returns an empty array and sets *error when a name cannot be written as an
// identifier (class names, component names, property names, identifier values, set members).
QByteArray writeSkinText(const SkinComponent& root, QString* error = nullptr);

}  // namespace oru::ui
