// The network layer's log category and URL scrubbing.
#include "net/net_log.h"

namespace oru::net {

// Debug lines only on request (--verbose or QT_LOGGING_RULES); warnings always.
Q_LOGGING_CATEGORY(lcNet, "oru.net", QtInfoMsg)

QString loggableUrl(const QUrl& url) {
    return url.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
}

QString withoutSecrets(QString text, const QList<QUrl>& urls) {
    for (const QUrl& url : urls) {
        const QString safe = loggableUrl(url);
        // The longest spellings first, so a shorter one never leaves the tail of a longer one behind.
        for (const QString& spelling : {url.toString(QUrl::FullyEncoded), url.toString(), url.toDisplayString()}) {
            if (!spelling.isEmpty() && spelling != safe)
                text.replace(spelling, safe);
        }
    }
    return text;
}

}  // namespace oru::net
