// Zip writer after PKWARE APPNOTE: local headers with data, central directory, end record; deflate through zlib.
#include "zip_builder.h"

#include <zlib.h>
#include <QtEndian>

namespace oru::testing {
namespace {

// Writes a zip archive into a byte array from a list of fixture entries. Each entry is packed
// once, and the result serves both its local header and its central directory record, so the two
// agree except where the format wants them to differ. A fixture may override the checksum and size
// or reorder the directory, which allows archives that contradict their own data. The end records
// come last because they need the directory's position and length.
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

void put64(QByteArray& out, quint64 value) {
    char bytes[8];
    qToLittleEndian(value, bytes);
    out.append(bytes, 8);
}

// Raw deflate (no zlib header), as zip stores it.
QByteArray rawDeflate(const QByteArray& data) {
    // Zeroed allocator fields make zlib use its own memory functions.
    z_stream stream{};
    // Negative window bits ask for a bare deflate stream without the zlib header and checksum.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // With the output sized by deflateBound, one call with Z_FINISH can complete the stream; the
    // array is then cut to the bytes really written.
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
    quint64 size = 0;
    quint16 method = 0;
    quint16 flags = 0;
    quint64 offset = 0;
};

Packed pack(const ZipFixtureEntry& entry) {
    Packed packed;
    // Directories are stored even when the entry asks for deflate.
    const bool deflate = entry.deflate && !entry.directory;
    packed.payload = deflate ? rawDeflate(entry.data) : entry.data;
    packed.method = deflate ? 8 : 0;
    // Bit 11 declares the name to be UTF-8; bit 3 announces a data descriptor after the payload.
    packed.flags = (entry.utf8Flag ? 0x0800 : 0) | (entry.dataDescriptor ? 0x0008 : 0);
    // Checksum and size describe the uncompressed data unless the fixture supplies its own,
    // possibly false, values.
    packed.crc = entry.crc.value_or(
        static_cast<quint32>(::crc32(0, reinterpret_cast<const Bytef*>(entry.data.constData()), entry.data.size())));
    packed.size = entry.size.value_or(static_cast<quint64>(entry.data.size()));
    if (entry.unicodePath) {
        put16(packed.extra, 0x7075);
        // The 5 covers a version byte and the 4-byte checksum of the header's name. Readers
        // compare that checksum with the name to see whether the Unicode path still belongs to it.
        put16(packed.extra, static_cast<quint32>(5 + entry.unicodePath->size()));
        packed.extra.append('\1');
        put32(packed.extra, static_cast<quint32>(
                                ::crc32(0, reinterpret_cast<const Bytef*>(entry.name.constData()), entry.name.size())));
        packed.extra.append(*entry.unicodePath);
    }
    return packed;
}

// The fields local and central headers share, from "version needed" to the extra field's length; returns the extra
// field, which follows the name. Zip64 headers carry their sizes (and, in the central one, the offset) in a Zip64
// field in front of the other extra fields.
QByteArray putCommon(QByteArray& out, const ZipFixtureEntry& entry, const Packed& packed, bool zip64, bool central) {
    QByteArray extra;
    if (zip64) {
        put16(extra, 0x0001);
        // Two 8-byte sizes make 16; the central form adds the 8-byte offset and makes 24.
        put16(extra, central ? 24 : 16);
        put64(extra, packed.size);
        put64(extra, static_cast<quint64>(packed.payload.size()));
        if (central)
            put64(extra, packed.offset);
    }
    extra += packed.extra;
    // With a descriptor, the local header leaves the checksum zero, and the sizes too unless Zip64
    // replaces them with markers. The central header carries the real values either way.
    const bool blank = entry.dataDescriptor && !central;
    put16(out, zip64 ? 45 : 20);
    put16(out, packed.flags);
    put16(out, packed.method);
    put32(out, entry.dosTime);
    put32(out, blank ? 0 : packed.crc);
    // 0xFFFFFFFF sends the reader to the Zip64 extra field for the real number.
    put32(out, zip64 ? 0xFFFFFFFF : blank ? 0 : static_cast<quint32>(packed.payload.size()));
    put32(out, zip64 ? 0xFFFFFFFF : blank ? 0 : static_cast<quint32>(packed.size));
    put16(out, static_cast<quint32>(entry.name.size()));
    put16(out, static_cast<quint32>(extra.size()));
    return extra;
}

}  // namespace

QByteArray buildZip(const QList<ZipFixtureEntry>& entries, const QList<int>& centralOrder, bool zip64) {
    QByteArray out;
    QList<Packed> packed;
    for (const ZipFixtureEntry& entry : entries) {
        Packed item = pack(entry);
        // Taken before the signature is appended, so the offset points at the start of the local
        // header.
        item.offset = static_cast<quint64>(out.size());
        put32(out, 0x04034b50);
        const QByteArray extra = putCommon(out, entry, item, zip64, false);
        out.append(entry.name);
        out.append(extra);
        out.append(item.payload);
        // The descriptor repeats checksum and sizes behind the payload; its size fields are 8
        // bytes wide in Zip64 and 4 otherwise.
        if (entry.dataDescriptor) {
            put32(out, 0x08074b50);
            put32(out, item.crc);
            if (zip64) {
                put64(out, static_cast<quint64>(item.payload.size()));
                put64(out, item.size);
            } else {
                put32(out, static_cast<quint32>(item.payload.size()));
                put32(out, static_cast<quint32>(item.size));
            }
        }
        packed.append(item);
    }
    // The order holds indexes into entries, which must be in range. {1, 0} swaps two directory
    // records while the local data stays in place, and an index left out gives an entry the
    // directory does not list.
    QList<int> order = centralOrder;
    if (order.isEmpty())
        for (int i = 0; i < entries.size(); ++i)
            order.append(i);
    const quint64 directoryOffset = static_cast<quint64>(out.size());
    for (int i : order) {
        const ZipFixtureEntry& entry = entries[i];
        const Packed& item = packed[i];
        put32(out, 0x02014b50);
        // The high byte names the host system, which tells readers how to interpret the external
        // attributes; 20 means version 2.0.
        put16(out, (quint32(entry.host) << 8) | 20);
        const QByteArray extra = putCommon(out, entry, item, zip64, true);
        put16(out, 0);  // comment
        put16(out, 0);  // disk
        put16(out, 0);  // internal attributes
        // The Unix mode fills the upper 16 bits, so 0x81A4 (a regular file, 0644) becomes
        // 0x81A40000. The low bits are the DOS directory and read-only flags.
        put32(out, (entry.unixMode << 16) | (entry.directory ? 0x10 : 0) | (entry.readOnly ? 0x01 : 0));
        put32(out, zip64 ? 0xFFFFFFFF : static_cast<quint32>(item.offset));
        out.append(entry.name);
        out.append(extra);
    }
    // Measured before any end record is appended, so that only directory records count.
    const quint64 directorySize = static_cast<quint64>(out.size()) - directoryOffset;
    if (zip64) {
        const quint64 recordOffset = static_cast<quint64>(out.size());
        put32(out, 0x06064b50);
        // Two 2-byte versions, two 4-byte disk numbers and four 8-byte values add up to 44.
        put64(out, 44);  // the record's size after this field
        put16(out, 45);
        put16(out, 45);
        put32(out, 0);
        put32(out, 0);
        put64(out, static_cast<quint64>(order.size()));
        put64(out, static_cast<quint64>(order.size()));
        put64(out, directorySize);
        put64(out, directoryOffset);
        // The locator has a fixed size and sits right before the end record, so a reader working
        // backwards can find the Zip64 record through it.
        put32(out, 0x07064b50);
        put32(out, 0);
        put64(out, recordOffset);
        put32(out, 1);
    }
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    // Counts come from the order, not from the entries, so they match the records really written.
    put16(out, zip64 ? 0xFFFF : static_cast<quint32>(order.size()));
    put16(out, zip64 ? 0xFFFF : static_cast<quint32>(order.size()));
    put32(out, zip64 ? 0xFFFFFFFF : static_cast<quint32>(directorySize));
    put32(out, zip64 ? 0xFFFFFFFF : static_cast<quint32>(directoryOffset));
    put16(out, 0);
    return out;
}

}  // namespace oru::testing
