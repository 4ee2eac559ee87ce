// A server list of N servers in 50 groups: parse, convert into the model, group, and fill a tree.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "directory/directory_client.h"
#include "directory/directory_fakes.h"
#include "directory/server_info.h"
#include "directory/server_selection.h"

namespace {

// Each size gets one JSON text, built before the timed loop, and each iteration sends it through a
// fresh TServerInfo, client, selection and fake tree, so the servers of one pass are not there for
// the next. The order inside the loop matters: the tree is attached first, the text is then loaded
// into info, and LoadGameList turns what info holds into tree nodes. The game type, server id,
// cached text and selected server are declared outside the loop and keep whatever a pass leaves in
// them.
constexpr int kGroups = 50;

// Servers are interleaved over the groups (server i in group i % 50), half in the long and half in the compact form.
QString makeServerList(int servers) {
    QJsonArray groups;
    for (int g = 0; g < kGroups; ++g)
        groups.append(QJsonObject{{"name", QStringLiteral("第%1区").arg(g + 1)}, {"tag", g + 1}});
    QJsonArray data;
    for (int i = 0; i < servers; ++i) {
        // Tags run from 1 to 50 like those of the groups above: server 0 gets tag 1, server 49 tag
        // 50 and server 50 tag 1 again. As 50 is even, a group's servers share one form, long for
        // odd tags and compact for even ones.
        const int tag = i % kGroups + 1;
        if (i % 2 == 0) {
            data.append(QJsonObject{{"tag", tag},
                                    {"srvid", i + 1},
                                    {"port", 7000 + i % 1000},
                                    {"state", i % 5},
                                    {"mainsrvid", i},
                                    {"srvname", QStringLiteral("服务器%1").arg(i)},
                                    {"srvip", "127.0.0.1"},
                                    {"name_color", "#00ff00"}});
        } else {
            // Here i is odd, so i % 4 is 1 or 3 and the state is 2 or 4, while the long form goes
            // through 0 to 4. Ports repeat after 1000 servers, ids do not.
            data.append(QJsonObject{{"t", tag},
                                    {"d", i + 1},
                                    {"p", 7000 + i % 1000},
                                    {"s", i % 4 + 1},
                                    {"m", i},
                                    {"n", QStringLiteral("服务器%1").arg(i)},
                                    {"x", ""}});
        }
    }
    QJsonObject root{{"srvRoot", "bench.test"}, {"serverGroup", groups}, {"serverData", data}};
    return QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Compact));
}

void ParseModelGroupFill(benchmark::State& state) {
    const QString text = makeServerList(static_cast<int>(state.range(0)));
    QString gameType;
    int32_t sid = static_cast<int32_t>(state.range(0) / 2);
    QString cached;
    oru::directory::SelectedServer selected;
    const oru::config::EnvSettings env = oru::config::SiteSettings::defaults();
    for (auto _ : state) {
        oru::directory::TServerInfo info;
        oru::directory::DirectoryClient client(info, gameType, {}, QString());
        oru::directory::ServerSelection selection(info, client, sid, cached, selected, env);
        oru::directory::testing::FakeTree tree;
        tree.images = 2;
        selection.setTreeView(&tree);
        info.LoadServerListFromJSONString(text);
        selection.LoadGameList();
        benchmark::DoNotOptimize(tree.nodes.data());
        // A loose lower bound that catches a fill that did next to nothing: with 1000 servers the
        // run fails below 500 nodes.
        if (tree.nodeCount() < state.range(0) / 2)
            state.SkipWithError("servers missing from the tree");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["text_MB"] = static_cast<double>(text.toUtf8().size()) / 1e6;
}
BENCHMARK(ParseModelGroupFill)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
