// The colour tables of skins: the sixteen basic colours, the extra named ones, and the default system colours.
#include "ui/controls/skin_colors.h"

#include <QHash>

namespace oru::ui {

namespace {

// Resolves the colours a skin writes, either as a number or as a name, to a QColor. A name is
// lower-cased and looked up in a table built once, which yields the same kind of packed value a
// skin can write directly; colorFromValue then decodes it. System colours pass through as an index
// into the fixed table here, where an index outside 0 to 30 gives black. The two setters at the
// end write a resolved colour into the caller's palette.
QRgb systemRgb(int index) {
    static const QRgb table[31] = {
        qRgb(200, 200, 200), qRgb(0, 0, 0),       qRgb(153, 180, 209), qRgb(191, 205, 219), qRgb(240, 240, 240),
        qRgb(255, 255, 255), qRgb(100, 100, 100), qRgb(0, 0, 0),       qRgb(0, 0, 0),       qRgb(0, 0, 0),
        qRgb(180, 180, 180), qRgb(244, 247, 252), qRgb(171, 171, 171), qRgb(0, 120, 215),   qRgb(255, 255, 255),
        qRgb(240, 240, 240), qRgb(160, 160, 160), qRgb(109, 109, 109), qRgb(0, 0, 0),       qRgb(0, 0, 0),
        qRgb(255, 255, 255), qRgb(105, 105, 105), qRgb(227, 227, 227), qRgb(0, 0, 0),       qRgb(255, 255, 225),
        qRgb(0, 0, 0),       qRgb(0, 102, 204),   qRgb(185, 209, 234), qRgb(215, 228, 242), qRgb(0, 120, 215),
        qRgb(240, 240, 240)};
    return (index >= 0 && index < 31) ? table[index] : qRgb(0, 0, 0);
}

const QHash<QString, qint64>& namedColors() {
    static const QHash<QString, qint64> table = [] {
        QHash<QString, qint64> t;
        // Red goes into the lowest byte, the reverse of QRgb: bgr(166, 202, 240) is 0xF0CAA6.
        // colorFromValue unpacks in this same order.
        auto bgr = [](int r, int g, int b) { return qint64(r | (g << 8) | (b << 16)); };
        const std::pair<const char*, qint64> basic[] = {
            {"clblack", bgr(0, 0, 0)},          {"clmaroon", bgr(128, 0, 0)},       {"clgreen", bgr(0, 128, 0)},
            {"clolive", bgr(128, 128, 0)},      {"clnavy", bgr(0, 0, 128)},         {"clpurple", bgr(128, 0, 128)},
            {"clteal", bgr(0, 128, 128)},       {"clgray", bgr(128, 128, 128)},     {"clsilver", bgr(192, 192, 192)},
            {"clred", bgr(255, 0, 0)},          {"cllime", bgr(0, 255, 0)},         {"clyellow", bgr(255, 255, 0)},
            {"clblue", bgr(0, 0, 255)},         {"clfuchsia", bgr(255, 0, 255)},    {"claqua", bgr(0, 255, 255)},
            {"clwhite", bgr(255, 255, 255)},    {"clltgray", bgr(192, 192, 192)},   {"cldkgray", bgr(128, 128, 128)},
            {"clmoneygreen", bgr(192, 220, 192)}, {"clskyblue", bgr(166, 202, 240)}, {"clcream", bgr(255, 251, 240)},
            {"clmedgray", bgr(160, 160, 164)},  {"clnone", 0x1FFFFFFF},             {"cldefault", 0x20000000},
        };
        for (const auto& [name, value] : basic)
            t.insert(QString::fromLatin1(name), value);
        const char* system[] = {"clscrollbar",  "clbackground",    "clactivecaption", "clinactivecaption",
                                "clmenu",       "clwindow",        "clwindowframe",   "clmenutext",
                                "clwindowtext", "clcaptiontext",   "clactiveborder",  "clinactiveborder",
                                "clappworkspace", "clhighlight",   "clhighlighttext", "clbtnface",
                                "clbtnshadow",  "clgraytext",      "clbtntext",       "clinactivecaptiontext",
                                "clbtnhighlight", "cl3ddkshadow",  "cl3dlight",       "clinfotext",
                                "clinfobk",     nullptr,           "clhotlight",      "clgradientactivecaption",
                                "clgradientinactivecaption", "clmenuhighlight", "clmenubar"};
        // The position in the list is the system colour's index, so the order must match systemRgb
        // and SystemColor. Index 25 has no name; its nullptr keeps the later names in place.
        for (int i = 0; i < 31; ++i)
            if (system[i])
                t.insert(QString::fromLatin1(system[i]), qint64(0xFF000000u) | i);
        return t;
    }();
    return table;
}

}  // namespace

QColor systemColor(SystemColor which) {
    return QColor::fromRgb(systemRgb(int(which)));
}

QColor colorFromValue(qint64 value) {
    // Narrowing to 32 bits lets a value stored as a negative number work too: -16777201 becomes
    // 0xFF00000F, system colour 15.
    const quint32 bits = quint32(value);
    if ((bits >> 24) == 0xFF)
        return QColor::fromRgb(systemRgb(int(bits & 0xFF)));
    // These must be caught before the bytes are unpacked, or 0x1FFFFFFF would come out as white
    // and 0x20000000 as black.
    if (bits == 0x1FFFFFFF || bits == 0x20000000)
        return {};
    return QColor(int(bits & 0xFF), int((bits >> 8) & 0xFF), int((bits >> 16) & 0xFF));
}

std::optional<QColor> colorFromName(const QString& name) {
    const auto& table = namedColors();
    auto found = table.constFind(name.toLower());
    // An unknown name gives nullopt, while clNone gives a present but invalid QColor, so callers
    // can tell the two apart.
    if (found == table.constEnd())
        return std::nullopt;
    return colorFromValue(*found);
}

void setFaceColour(QPalette& palette, const QColor& colour) {
    // Without a colour group, setColor changes the active, inactive and disabled groups alike.
    palette.setColor(QPalette::Window, colour);
    palette.setColor(QPalette::Base, colour);
    palette.setColor(QPalette::Button, colour);
}

void setTextColour(QPalette& palette, const QColor& colour) {
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    palette.setColor(QPalette::ButtonText, colour);
}

}  // namespace oru::ui
