// Character set guess of the page view.
#include "ui/controls/page_text.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace oru::ui {

QString DecodePageText(const QByteArray& body) {
    QString text;
    const QByteArray head = body.left(2048).toLower();
    static const QRegularExpression charset(QStringLiteral("charset\\s*=\\s*[\"']?([a-z0-9_\\-]+)"));
    const QString declared = charset.match(QString::fromLatin1(head)).captured(1);
    if (!declared.isEmpty() && declared != QLatin1String("utf-8") && declared != QLatin1String("utf8")) {
        const QByteArray name = declared.startsWith(QLatin1String("gb")) ? QByteArray("GB18030") : declared.toLatin1();
        QStringDecoder decoder(name.constData());
        if (decoder.isValid())
            text = decoder.decode(body);
    }
    if (text.isNull())
        text = QString::fromUtf8(body);
    return text;
}

}  // namespace oru::ui
