// Nodes, colours and the guarded selection of the server tree.
#include "ui/controls/tu_tree_view.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QStyledItemDelegate>

namespace oru::ui {

namespace {

// Keeps each item's own colour when it is selected and marks the selection by a bold face.
class ServerItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Public here, though protected in QStyledItemDelegate, because nodeStyle calls it directly.
    // The base runs first and fills the option from the model, so the changes below are not
    // overwritten.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const QVariant foreground = index.data(Qt::ForegroundRole);
        if (foreground.canConvert<QBrush>()) {
            const QColor colour = foreground.value<QBrush>().color();
            option->palette.setColor(QPalette::Text, colour);
            // Selected rows are drawn with HighlightedText, so it needs the item's colour too;
            // otherwise a selected server would lose its status colour.
            option->palette.setColor(QPalette::HighlightedText, colour);
        }
        if (option->state & QStyle::State_Selected)
            option->font.setBold(true);
    }
};

}  // namespace

TuTreeView::TuTreeView(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFrameShape(QFrame::NoFrame);
    setItemDelegate(new ServerItemDelegate(this));
    // The selection stays visible when the tree loses the focus.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Active, QPalette::Highlight));
    setPalette(palette);
    // This signal also follows selection changes made by the program, so nodeChanged is emitted
    // for selectNode as well as for the player's clicks.
    connect(this, &QTreeWidget::itemSelectionChanged, this, &TuTreeView::nodeChanged);
}

QStyleOptionViewItem TuTreeView::nodeStyle(NodeId node) const {
    QStyleOptionViewItem option;
    if (!valid(node))
        return option;
    option.initFrom(this);
    option.font = font();
    const QModelIndex index = indexFromItem(m_nodes[size_t(node)].item);
    // Must be set before the delegate runs, since the delegate makes the font bold on this flag.
    if (selectionModel()->isSelected(index))
        option.state |= QStyle::State_Selected;
    // The cast relies on the delegate installed in the constructor; replacing it with another type
    // would make this call invalid.
    static_cast<ServerItemDelegate*>(itemDelegate())->initStyleOption(&option, index);
    return option;
}

void TuTreeView::beginUpdate() {
    // Calls may be nested, and only the outermost pair switches repainting. Two begins and two
    // ends take the depth through 1, 2, 1, 0, so painting resumes at the last end.
    if (m_updateDepth++ == 0)
        setUpdatesEnabled(false);
}

void TuTreeView::endUpdate() {
    // An end without a matching begin is ignored, so the depth cannot become negative and upset
    // later pairs.
    if (m_updateDepth > 0 && --m_updateDepth == 0)
        setUpdatesEnabled(true);
}

void TuTreeView::clearNodes() {
    // Emptied before the items are deleted, so m_nodes never holds dangling item pointers. A
    // listener called while the tree clears its selection gets kNoNode from selectedNode.
    m_nodes.clear();
    clear();
}

// The tree owns the item, and m_nodes only points to it. A NodeId is the position in m_nodes, so
// it stays valid until clearNodes and must not be kept beyond that.
TuTreeView::NodeId TuTreeView::addGroupNode(const QString& text) {
    auto* item = new QTreeWidgetItem(this, QStringList{text});
    item->setForeground(0, groupColor());
    m_nodes.push_back({item, kNoNode, nullptr});
    return NodeId(m_nodes.size() - 1);
}

// Groups and servers share one numbering: the first group is node 0, its first server is node 1
// with parent 0, and a second group added next is node 2. If the group id is not valid, the server
// goes to the top level with kNoNode as its parent.
TuTreeView::NodeId TuTreeView::addServerNode(NodeId group, const QString& text, directory::TServerItem* data,
                                             bool active) {
    QTreeWidgetItem* item = valid(group) ? new QTreeWidgetItem(m_nodes[size_t(group)].item, QStringList{text})
                                         : new QTreeWidgetItem(this, QStringList{text});
    item->setForeground(0, active ? activeColor() : inactiveColor());
    m_nodes.push_back({item, valid(group) ? group : kNoNode, data});
    return NodeId(m_nodes.size() - 1);
}

// The icon is made from the picture held at this moment, so setImages must be called first, and a
// later setImages does not change icons already set. A node or image index out of range is
// ignored.
void TuTreeView::setNodeImage(NodeId node, int imageIndex) {
    if (!valid(node) || imageIndex < 0 || imageIndex >= m_images.size())
        return;
    m_nodes[size_t(node)].item->setIcon(0, QIcon(m_images[imageIndex]));
}

void TuTreeView::makeTopNode(NodeId node) {
    if (valid(node))
        scrollToItem(m_nodes[size_t(node)].item, QAbstractItemView::PositionAtTop);
}

// The explicit command goes straight to the selection model without passing through
// selectionCommand, so m_changeAllowed has no say here. An invalid node clears the selection.
void TuTreeView::selectNode(NodeId node) {
    if (!valid(node)) {
        clearSelection();
        return;
    }
    setCurrentItem(m_nodes[size_t(node)].item, 0, QItemSelectionModel::ClearAndSelect);
}

TuTreeView::NodeId TuTreeView::selectedNode() const {
    const QList<QTreeWidgetItem*> selected = selectedItems();
    // Single selection mode allows at most one item, so the first is the whole selection.
    return selected.isEmpty() ? kNoNode : indexOf(selected.first());
}

TuTreeView::NodeId TuTreeView::parentNode(NodeId node) const {
    return valid(node) ? m_nodes[size_t(node)].parent : kNoNode;
}

directory::TServerItem* TuTreeView::nodeData(NodeId node) const {
    return valid(node) ? m_nodes[size_t(node)].data : nullptr;
}

// Takes viewport coordinates, the same ones mouseDown reports; a position below the last row has
// no item and gives kNoNode.
TuTreeView::NodeId TuTreeView::nodeAt(const QPoint& position) const {
    return indexOf(itemAt(position));
}

// A linear search from item back to id, needed because Qt reports items while callers work with
// ids.
TuTreeView::NodeId TuTreeView::indexOf(const QTreeWidgetItem* item) const {
    if (!item)
        return kNoNode;
    for (size_t i = 0; i < m_nodes.size(); ++i)
        if (m_nodes[i].item == item)
            return NodeId(i);
    return kNoNode;
}

// Qt asks here what a click or key press should do to the selection. NoUpdate leaves the selected
// item as it was, and without a callback every change is allowed.
QItemSelectionModel::SelectionFlags TuTreeView::selectionCommand(const QModelIndex& index, const QEvent* event) const {
    // Only the player's own changes are vetoed; the controller selects nodes directly.
    if (event && m_changeAllowed && !m_changeAllowed())
        return QItemSelectionModel::NoUpdate;
    return QTreeWidget::selectionCommand(index, event);
}

void TuTreeView::mousePressEvent(QMouseEvent* event) {
    // Emitted before the base handler changes the selection, so a listener still sees the previous
    // node in selectedNode and can find the pressed one with nodeAt.
    emit mouseDown(event->button(), event->modifiers(), event->position().toPoint());
    QTreeWidget::mousePressEvent(event);
}

}  // namespace oru::ui
