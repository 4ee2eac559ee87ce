// The machine-wide registry values the launcher keeps (the client folder per channel), behind a small interface.
#pragma once

#include <QString>

namespace oru::platform {

class IMachineRegistry {
public:
    enum Kind { Text = 1, Integer = 2 };

    virtual ~IMachineRegistry() = default;

    // Kind Text stores the text value without surrounding blanks, Integer its decimal text; other kinds read nothing.
    // True when value is non-empty afterwards. A missing value reads as empty; value stays unchanged when the
    // registry cannot be opened or holds the value with the other kind.
    virtual bool ReadMachineRegistryValue(int kind, const QString& key, const QString& name, QString& value) = 0;
    // Kind Text writes value as text, Integer as a number; true when the key could be opened (and, for Integer,
    // value is a number).
    virtual bool WriteMachineRegistryValue(int kind, const QString& key, const QString& name, const QString& value) = 0;
};

}  // namespace oru::platform
