// One server as the server list document gives it.
#pragma once

#include <QString>
#include <cstdint>

namespace oru::directory {

class TServerItem_JSON {
public:
    TServerItem_JSON(const QString& AColor, const QString& srvip, const QString& srvid, const QString& Asrvname,
                     const QString& port, const QString& beta, const QString& state, const QString& urlsuffix,
                     const QString& portxy, int32_t ATag, int32_t Amainsrvid)
        : FColor(AColor),
          Fsrvip(srvip),
          Fsrvid(srvid),
          Fsrvname(Asrvname),
          Fport(port),
          Fportxy(portxy),
          Fbeta(beta),
          Fstate(state),
          Furlsuffix(urlsuffix),
          Fmainsrvid(Amainsrvid),
          FTag(ATag) {}

    const QString& Color() const { return FColor; }
    const QString& Host() const { return Fsrvip; }
    const QString& Srvid() const { return Fsrvid; }
    const QString& Srvname() const { return Fsrvname; }
    const QString& Port() const { return Fport; }
    const QString& portxy() const { return Fportxy; }
    const QString& beta() const { return Fbeta; }
    const QString& State() const { return Fstate; }
    const QString& urlsuffix() const { return Furlsuffix; }
    int32_t mainsrvid() const { return Fmainsrvid; }
    int32_t Tag() const { return FTag; }
    const QString& HomePage() const { return FHomePage; }
    bool Connected() const { return FConnected; }

private:
    QString FColor;
    QString Fsrvip;
    QString Fsrvid;
    QString Fsrvname;
    QString Fport;
    QString Fportxy;
    QString Fbeta;
    QString Fstate;
    QString Furlsuffix;
    int32_t Fmainsrvid = 0;
    int32_t FTag = 0;
    bool FConnected = false;
    QString FHomePage;
};

}  // namespace oru::directory
