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

    const QString& Name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    virtual int32_t ImageIndex() const { return m_imageIndex; }
    virtual void setImageIndex(int32_t index) { m_imageIndex = index; }
    bool Enable() const { return m_enable; }
    void setEnable(bool enable) { m_enable = enable; }

    virtual void LoadDefault() {}
    virtual void SetListItems() {}
    virtual bool CanFillView() const { return false; }
    // Copies the fields of `source` that this item family shares (name and enable flag at this level).
    virtual void Assign(const TuCollectionItem& source) {
        m_name = source.m_name;
        m_enable = source.m_enable;
    }

private:
    int32_t m_imageIndex = 8;  // FImageIndex
    bool m_enable = true;      // FEnable
    QString m_name;            // FName
};

}  // namespace oru::directory
