// Fakes for the directory tests: a recording server tree, gate connector, combobox and HTTP getter, a fake clock.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <deque>
#include <ostream>
#include <functional>
#include <vector>

#include "directory/directory_clock.h"
#include "directory/gate_connector.h"
#include "directory/http_getter.h"
#include "directory/server_combobox.h"
#include "directory/server_tree_view.h"

// Readable QString values in GoogleTest messages.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace oru::directory::testing {

// Nodes sit in one flat vector and a NodeId is simply an index into it, so ids run from 0 in the
// order of adding and hold until clearNodes. A group node has kNoNode as its parent, and a server
// node has the id of its group.
class FakeTree : public IServerTreeView {
public:
    struct Node {
        QString text;
        NodeId parent = kNoNode;
        TServerItem* data = nullptr;
        int image = -1;
        bool active = false;
    };

    // The counter goes up and down with nested updates and is 0 again once each beginUpdate has
    // had its endUpdate.
    void beginUpdate() override { ++updates; }
    void endUpdate() override { --updates; }
    void clearNodes() override {
        // Selection and top node are indexes into the vector, so they are dropped together with
        // it. The expanded flag, the image count and the update counter keep their values.
        nodes.clear();
        selected = kNoNode;
        top = kNoNode;
    }
    NodeId addGroupNode(const QString& text) override {
        nodes.push_back({text, kNoNode, nullptr, -1, false});
        // The new node is the last one, so its id is the size minus one: the first node added to
        // an empty tree gets 0.
        return static_cast<NodeId>(nodes.size()) - 1;
    }
    NodeId addServerNode(NodeId group, const QString& text, TServerItem* data, bool active) override {
        nodes.push_back({text, group, data, -1, active});
        return static_cast<NodeId>(nodes.size()) - 1;
    }
    int imageCount() const override { return images; }
    // at() throws for an id outside the vector, so a stale id ends the test with an exception
    // instead of touching foreign memory.
    void setNodeImage(NodeId node, int imageIndex) override { nodes.at(static_cast<size_t>(node)).image = imageIndex; }
    void expandAll() override { expanded = true; }
    int nodeCount() const override { return static_cast<int>(nodes.size()); }
    void makeTopNode(NodeId node) override { top = node; }
    void selectNode(NodeId node) override { selected = node; }
    NodeId selectedNode() const override { return selected; }
    NodeId parentNode(NodeId node) const override { return nodes.at(static_cast<size_t>(node)).parent; }
    TServerItem* nodeData(NodeId node) const override { return nodes.at(static_cast<size_t>(node)).data; }
    NodeId nodeAt(const QPoint& position) const override {
        // One row of 16 pixels per node.
        const int row = position.y() / 16;
        // With three nodes, y = 40 gives row 40 / 16 = 2, the last node. y = 48 gives row 3, which
        // is past the end and yields kNoNode.
        return row >= 0 && row < nodeCount() ? row : kNoNode;
    }
    bool isTreeEnabled() const override { return enabled; }

    // "group" or "  server" lines, for compact comparisons.
    QStringList lines() const {
        // Lines come out in the order of adding, not sorted by parent, so a server shows below its
        // group only if it was added right after it.
        QStringList out;
        for (const Node& n : nodes)
            out << (n.parent == kNoNode ? n.text : QStringLiteral("  ") + n.text);
        return out;
    }

    std::vector<Node> nodes;
    int images = 0;
    int updates = 0;
    bool expanded = false;
    bool enabled = true;
    NodeId selected = kNoNode;
    NodeId top = kNoNode;
};

// Does no networking: every setter and action appends its name, with the argument after a space,
// to calls, so a test can check both the values and their order. open and close leave the flags
// alone; a test sets connected itself to play a finished connection.
class FakeGate : public IGateConnector {
public:
    bool isConnected() const override { return connected; }
    bool isTryConnecting() const override { return tryConnecting; }
    QString address() const override { return addr; }
    int port() const override { return prt; }
    void markConnecting() override {
        calls << QStringLiteral("markConnecting");
        tryConnecting = true;
        connected = false;
    }
    void expectToken() override { calls << QStringLiteral("expectToken"); }
    void close() override { calls << QStringLiteral("close"); }
    void setAddress(const QString& address) override {
        calls << QStringLiteral("setAddress ") + address;
        addr = address;
    }
    void setPort(int port) override {
        calls << QStringLiteral("setPort %1").arg(port);
        prt = port;
    }
    // The key bytes are appended to the text as UTF-8.
    void setServerKey(const QByteArray& key) override { calls << QStringLiteral("setServerKey ") + key; }
    void open() override { calls << QStringLiteral("open"); }

