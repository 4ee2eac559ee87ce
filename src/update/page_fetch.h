// The requests of the download back-ends: the browser identity they carry, the schemes they accept, and the page
// fetch of the share-page and album kinds (one bounded GET whose body is decoded from the ANSI code page).
#pragma once

#include <QString>
#include <QUrl>

#include "net/request_options.h"

namespace oru::update {

inline constexpr char kBrowserIdentity[] = "Mozilla/5.0 (Windows NT 5.1; rv:8.0) Gecko/20100101 Firefox/8.0";

// Share pages, album pages and their services' answers are a few kilobytes; anything near this bound is not one.
inline constexpr qint64 kMaxPageBytes = 2 * 1024 * 1024;

// Only http and https addresses with a host are fetched: file:, data: and the like would read what is not a
// download.
bool IsWebAddress(const QUrl& url);

// A GET of `url` with the browser identity.
net::RequestOptions BrowserGet(const QUrl& url);

// GETs `address`; true with the body as text when the answer is complete and its status is 200.
bool FetchPage(const QString& address, QString* text, QString* error = nullptr);

}  // namespace oru::update
