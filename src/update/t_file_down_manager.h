// The registry of files the launcher may fetch on demand (the download-if-needed update items), by upper-cased name.
#pragma once

#include <QString>
#include <map>
#include <memory>

#include "directory/update_item.h"

namespace oru::update {

enum class TFileState { ftNormal, ftDowning, ftDowned };

struct TFileItem {
    QString FileName;  // upper case, also the key
    TFileState State = TFileState::ftNormal;
    QString Url;
    QString Path;
    bool Zip = false;
    bool MiniServer = false;
    directory::TupDownKind DownKind = directory::TupDownKind::dkHttp;
};

class TFileDownManager {
public:
    // Registers a file unless one with the same upper-cased name is there; true when it was added.
    bool Add(const QString& fileName,
             const QString& url,
             directory::TupDownKind kind,
             bool zip,
             bool miniServer,
             const QString& path);
    // The registered item for the upper-cased name, or nullptr.
    const TFileItem* Find(const QString& fileName) const;
    int Count() const { return static_cast<int>(m_files.size()); }

private:
    std::map<QString, std::unique_ptr<TFileItem>> m_files;  // FFiles
};

}  // namespace oru::update
