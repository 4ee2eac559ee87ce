// What the controller needs of the server directory: the documents fetch of the start-up check, the handlers of the
// server tree and the server list, and the signals it reports through.
#pragma once

#include <QPoint>

#include "core/reporter.h"
#include "directory/server_tree_view.h"

namespace oru::directory {
class IServerCombobox;
class TServerInfo;
}  // namespace oru::directory

namespace oru::core {

class IDirectoryService : public Reporter {
    Q_OBJECT
public:
    using Reporter::Reporter;

    // The skin's server tree and server list, bound when the main window loads the skin (nullptr unbinds).
    virtual void setTreeView(directory::IServerTreeView* tree) = 0;
    virtual void setServerCombobox(directory::IServerCombobox* combo) = 0;
    // FAtCheckVer: while true the server list ignores changes.
    virtual void setAtCheckVer(bool checking) = 0;

    // Fetches the directory documents, fills the server information and the tree; false when every source failed.
    virtual bool CheckServerInfo() = 0;
    virtual const directory::TServerInfo& ServerInfo() const = 0;
    // The server information's FEnabledMini and MaxClient.
    virtual bool EnabledMini() const = 0;
    virtual int MaxClient() const = 0;

    virtual void TreeMouseDown(const QPoint& position) = 0;
    virtual void ServerComboboxChange() = 0;
    // Returns the connect-pending flag set when the tree was filled, and clears it.
    virtual bool takeConnectPending() = 0;
    // The server tree is enabled again after the client installer's run.
    virtual void ServerTreeEnabled() {}
    virtual void ConnectServer(directory::IServerTreeView::NodeId node) = 0;
    // The application is ending: the running fetch stops at its next step and no request starts any more.
    virtual void cancel() = 0;

signals:
    void loginButtonsEnabled(bool enabled);
    // The stored settings must be read again now (the stored server id selects the default node).
    void settingsReloadRequested();
    // The cached server information text of the settings changed and belongs in its cache file.
    void serverInfoCached();
    // The embedded browser, when the skin has one, goes silent and shows its page.
    void noticePageRequested();
    // The player picked a server: the settings' server id changed.
    void selectedServerChanged();
};

}  // namespace oru::core
