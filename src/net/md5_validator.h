// Accepts a download whose MD5 equals the expected hex digest (either letter case), hashing as the bytes arrive.
#pragma once

#include <QCryptographicHash>
#include <QString>

#include "net/validator.h"

namespace oru::net {

class Md5Validator : public Validator {
public:
    explicit Md5Validator(const QString& expectedHex) : m_expected(expectedHex.trimmed().toLower()) {}

    void reset() override { m_hash.reset(); }
    void add(QByteArrayView data) override { m_hash.addData(data); }
    bool check(QString* error) const override;

private:
    QString m_expected;
    QCryptographicHash m_hash{QCryptographicHash::Md5};
};

}  // namespace oru::net
