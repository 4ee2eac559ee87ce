// Reading a device up to a bound without allocating the bound.
#pragma once

#include <QByteArray>
#include <QIODevice>

namespace oru::common {

// Reads what the device holds, at most maxBytes. The buffer grows with the data: QIODevice::read(maxBytes) allocates
// the whole bound up front and keeps that capacity, which costs megabytes for every small file or reply read
// against a generous bound.
QByteArray ReadBounded(QIODevice& device, qint64 maxBytes);

}  // namespace oru::common
