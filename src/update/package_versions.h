// The client package installer's names and version rules: package and version file names, the version test and the
// "version" text of a version file.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace oru::update {

inline constexpr char kVersionFileName[] = "mod_dedo_version.txt";
inline constexpr char kPatchPackageName[] = "mod_dedo_patch.zip";

// "hyOru3D.zip" for the "kv25D" client, "mod_dedo.zip" for the other.
QString FullPackageName(bool client25D);
// The first-aid version file, package and unpack folder, by the system's word size.
QString FirstAidVersionFileName(bool is64);
QString FirstAidPackageFileName(bool is64);
QString FirstAidUnpackFolderName(bool is64);

// True when remote names a newer version than local: an empty local always; otherwise any dot-separated part of
// remote that is greater than local's part at the same place (parts that are not numbers count as 0).
bool CheckVersionNeedUpate(const QString& local, const QString& remote);

// The "version" member of a version file's JSON object as text (a number as its decimal text); std::nullopt when the
// bytes are no JSON object.
std::optional<QString> VersionOf(const QByteArray& versionFile);

}  // namespace oru::update
