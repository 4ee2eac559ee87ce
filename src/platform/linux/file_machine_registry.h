// The machine registry on Linux: one registry file under the user's configuration folder.
#pragma once

#include <QString>

#include "platform/machine_registry.h"

namespace oru::platform {

class FileMachineRegistry : public IMachineRegistry {
public:
    explicit FileMachineRegistry(const QString& filePath = DefaultPath());

    // $XDG_CONFIG_HOME/oru-launcher/registry.ini, or ~/.config/oru-launcher/registry.ini.
    static QString DefaultPath();
    QString filePath() const { return m_filePath; }

    bool ReadMachineRegistryValue(int kind, const QString& key, const QString& name, QString& value) override;
    bool WriteMachineRegistryValue(int kind, const QString& key, const QString& name, const QString& value) override;

private:
    QString m_filePath;
};

}  // namespace oru::platform
