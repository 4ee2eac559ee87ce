// Colours as skins write them: 32-bit colour values (system colours included) and the framework's cl... names.
#pragma once

#include <QColor>
#include <QPalette>
#include <QString>
#include <optional>

namespace oru::ui {

enum class SystemColor {
    ScrollBar = 0, Background = 1, ActiveCaption = 2, InactiveCaption = 3, Menu = 4, Window = 5, WindowFrame = 6,
    MenuText = 7, WindowText = 8, CaptionText = 9, ActiveBorder = 10, InactiveBorder = 11, AppWorkSpace = 12,
    Highlight = 13, HighlightText = 14, BtnFace = 15, BtnShadow = 16, GrayText = 17, BtnText = 18,
    InactiveCaptionText = 19, BtnHighlight = 20, DkShadow3D = 21, Light3D = 22, InfoText = 23, InfoBk = 24,
    HotLight = 26, GradientActiveCaption = 27, GradientInactiveCaption = 28, MenuHighlight = 29, MenuBar = 30,
};

QColor systemColor(SystemColor which);

// A colour value: low three bytes red, green, blue; 0xFF in the high byte selects a system colour by its index.
// clNone and clDefault (0x1FFFFFFF, 0x20000000) give an invalid colour.
QColor colorFromValue(qint64 value);

// A colour identifier such as clBtnFace or clRed; nothing for an unknown name.
std::optional<QColor> colorFromName(const QString& name);

// A control's colour is the face of its palette (window, base and button); its font colour the text on it.
void setFaceColour(QPalette& palette, const QColor& colour);
void setTextColour(QPalette& palette, const QColor& colour);

}  // namespace oru::ui
