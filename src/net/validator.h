// A check a FileSink runs over every byte of a download before it commits the file.
#pragma once

#include <QByteArrayView>
#include <QString>

namespace oru::net {

class Validator {
public:
    virtual ~Validator() = default;

    // Forget what was seen (the download starts over).
    virtual void reset() = 0;
    virtual void add(QByteArrayView data) = 0;
    // After the last byte: false with *error when the file must not be committed.
    virtual bool check(QString* error) const = 0;
};

}  // namespace oru::net
