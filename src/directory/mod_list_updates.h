// The optional update members of a mod list: the update items and the launcher's own update fields, which let an
// operator drive the update passes and the self-update from the directory.
#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "directory/update_item.h"

namespace oru::directory {

class TServerInfo;

// One update item as a mod list lists it.
struct UpdateItemValues {
    QString url;
    QString code;
    bool zip = false;
    QString fileName;
    QString path;
    TupDownKind kind = TupDownKind::dkHttp;
    TutDownType pass = TutDownType::dtSystem;
    bool enable = true;

    bool operator==(const UpdateItemValues&) const = default;
};

// What a mod list says; an absent (or malformed) member is empty and changes nothing.
struct ModListUpdates {
    std::optional<std::vector<UpdateItemValues>> items;
    std::optional<QString> loginVerUrl;
    std::optional<QString> loginVerFile;
    std::optional<QString> loginVerMd5;
    std::optional<TupDownKind> loginVerKind;
    std::optional<bool> loginVerZip;

    // Reads the members of a mod list's root object. Every malformed member or item is left out and described in
    // *problems (for the log).
    static ModListUpdates read(const QJsonObject& root, QStringList* problems);

    // Replaces the model's update items (when the document listed any) and sets the launcher update fields it named.
    void applyTo(TServerInfo& info) const;
};

// A kind or pass as its index in the enumeration or as its name ("dkHttp", "dtSystem", ...).
std::optional<TupDownKind> DownKindFromJson(const QJsonValue& value);
std::optional<TutDownType> DownTypeFromJson(const QJsonValue& value);

}  // namespace oru::directory