    bool connected = false;
    bool tryConnecting = false;
    QString addr;
    int prt = 0;
    QStringList calls;
};

class FakeCombobox : public IServerCombobox {
public:
    void clearItems() override { items.clear(); }
    void addItem(const QString& text, TServerItem* data) override { items.push_back({text, data}); }
    TServerItem* selectedItem() const override {
        // clearItems leaves selected as it was, so the index may point past the items. The range
        // check turns that, and the initial -1, into a null item.
        return selected >= 0 && selected < static_cast<int>(items.size()) ? items[static_cast<size_t>(selected)].second
                                                                          : nullptr;
    }
    std::vector<std::pair<QString, TServerItem*>> items;
    int selected = -1;
};

// Milliseconds that only move when told to; sleep advances them.
struct FakeClock {
    uint64_t now = 5000;  // below the 10-second gap on purpose: the first attempt must still start at once
    std::vector<int> sleeps;
    std::function<void()> duringSleep;  // what happens while the flow waits
    // The functions capture this, so the FakeClock must stay in place and outlive every
    // DirectoryClock made from it.
    DirectoryClock clock() {
        DirectoryClock c;
        // The wall time stands still even while sleep moves the ticks, so anything derived from it
        // is repeatable.
        c.localNow = [] { return QDateTime(QDate(2026, 12, 12), QTime(20, 0, 0)); };
        c.ticks = [this] { return now; };
        c.sleep = [this](int ms) {
            // The callback runs before the time moves on. For sleep(10000) at tick 5000,
            // duringSleep still sees 5000, and the next ticks() returns 15000.
            sleeps.push_back(ms);
            if (duringSleep)
                duringSleep();
            now += static_cast<uint64_t>(ms);
        };
        return c;
    }
};

// Answers by URL prefix with scripted results; records every request.
class FakeHttp : public IHttpGetter {
public:
    HttpResult get(const QString& url, bool modListHeaders) override {
        // urls and headers grow together, so the same index in both belongs to the same request.
        urls << url;
        headers.push_back(modListHeaders);
        // The hook runs before the routes are searched, so it may add a route that answers this
        // very request.
        if (onRequest)
            onRequest(url);
        // The first matching prefix in order of adding wins, so a longer prefix has to be added
        // before a shorter one that also matches.
        for (auto& route : routes) {
            if (url.startsWith(route.first)) {
                auto& queue = route.second;
                // A route needs at least one answer, as front() requires a queue that is not
                // empty.
                HttpResult r = queue.front();
                // The last answer is kept: the queue {fail, ok} fails once and then succeeds on
                // each further request.
                if (queue.size() > 1)
                    queue.pop_front();
                return r;
            }
        }
        // A URL without a route looks like a failed request with status 0, so the flow under test
        // takes its error path.
        return HttpResult{false, 0, {}, QStringLiteral("no route")};
    }
    // Answers for URLs starting with `prefix`; the last answer repeats.
    void route(const QString& prefix, std::deque<HttpResult> answers) { routes.push_back({prefix, std::move(answers)}); }
    static HttpResult ok(const QByteArray& body) { return HttpResult{true, 200, body, {}}; }
    static HttpResult fail(int status = 500) { return HttpResult{false, status, {}, QStringLiteral("failed")}; }

    std::vector<std::pair<QString, std::deque<HttpResult>>> routes;
    QStringList urls;
    std::vector<bool> headers;
    std::function<void(const QString&)> onRequest;
};

// Processes events until the predicate holds or the time is up.
inline bool waitUntil(const std::function<bool()>& done, int timeoutMs = 10000) {
    QElapsedTimer timer;
    timer.start();
    // The predicate is tested before the time, so a condition that already holds returns true
    // without processing events, even with a timeout of 0.
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        // Handles events for up to 20 ms and returns early when none are pending, so the predicate
        // is polled often. Timers and sockets on this thread advance only through this call.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

}  // namespace oru::directory::testing
