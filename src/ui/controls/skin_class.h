// The skin class name a control was created as, kept on the widget so binding can match classes exactly.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QWidget>

namespace oru::ui {

inline constexpr char kSkinClassProperty[] = "oruSkinClass";

inline QString skinClassName(const QObject* object) {
    return object ? object->property(kSkinClassProperty).toString() : QString();
}

inline void setSkinClassName(QObject* object, const QString& className) {
    object->setProperty(kSkinClassProperty, className);
}

// Every skin control below `root`, depth first in creation order (the component order of the skin).
inline QList<QWidget*> skinComponents(const QWidget* root) {
    QList<QWidget*> out;
    for (QObject* child : root->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget || skinClassName(widget).isEmpty())
            continue;
        out.append(widget);
        out.append(skinComponents(widget));
    }
    return out;
}

// The skin controls below `root` whose class is exactly `className`.
inline QList<QWidget*> skinComponentsOfClass(const QWidget* root, const QString& className) {
    QList<QWidget*> out;
    for (QWidget* widget : skinComponents(root))
        if (skinClassName(widget) == className)
            out.append(widget);
    return out;
}

}  // namespace oru::ui
