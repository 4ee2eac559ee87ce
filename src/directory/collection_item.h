// The base of every named item of the server information model's collections (no view is ever bound to them).
#pragma once

#include <QString>
#include <cstdint>

namespace oru::directory {

class TuCollectionItem {
public:
    TuCollectionItem() = default;
    virtual ~TuCollectionItem() = default;
    TuCollectionItem(const TuCollectionItem&) = delete;
    TuCollectionItem& operator=(const TuCollectionItem&) = delete;

    const QString& Name() const { return FName; }
    void setName(const QString& name) { FName = name; }
    virtual int32_t ImageIndex() const { return FImageIndex; }
    virtual void setImageIndex(int32_t index) { FImageIndex = index; }
    bool Enable() const { return FEnable; }
    void setEnable(bool enable) { FEnable = enable; }

    virtual void LoadDefault() {}
    virtual void SetListItems() {}
    virtual bool CanFillView() const { return false; }
    // Copies the fields of `source` that this item family shares (name and enable flag at this level).
    virtual void Assign(const TuCollectionItem& source) {
        FName = source.FName;
        FEnable = source.FEnable;
    }

private:
    int32_t FImageIndex = 8;
    bool FEnable = true;
    QString FName;
};

}  // namespace oru::directory
