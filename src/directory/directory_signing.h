// The time value and the MD5 signatures that the directory service expects on its URLs.
#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>

namespace oru::directory {

inline constexpr char kModListPrefix[] = "/gsl/auth/mod_list_auth";
inline constexpr char kServerListPrefix[] = "/gsl/auth/server_list_auth";

// The local wall-clock time read as if it were UTC, in whole seconds since 1970, minus eight hours (32 bits).
int32_t DirectoryTime(const QDateTime& localNow);
int32_t DirectoryTime();

// The path and document of a URL: from the first "/" after the host up to any "?" or "#".
QString UrlPathAndDocument(const QString& url);
// What the signature covers for a document URL: its path and document without the first occurrence of the
// prefix and then without the first occurrence of "/gsl/main/".
QString DirectoryDataValue(const QString& url, const QString& prefix);

// url + "?time=<t>&sign=<MD5Hex of data=<data>&key=<key>&time=<t>>".
QString SignDirectoryUrl(const QString& url, const QString& prefix, const QString& apiKey, int32_t time);
// The gateway request: url + "?time=<t>&sign=<MD5Hex of key=<key>&time=<t>>&type=getaway".
QString GatewayRequestUrl(const QString& gatewayUrl, const QString& apiKey, int32_t time);

}  // namespace oru::directory
