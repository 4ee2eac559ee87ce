// The network layer's log category, and how URLs and error texts are made fit for a log line.
#pragma once

#include <QList>
#include <QLoggingCategory>
#include <QString>
#include <QUrl>

namespace oru::net {

Q_DECLARE_LOGGING_CATEGORY(lcNet)

// scheme://host:port/path only: user info, query and fragment may carry passwords, keys, tokens and signs.
QString loggableUrl(const QUrl& url);

// `text` with every spelling of `urls` replaced by its loggable form (Qt's error texts quote the whole URL).
QString withoutSecrets(QString text, const QList<QUrl>& urls);

}  // namespace oru::net
