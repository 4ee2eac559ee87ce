// One server as the server list document gives it.
#pragma once

#include <QString>
#include <cstdint>

namespace oru::directory {

// Carries one server's values from the document unchanged, with port and state still as text.
// Nothing is checked or converted here; TServerInfo::LoadServerListFromJSONString does that and
// skips entries whose numbers fail. There are no setters, so an entry stays as it was constructed.
class TServerItem_JSON {
public:
    // Nine neighbouring parameters share the type QString, so swapped arguments still compile;
    // check the order at each call. Here portxy comes after urlsuffix, while the members keep it
    // next to the port.
    TServerItem_JSON(const QString& AColor,
                     const QString& srvip,
                     const QString& srvid,
                     const QString& Asrvname,
                     const QString& port,
                     const QString& beta,
                     const QString& state,
                     const QString& urlsuffix,
                     const QString& portxy,
                     int32_t ATag,
                     int32_t Amainsrvid)
        : m_color(AColor),
          m_srvip(srvip),
          m_srvid(srvid),
          m_srvname(Asrvname),
          m_port(port),
          m_portxy(portxy),
          m_beta(beta),
          m_state(state),
          m_urlsuffix(urlsuffix),
          m_mainsrvid(Amainsrvid),
          m_tag(ATag) {}

    const QString& Color() const { return m_color; }
    const QString& Host() const { return m_srvip; }
    const QString& Srvid() const { return m_srvid; }
    const QString& Srvname() const { return m_srvname; }
    // Text that may not be a number; the model parses it as base 10.
    const QString& Port() const { return m_port; }
    // When not empty, the model uses this in place of Port().
    const QString& portxy() const { return m_portxy; }
    const QString& beta() const { return m_beta; }
    // Must convert to a base 10 integer, or the model leaves the server out.
    const QString& State() const { return m_state; }
    const QString& urlsuffix() const { return m_urlsuffix; }
    int32_t mainsrvid() const { return m_mainsrvid; }
    int32_t Tag() const { return m_tag; }
    const QString& HomePage() const { return m_homePage; }
    bool Connected() const { return m_connected; }

private:
    QString m_color;           // FColor
    QString m_srvip;           // Fsrvip
    QString m_srvid;           // Fsrvid
    QString m_srvname;         // Fsrvname
    QString m_port;            // Fport
    QString m_portxy;          // Fportxy
    QString m_beta;            // Fbeta
    QString m_state;           // Fstate
    QString m_urlsuffix;       // Furlsuffix
    int32_t m_mainsrvid = 0;   // Fmainsrvid
    int32_t m_tag = 0;         // FTag
    bool m_connected = false;  // FConnected
    QString m_homePage;        // FHomePage
};

}  // namespace oru::directory
