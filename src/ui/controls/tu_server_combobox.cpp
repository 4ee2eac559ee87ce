// Items of the server list combo box.
#include "ui/controls/tu_server_combobox.h"

namespace oru::ui {

// Keeps a list of server pointers parallel to the rows, so the current index finds the server.
// Rows must be added and removed only through addItem and clearItems, or the two lists drift
// apart.
TuServerCombobox::TuServerCombobox(QWidget* parent) : QComboBox(parent) {
    setEditable(false);
}

void TuServerCombobox::clearItems() {
    clear();
    m_data.clear();
}

void TuServerCombobox::addItem(const QString& text, directory::TServerItem* data) {
    // Stored before the row is added, because the first row becomes current at once and signals
    // it; a listener that calls selectedItem then already finds its entry.
    m_data.push_back(data);
    QComboBox::addItem(text);
}

directory::TServerItem* TuServerCombobox::selectedItem() const {
    const int index = currentIndex();
    // The index is -1 when nothing is selected, as in an empty list.
    if (index < 0 || index >= int(m_data.size()))
        return nullptr;
    return m_data[size_t(index)];
}

}  // namespace oru::ui
