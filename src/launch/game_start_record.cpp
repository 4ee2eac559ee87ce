// Byte layout of the game-start record; short texts are a length byte and ANSI bytes, zero-filled behind.
#include "launch/game_start_record.h"

#include <QtEndian>

#include "common/ansi.h"
#include "config/password_codec.h"

namespace oru::launch {

namespace {

void putShortText(QByteArray& record, int offset, int maxBytes, const QByteArray& ansi) {
    const QByteArray text = CutAnsiBytes(ansi, maxBytes);
    record[offset] = char(text.size());
    record.replace(offset + 1, text.size(), text);
}

void putInt32(QByteArray& record, int offset, int32_t value) {
    qToLittleEndian(value, record.data() + offset);
}

}  // namespace

QByteArray CutAnsiBytes(const QByteArray& bytes, int maxBytes) {
    if (bytes.size() <= maxBytes)
        return bytes;
    // Decide character by character; bytes the code page cannot decode are cut as single bytes.
    const QString text = common::fromAnsi(bytes);
    if (common::toAnsi(text) != bytes)
        return bytes.left(maxBytes);
    return CutAnsiText(text, maxBytes);
}

QByteArray CutAnsiText(const QString& text, int maxBytes) {
    QByteArray out;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype step = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QByteArray encoded = common::toAnsi(text.mid(i, step));
        if (out.size() + encoded.size() > maxBytes)
            break;
        out += encoded;
        i += step;
    }
    return out;
}

QByteArray BuildGameStartRecord(const GameStartValues& values) {
    QByteArray record(kGameStartRecordSize, '\0');
    putShortText(record, 0, 30, common::toAnsi(values.serverName));
    putShortText(record, 31, 30, common::toAnsi(values.serverAddress));
    putShortText(record, 62, 100, values.serverKey);
    record[196] = 0x01;
    record[197] = 0x42;
    const bool delimited = values.resFolder.endsWith(u'\\');
    putShortText(record, 297, 50, common::toAnsi(delimited ? values.resFolder : values.resFolder + u'\\'));
    putInt32(record, 348, values.port);
    record[352] = values.fullScreen ? 1 : 0;
    record[353] = values.waitVerticalBlank ? 1 : 0;
    record[354] = values.acceleration3D ? 1 : 0;
    record[355] = char(values.enabledMini);
    putInt32(record, 356, values.width);
    putInt32(record, 360, values.height);
    record[364] = values.newInterface ? 1 : 0;
    record[372] = char(values.clientType);
    record[374] = char(values.autoClientType);
    record[375] = 9;
    record[376] = 0;
    record[632] = char(values.assistantKind);
    // Offset 634 holds a 127-character short text the launcher never has a value for: it stays zero.
    return record;
}

QString EncodeGameStartRecord(const QByteArray& record, const QString& launchPassword) {
    return config::BlowfishEncryptBytes(record, launchPassword);
}

}  // namespace oru::launch
