// The server list combo box; server selection fills it.
#pragma once

#include <QComboBox>

#include "directory/server_combobox.h"

namespace oru::ui {

class TuServerCombobox : public QComboBox, public directory::IServerCombobox {
    Q_OBJECT
public:
    explicit TuServerCombobox(QWidget* parent = nullptr);

    void clearItems() override;
    void addItem(const QString& text, directory::TServerItem* data) override;
    directory::TServerItem* selectedItem() const override;

private:
    std::vector<directory::TServerItem*> m_data;
};

}  // namespace oru::ui
