// The fallback chain of skin fonts.
#include "ui/controls/skin_fonts.h"

#include <QStringList>

namespace oru::ui {

QFont skinFont(const QString& family) {
    QFont font;
    QStringList families;
    if (!family.isEmpty())
        families << family;
    families << QStringLiteral("Noto Sans CJK SC") << QStringLiteral("WenQuanYi Micro Hei")
             << QStringLiteral("Noto Sans CJK TC") << QStringLiteral("DejaVu Sans");
    font.setFamilies(families);
    return font;
}

}  // namespace oru::ui
