// The gate's Base64-like text encoding: RFC 4648 bit grouping over the site's own 64-symbol alphabet, '=' padding.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace oru::gatelink {

// The alphabet is the gate section's 64 symbols (GateSettings::gateAlphabet); a shorter one encodes nothing.
QByteArray GateEncodeBytes(QByteArrayView bytes, QByteArrayView alphabet);

// Never fails: a character outside the alphabet counts as 0 and clears *ok, and so does a last group of fewer
// than four characters (decoded as if padded). A CR or LF at the start of a group is skipped.
QByteArray GateDecodeBytes(QByteArrayView text, QByteArrayView alphabet, bool* ok = nullptr);

// The UTF-8 bytes of a text, encoded; and the inverse.
QByteArray GateEncodeText(const QString& text, QByteArrayView alphabet);
QString GateDecodeText(QByteArrayView text, QByteArrayView alphabet, bool* ok = nullptr);

}  // namespace oru::gatelink
