// The classes a skin may create, by name: the launcher's controls and the framework's common controls.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace oru::ui {

class ControlRegistry {
public:
    using Factory = std::function<QWidget*(QWidget* parent)>;

    // The launcher's classes and the framework classes real skins contain.
    static const ControlRegistry& standard();

    void add(const QString& className, Factory factory);
    bool isRegistered(const QString& className) const { return m_factories.contains(className); }
    // A new control of `className` under `parent`, marked with its skin class name; nullptr when unregistered.
    QWidget* create(const QString& className, QWidget* parent) const;
    QStringList classNames() const { return m_factories.keys(); }

private:
    QHash<QString, Factory> m_factories;
};

}  // namespace oru::ui
