// The application/x-www-form-urlencoded form of the account requests' entries.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace oru::account {

// A space becomes "+", A-Z a-z 0-9 and "*-._" stay, every other UTF-8 byte becomes "%XX" (upper-case hex).
QByteArray FormUrlEncode(const QString& text);
// The entries in list order joined by "&", name and value of each encoded separately.
QByteArray FormBody(const QStringList& entries);

}  // namespace oru::account
