// Zip writer after PKWARE APPNOTE: local headers with data, central directory, end record; deflate through zlib.
#include "zip_builder.h"

#include <zlib.h>
#include <QtEndian>

namespace oru::testing {
namespace {

void put16(QByteArray& out, quint32 value) {
    char bytes[2];
    qToLittleEndian(static_cast<quint16>(value), bytes);
    out.append(bytes, 2);
}

void put32(QByteArray& out, quint32 value) {
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

// Raw deflate (no zlib header), as zip stores it.
QByteArray rawDeflate(const QByteArray& data) {
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(static_cast<qsizetype>(deflateBound(&stream, data.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(static_cast<qsizetype>(stream.total_out));
    deflateEnd(&stream);
    return out;
}

struct Packed {
    QByteArray payload;
    QByteArray extra;
    quint32 crc = 0;
    quint32 size = 0;
    quint16 method = 0;
    quint16 flags = 0;
    quint32 offset = 0;
};

Packed pack(const ZipEntrySpec& spec) {
    Packed packed;
    const bool deflate = spec.deflate && !spec.directory;
    packed.payload = deflate ? rawDeflate(spec.data) : spec.data;
    packed.method = deflate ? 8 : 0;
    packed.flags = spec.utf8Flag ? 0x0800 : 0;
    packed.crc = spec.crc.value_or(
        static_cast<quint32>(::crc32(0, reinterpret_cast<const Bytef*>(spec.data.constData()), spec.data.size())));
    packed.size = static_cast<quint32>(spec.size.value_or(static_cast<quint64>(spec.data.size())));
    if (spec.unicodePath) {
        put16(packed.extra, 0x7075);
        put16(packed.extra, static_cast<quint32>(5 + spec.unicodePath->size()));
        packed.extra.append('\1');
        put32(packed.extra, static_cast<quint32>(
                                ::crc32(0, reinterpret_cast<const Bytef*>(spec.name.constData()), spec.name.size())));
        packed.extra.append(*spec.unicodePath);
    }
    return packed;
}

// The fields local and central headers share, from "version needed" to the extra field's length.
void putCommon(QByteArray& out, const ZipEntrySpec& spec, const Packed& packed) {
    put16(out, 20);
    put16(out, packed.flags);
    put16(out, packed.method);
    put32(out, spec.dosTime);
    put32(out, packed.crc);
    put32(out, static_cast<quint32>(packed.payload.size()));
    put32(out, packed.size);
    put16(out, static_cast<quint32>(spec.name.size()));
    put16(out, static_cast<quint32>(packed.extra.size()));
}

}  // namespace

QByteArray buildZip(const QList<ZipEntrySpec>& entries, const QList<int>& centralOrder) {
    QByteArray out;
    QList<Packed> packed;
    for (const ZipEntrySpec& spec : entries) {
        Packed item = pack(spec);
        item.offset = static_cast<quint32>(out.size());
        put32(out, 0x04034b50);
        putCommon(out, spec, item);
        out.append(spec.name);
        out.append(item.extra);
        out.append(item.payload);
        packed.append(item);
    }
    QList<int> order = centralOrder;
    if (order.isEmpty())
        for (int i = 0; i < entries.size(); ++i)
            order.append(i);
    const quint32 directoryOffset = static_cast<quint32>(out.size());
    for (int i : order) {
        const ZipEntrySpec& spec = entries[i];
        const Packed& item = packed[i];
        put32(out, 0x02014b50);
        put16(out, (quint32(spec.host) << 8) | 20);
        putCommon(out, spec, item);
        put16(out, 0);  // comment
        put16(out, 0);  // disk
        put16(out, 0);  // internal attributes
        put32(out, (spec.unixMode << 16) | (spec.directory ? 0x10 : 0) | (spec.readOnly ? 0x01 : 0));
        put32(out, item.offset);
        out.append(spec.name);
        out.append(item.extra);
    }
    const quint32 directorySize = static_cast<quint32>(out.size()) - directoryOffset;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, static_cast<quint32>(order.size()));
    put16(out, static_cast<quint32>(order.size()));
    put32(out, directorySize);
    put32(out, directoryOffset);
    put16(out, 0);
    return out;
}

}  // namespace oru::testing
