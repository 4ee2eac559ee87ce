// An update item of the server information model (what the file update passes fetch), and the list of them.
#pragma once

#include <QString>
#include <cstdint>

#include "directory/collection.h"
#include "directory/collection_item.h"

namespace oru::directory {

enum class TupDownKind : uint8_t { dkHttp, dkBAIDUNetDisk, dt360NetDisk, dkFtp, dkAlbum };
enum class TutDownType : uint8_t { dtSystem, dtBackground, dtDownIfNeed };

class TUpdateItem : public TuCollectionItem {
public:
    // Copies every field.
    void Assign(const TuCollectionItem& source) override {
        TuCollectionItem::Assign(source);
        if (const auto* other = dynamic_cast<const TUpdateItem*>(&source)) {
            FUrl = other->FUrl;
            FCode = other->FCode;
            FZip = other->FZip;
            FFileName = other->FFileName;
            FPath = other->FPath;
            FUPKind = other->FUPKind;
            FDownType = other->FDownType;
        }
    }

    QString FUrl;
    QString FCode;
    bool FZip = false;
    QString FFileName;
    QString FPath;
    TupDownKind FUPKind = TupDownKind::dkHttp;
    TutDownType FDownType = TutDownType::dtSystem;
};

using TUpdateItems = TuCollection<TUpdateItem>;

}  // namespace oru::directory
