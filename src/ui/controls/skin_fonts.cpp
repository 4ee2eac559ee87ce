// The fallback chain of skin fonts.
#include "ui/controls/skin_fonts.h"

#include <QStringList>

namespace oru::ui {

QFont skinFont(const QString& family) {
    QFont font;
    QStringList families;
    if (!family.isEmpty())
        families << family;
    // Skins name Windows faces (微软雅黑, 宋体). WenQuanYi Micro Hei is a YaHei-like face whose TrueType outlines cost
    // a running launcher about 3 MiB of font pages, where Noto Sans CJK's regular and bold files cost about 10 MiB.
    families << QStringLiteral("WenQuanYi Micro Hei") << QStringLiteral("Noto Sans CJK SC")
             << QStringLiteral("Noto Sans CJK TC") << QStringLiteral("DejaVu Sans");
    font.setFamilies(families);
    return font;
}

}  // namespace oru::ui
