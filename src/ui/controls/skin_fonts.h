// Fonts for skin controls: the named face first, then CJK faces so Chinese captions always render.
#pragma once

#include <QFont>
#include <QString>

namespace oru::ui {

QFont skinFont(const QString& family);

}  // namespace oru::ui
