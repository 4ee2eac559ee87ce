// Feeds arbitrary server list texts to server selection: the protected form when the mod list says so, the cached
// text as fallback, and the tree and combo box filled from the result.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "config/site_settings.h"
#include "directory/directory_client.h"
#include "directory/server_combobox.h"
#include "directory/server_selection.h"
#include "fuzz_init.h"

using namespace oru::directory;

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

// A tree that keeps its nodes in a list and checks what server selection asks of it.
class ListTree : public IServerTreeView {
public:
    struct Node {
        NodeId parent;
        TServerItem* data;
    };
    std::vector<Node> nodes;
    NodeId selected = kNoNode;

    void beginUpdate() override {}
    void endUpdate() override {}
    void clearNodes() override { nodes.clear(); }
    NodeId addGroupNode(const QString&) override { return add(kNoNode, nullptr); }
    NodeId addServerNode(NodeId group, const QString&, TServerItem* data, bool) override {
        check(group == kNoNode || valid(group));
        return add(group, data);
    }
    int imageCount() const override { return 3; }
    void setNodeImage(NodeId node, int imageIndex) override { check(valid(node) && imageIndex >= 0 && imageIndex < 3); }
    void expandAll() override {}
    int nodeCount() const override { return static_cast<int>(nodes.size()); }
    void makeTopNode(NodeId node) override { check(node == kNoNode || valid(node)); }
    void selectNode(NodeId node) override {
        check(valid(node));
        selected = node;
    }
    NodeId selectedNode() const override { return selected; }
    NodeId parentNode(NodeId node) const override { return valid(node) ? nodes[size_t(node)].parent : kNoNode; }
    TServerItem* nodeData(NodeId node) const override { return valid(node) ? nodes[size_t(node)].data : nullptr; }
    NodeId nodeAt(const QPoint&) const override { return kNoNode; }
    bool isTreeEnabled() const override { return true; }

private:
    NodeId add(NodeId parent, TServerItem* data) {
        nodes.push_back({parent, data});
        return static_cast<NodeId>(nodes.size() - 1);
    }
    bool valid(NodeId node) const { return node >= 0 && size_t(node) < nodes.size(); }
};

class CountingCombo : public IServerCombobox {
public:
    int items = 0;
    void clearItems() override { items = 0; }
    void addItem(const QString&, TServerItem* item) override {
        check(item != nullptr);
        ++items;
    }
    TServerItem* selectedItem() const override { return nullptr; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    oru::directory::fuzzing::ensureApplication();
    if (size == 0)
        return 0;
    // Selector bits: the mod list protects the server list; a usable cached text exists; a stored server id.
    const uint8_t selector = data[0];
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));

    static const oru::config::SiteSettings site = oru::config::SiteSettings::defaults();
    TServerInfo model;
    QString gameType;
    model.LoadModInfoFromJSONString((selector & 1) ? QStringLiteral(R"({"customData":{"isEncrypt":1}})")
                                                   : QStringLiteral(R"({"customData":{"isEncrypt":0}})"),
                                    gameType);
    DirectoryClient client(
        model, gameType, [](oru::TMessageType, const QString&) {}, QString());
    int32_t sid = (selector & 4) ? 11 : 0;
    QString cached = (selector & 2)
                         ? QStringLiteral(R"({"serverGroup":[{"name":"g","tag":1}],)"
                                          R"("serverData":[{"tag":1,"srvid":11,"port":7000,"srvname":"s"}]})")
                         : QString();
    const QString cachedBefore = cached;
    SelectedServer selected;
    ServerSelection selection(model, client, sid, cached, selected, site.env());
    ListTree tree;
    CountingCombo combo;
    selection.setTreeView(&tree);
    selection.setServerCombobox(&combo);
    selection.setResolver([](const QString&) { return QStringLiteral("127.0.0.1"); });

    const bool loaded = selection.LoadServerInfoString(text);
    // A text that does not load leaves the cache as it was; one that does replaces it.
    check(loaded || cached == cachedBefore);
    check(combo.items <= tree.nodeCount());
    if (tree.selected != IServerTreeView::kNoNode)
        check(tree.nodes[size_t(tree.selected)].data != nullptr);
    // Connecting the selected node stops at the resolver: nothing leaves the process.
    if (selection.takeConnectRequest() && tree.selected != IServerTreeView::kNoNode)
        selection.ConnectServer(tree.selected);
    return 0;
}
