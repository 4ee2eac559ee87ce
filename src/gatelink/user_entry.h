// The 249-byte account record of the gate's account requests: fourteen length-prefixed 8-bit texts.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace oru::gatelink {

struct TUserEntry {
    static constexpr int kSize = 249;

    QByteArray sAccount;
    QByteArray sPassword;
    QByteArray sUserName;
    QByteArray sSSNo;
    QByteArray sPhone;
    QByteArray sQuiz;
    QByteArray sAnswer;
    QByteArray sQuiz2;
    QByteArray sAnswer2;
    QByteArray sBirthDay;
    QByteArray sMobilePhone;
    QByteArray sMemo;
    QByteArray sQQ;
    QByteArray sEMail;

    // Reads the record; a length byte larger than its field is clamped, missing bytes count as zero.
    static TUserEntry fromBytes(QByteArrayView bytes);
    // Writes the record (unused space zero); false when a text is longer than its field.
    bool toBytes(QByteArray* out) const;

    friend bool operator==(const TUserEntry&, const TUserEntry&) = default;
};

}  // namespace oru::gatelink
