// A server directory without documents, as a base for fakes: every fetch fails and nothing is connected.
#pragma once

#include "core/directory_service.h"
#include "directory/server_info.h"

namespace oru::core::testing {

class NoDirectoryService : public IDirectoryService {
public:
    void setTreeView(directory::IServerTreeView*) override {}
    void setServerCombobox(directory::IServerCombobox*) override {}
    void setAtCheckVer(bool) override {}
    bool CheckServerInfo() override { return false; }
    const directory::TServerInfo& ServerInfo() const override { return m_info; }
    bool EnabledMini() const override { return false; }
    int MaxClient() const override { return 0; }
    void TreeMouseDown(const QPoint&) override {}
    void ServerComboboxChange() override {}
    bool takeConnectPending() override { return false; }
    void ConnectServer(directory::IServerTreeView::NodeId) override {}
    void cancel() override {}

private:
    directory::TServerInfo m_info;
};

}  // namespace oru::core::testing
