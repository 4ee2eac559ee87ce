// What server selection needs of the server tree: the skin's tree widget implements this.
#pragma once

#include <QPoint>
#include <QString>

namespace oru::directory {

class TServerItem;

class IServerTreeView {
public:
    using NodeId = int;  // an index into the tree's nodes; kNoNode when there is none
    static constexpr NodeId kNoNode = -1;

    virtual ~IServerTreeView() = default;

    virtual void beginUpdate() = 0;
    virtual void endUpdate() = 0;
    virtual void clearNodes() = 0;
    virtual NodeId addGroupNode(const QString& text) = 0;
    // `active` picks the item colour (lime when active, red otherwise); `data` stays owned by the model.
    virtual NodeId addServerNode(NodeId group, const QString& text, TServerItem* data, bool active) = 0;
    virtual int imageCount() const = 0;
    virtual void setNodeImage(NodeId node, int imageIndex) = 0;
    virtual void expandAll() = 0;
    virtual int nodeCount() const = 0;
    virtual void makeTopNode(NodeId node) = 0;
    virtual void selectNode(NodeId node) = 0;
    virtual NodeId selectedNode() const = 0;
    virtual NodeId parentNode(NodeId node) const = 0;
    virtual TServerItem* nodeData(NodeId node) const = 0;
    virtual NodeId nodeAt(const QPoint& position) const = 0;
    virtual bool isTreeEnabled() const = 0;
};

}  // namespace oru::directory
