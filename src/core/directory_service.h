// What the controller needs of the server directory: the documents fetch of the start-up check and the handlers of
// the server tree and the server list.
#pragma once

#include <QPoint>

#include "directory/server_tree_view.h"

namespace oru::core {

class IDirectoryService {
public:
    virtual ~IDirectoryService() = default;

    // The skin's server tree, bound when the main window loads the skin (nullptr when the skin has none).
    virtual void setTreeView(directory::IServerTreeView* tree) = 0;

    // Fetches the directory documents, fills the server information and the tree; false when every source failed.
    virtual bool CheckServerInfo() = 0;
    // The server information's FEnabledMini and MaxClient.
    virtual bool EnabledMini() const = 0;
    virtual int MaxClient() const = 0;

    virtual void TreeMouseDown(const QPoint& position) = 0;
    virtual void ServerComboboxChange() = 0;
    // Returns the connect-pending flag set when the tree was filled, and clears it.
    virtual bool takeConnectPending() = 0;
    virtual void ConnectServer(directory::IServerTreeView::NodeId node) = 0;
};

// Until the directory subsystem is wired in: no documents, so the start-up check stops after the client folder steps.
class NoDirectoryService : public IDirectoryService {
public:
    void setTreeView(directory::IServerTreeView*) override {}
    bool CheckServerInfo() override { return false; }
    bool EnabledMini() const override { return false; }
    int MaxClient() const override { return 0; }
    void TreeMouseDown(const QPoint&) override {}
    void ServerComboboxChange() override {}
    bool takeConnectPending() override { return false; }
    void ConnectServer(directory::IServerTreeView::NodeId) override {}
};

}  // namespace oru::core
