// Skin properties that hold lists: a form's embedded files and the string lists of list controls and memos.
#pragma once

#include <QByteArray>
#include <optional>

#include "ui/skin/component.h"

class QWidget;

namespace oru::ui {

// EmbeddedFiles, Items.Strings and Lines.Strings: true when applied, false when the control or the value does not
// fit; nothing for other names.
std::optional<bool> applyListProperty(QWidget* widget, const QByteArray& name, const SkinValue& value);

}  // namespace oru::ui
