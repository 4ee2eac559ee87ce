// The server the player picked, recorded by server selection and read by the game start.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace oru::directory {

struct SelectedServer {
    QString DisplayName;
    QByteArray Key;
    QString Address;  // the dotted IPv4 text used for the connection
    int32_t Port = 0;
};

}  // namespace oru::directory
