// Applies skin properties through the controls' Q_PROPERTYs: one table says which property a stream name sets.
#pragma once

#include <QByteArray>

#include "ui/skin/component.h"

class QWidget;

namespace oru::ui {

// Sets the Q_PROPERTY that the stream property `name` means for this widget, converting the value to the
// property's type. Skin controls publish their own properties under the names skins use (PascalCase); the table
// adds the framework names of Qt's own properties, names that differ, and settings that change nothing here.
// False when nothing takes the name or the value does not convert.
bool applyRoutedProperty(QWidget* widget, const QByteArray& name, const SkinValue& value);

}  // namespace oru::ui
