// What server selection needs of a skin's server combobox: the skin's combobox widget implements this.
#pragma once

#include <QString>

namespace oru::directory {

class TServerItem;

class IServerCombobox {
public:
    virtual ~IServerCombobox() = default;

    virtual void clearItems() = 0;
    // `data` stays owned by the model; it is the item's object.
    virtual void addItem(const QString& text, TServerItem* data) = 0;
    // The object of the selected item, nullptr when no item is selected.
    virtual TServerItem* selectedItem() const = 0;
};

}  // namespace oru::directory
