// What the splash window needs of the controller for its one-second timer and its caption.
#pragma once

#include <QString>
#include <QStringList>

#include "directory/server_tree_view.h"

namespace oru::ui {

class TuTreeView;

class ISplashHost {
public:
    virtual ~ISplashHost() = default;

    virtual QString Title() const = 0;
    virtual int MaxClient() const = 0;

    // The running-process list: entries are process handles as decimal text.
    virtual QStringList& runningProcesses() = 0;
    virtual bool processStillActive(const QString& handle) = 0;
    virtual void closeProcessHandle(const QString& handle) = 0;

    // Returns the connect-pending flag (set when the server tree has been filled) and clears it.
    virtual bool takeConnectPending() = 0;
    virtual TuTreeView* TreeView() const = 0;
    virtual void ConnectServer(directory::IServerTreeView::NodeId node) = 0;
};

}  // namespace oru::ui
