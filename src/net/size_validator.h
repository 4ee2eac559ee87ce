// Accepts a download of exactly the expected size.
#pragma once

#include "net/validator.h"

namespace oru::net {

class SizeValidator : public Validator {
public:
    explicit SizeValidator(qint64 expected) : m_expected(expected) {}

    void reset() override { m_seen = 0; }
    void add(QByteArrayView data) override { m_seen += data.size(); }
    bool check(QString* error) const override;

private:
    qint64 m_expected;
    qint64 m_seen = 0;
};

}  // namespace oru::net
