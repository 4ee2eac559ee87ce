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
    int32_t Port() const { return m_port; }
    void setPort(int32_t port) { m_port = port; }
    const QString& Host() const { return m_host; }
    void setHost(const QString& host) { m_host = host; }
    const QString& ServerName() const { return m_serverName; }
    void setServerName(const QString& name) { m_serverName = name; }
    const QString& GroupName() const { return m_groupName; }
    void setGroupName(const QString& name) { m_groupName = name; }
    const QByteArray& Key() const { return m_key; }
    void setKey(const QByteArray& key) { m_key = key; }
    const QString& DisplayName() const { return m_displayName; }
    void setDisplayName(const QString& name) { m_displayName = name; }
    int32_t ImageIndex() const override { return m_imageIndex; }
    void setImageIndex(int32_t index) override { m_imageIndex = index; }
    bool Active() const { return m_active; }
    void setActive(bool active) { m_active = active; }
    const QString& Srvid() const { return m_srvid; }
    void setSrvid(const QString& id) { m_srvid = id; }
    int32_t State() const { return m_state; }
    void setState(int32_t state) { m_state = state; }
    const QString& IP() const { return m_ip; }
    void setIP(const QString& ip) { m_ip = ip; }

    // "-新服", "-畅通", "-爆满", "-维护" for the states 1 to 4, empty otherwise.
    QString StateText() const;

    // Copies the shared fields plus port, host, names, key and image index (not id, state, IP or active flag).
    void Assign(const TuCollectionItem& source) override;

private:
    int32_t m_port = 0;         // FPort
    QString m_host;             // FHost
    QString m_serverName;       // FServerName
    QString m_groupName;        // FGroupName
    QByteArray m_key;           // FKey
    QString m_displayName;      // FDisplayName
    int32_t m_imageIndex = -1;  // FImageIndex
    bool m_active = true;       // FActive
    QString m_srvid;            // Fsrvid
    int32_t m_state = 0;        // FState
    QString m_ip;               // FIP
};

using TServerList = TuCollection<TServerItem>;

}  // namespace oru::directory
