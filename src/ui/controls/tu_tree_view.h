// The server tree: groups in yellow, active servers in lime, others in red, the selected item bold.
#pragma once

#include <QStyleOptionViewItem>
#include <QTreeWidget>
#include <functional>
#include <vector>

#include "directory/server_tree_view.h"

namespace oru::ui {

class TuTreeView : public QTreeWidget, public directory::IServerTreeView {
    Q_OBJECT
public:
    explicit TuTreeView(QWidget* parent = nullptr);

    static QColor groupColor() { return {0xFF, 0xFF, 0x00}; }
    static QColor activeColor() { return {0x00, 0xFF, 0x00}; }
    static QColor inactiveColor() { return {0xFF, 0x00, 0x00}; }

    // Consulted before the player changes the selection (the main window allows it only outside the start-up check).
    void setChangeAllowed(std::function<bool()> allowed) { m_changeAllowed = std::move(allowed); }
    void setImages(const QList<QPixmap>& images) { m_images = images; }

    // The drawing options of a node as the tree paints it (colour and boldness).
    QStyleOptionViewItem nodeStyle(NodeId node) const;

    void beginUpdate() override;
    void endUpdate() override;
    void clearNodes() override;
    NodeId addGroupNode(const QString& text) override;
    NodeId addServerNode(NodeId group, const QString& text, directory::TServerItem* data, bool active) override;
    int imageCount() const override { return int(m_images.size()); }
    void setNodeImage(NodeId node, int imageIndex) override;
    void expandAll() override { QTreeWidget::expandAll(); }
    int nodeCount() const override { return int(m_nodes.size()); }
    void makeTopNode(NodeId node) override;
    void selectNode(NodeId node) override;
    NodeId selectedNode() const override;
    NodeId parentNode(NodeId node) const override;
    directory::TServerItem* nodeData(NodeId node) const override;
    NodeId nodeAt(const QPoint& position) const override;
    bool isTreeEnabled() const override { return isEnabled(); }

signals:
    void nodeChanged();
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint position);

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    struct Node {
        QTreeWidgetItem* item;
        NodeId parent;
        directory::TServerItem* data;
    };
    NodeId indexOf(const QTreeWidgetItem* item) const;
    bool valid(NodeId node) const { return node >= 0 && node < int(m_nodes.size()); }

    std::vector<Node> m_nodes;
    QList<QPixmap> m_images;
    std::function<bool()> m_changeAllowed;
    int m_updateDepth = 0;
};

}  // namespace oru::ui
