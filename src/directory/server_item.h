// A server entry of the server information model, and the list of them.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

#include "directory/collection.h"
#include "directory/collection_item.h"

namespace oru::directory {

class TServerItem : public TuCollectionItem {
public:
    int32_t Port() const { return FPort; }
    void setPort(int32_t port) { FPort = port; }
    const QString& Host() const { return FHost; }
    void setHost(const QString& host) { FHost = host; }
    const QString& ServerName() const { return FServerName; }
    void setServerName(const QString& name) { FServerName = name; }
    const QString& GroupName() const { return FGroupName; }
    void setGroupName(const QString& name) { FGroupName = name; }
    const QByteArray& Key() const { return FKey; }
    void setKey(const QByteArray& key) { FKey = key; }
    const QString& DisplayName() const { return FDisplayName; }
    void setDisplayName(const QString& name) { FDisplayName = name; }
    int32_t ImageIndex() const override { return FImageIndex; }
    void setImageIndex(int32_t index) override { FImageIndex = index; }
    bool Active() const { return FActive; }
    void setActive(bool active) { FActive = active; }
    const QString& Srvid() const { return Fsrvid; }
    void setSrvid(const QString& id) { Fsrvid = id; }
    int32_t State() const { return FState; }
    void setState(int32_t state) { FState = state; }
    const QString& IP() const { return FIP; }
    void setIP(const QString& ip) { FIP = ip; }

    // "-新服", "-畅通", "-爆满", "-维护" for the states 1 to 4, empty otherwise.
    QString StateText() const;

    // Copies the shared fields plus port, host, names, key and image index (not id, state, IP or active flag).
    void Assign(const TuCollectionItem& source) override;

private:
    int32_t FPort = 0;
    QString FHost;
    QString FServerName;
    QString FGroupName;
    QByteArray FKey;
    QString FDisplayName;
    int32_t FImageIndex = -1;
    bool FActive = true;
    QString Fsrvid;
    int32_t FState = 0;
    QString FIP;
};

using TServerList = TuCollection<TServerItem>;

}  // namespace oru::directory
