// Stored-entry RAR writer after the published format descriptions: RAR 4 blocks with 16-bit header CRCs, RAR 5
// headers with vint fields and CRC32s.
#include "unrar/rar_writer.h"

#include <zlib.h>

namespace oru::testing {
namespace {

// The year counts from 1980, so 44 is 2024, and seconds are stored halved, so 3 means 6. The
// result is 03:04:06, the same moment as kUnixTime read as UTC.
constexpr uint32_t kDosTime = (44u << 25) | (1u << 21) | (2u << 16) | (3u << 11) | (4u << 5) | 3u;  // 2024-01-02
constexpr uint32_t kUnixTime = 1704164646;

uint32_t crcOf(const QByteArray& bytes) {
    return static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(bytes.constData()), static_cast<uInt>(bytes.size())));
}

// Writes the low byte first. put32 builds on this with the low half first, so 0x12345678 comes out
// as 78 56 34 12.
void put16(QByteArray& out, uint32_t v) {
    out.append(static_cast<char>(v & 0xFF)).append(static_cast<char>(v >> 8 & 0xFF));
}
void put32(QByteArray& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}
// Writes seven bits for each byte, lowest first, with the top bit set while more follow: 300
// becomes AC 02. The loop tests at its end so that 0 still gives one byte.
void putVint(QByteArray& out, uint64_t v) {
    do {
        const char byte = static_cast<char>((v & 0x7F) | (v > 0x7F ? 0x80 : 0));
        out.append(byte);
        v >>= 7;
    } while (v);
}

// One piece of an entry inside one volume.
struct Piece {
    // Points into the caller's list of entries, which must stay alive and unchanged until the
    // volumes are built.
    const RarEntrySpec* entry;
    QByteArray data;
    bool splitBefore;
    bool splitAfter;
};

// Puts a plain name, with '?' for each character outside ASCII, before the zero byte and the
// encoded name after it. Each group of four characters has one code byte, and a shorter last group
// still gets a full one. Nine characters take 9 + 2 + 3 + 18 = 32 bytes.
QByteArray rar4UnicodeField(const QString& name) {
    QByteArray ansi;
    for (QChar c : name)
        ansi.append(c.unicode() < 0x80 ? static_cast<char>(c.unicode()) : '?');
    QByteArray field = ansi;
    field.append('\0').append('\0');  // high byte 0
    for (qsizetype i = 0; i < name.size(); i += 4) {
        field.append(static_cast<char>(0xAA));  // four "full 16-bit" codes
        for (qsizetype k = i; k < i + 4 && k < name.size(); ++k)
            put16(field, name[k].unicode());
    }
    return field;
}

QByteArray rar4Block(uint8_t type, uint32_t flags, const QByteArray& fields, bool badCrc = false) {
    QByteArray body;
    body.append(static_cast<char>(type));
    put16(body, flags);
    // The 7 covers the checksum (2), type (1), flags (2) and this size (2). Packed data that
    // follows the block is not counted.
    put16(body, static_cast<uint32_t>(fields.size() + 7));
    body += fields;
    QByteArray block;
    // The checksum starts at the type byte and keeps the low 16 bits of the CRC32. The XOR with a
    // nonzero value guarantees a mismatch.
    put16(block, (crcOf(body) & 0xFFFF) ^ (badCrc ? 0x5A5A : 0));
    return block + body;
}

QByteArray rar4Volume(const QList<Piece>& pieces, bool multi, bool first, bool last) {
    // The length is given because the signature ends in a zero byte, which would be lost if the
    // literal were read as a C string.
    QByteArray out("Rar!\x1A\x07\x00", 7);
    out += rar4Block(0x73, (multi ? 0x0001 | 0x0010 : 0) | (multi && first ? 0x0100 : 0), QByteArray(6, '\0'));
    for (const Piece& p : pieces) {
        const RarEntrySpec& e = *p.entry;
        const bool unicode = !e.unicodeName.isEmpty();
        const QByteArray name = unicode ? rar4UnicodeField(e.unicodeName) : e.name;
        uint32_t flags = 0x8000 | (p.splitBefore ? 0x01 : 0) | (p.splitAfter ? 0x02 : 0) | (unicode ? 0x200 : 0);
        if (e.directory)
            flags |= 0xE0;
        // The last piece carries the checksum of the whole entry, while earlier pieces carry that
        // of their own bytes. An override in e.crc therefore shows only on the last piece.
        const bool whole = !p.splitAfter;
        const uint32_t crc = whole ? e.crc.value_or(crcOf(e.data)) : crcOf(p.data);
        QByteArray f;
        put32(f, static_cast<uint32_t>(p.data.size()));
        put32(f, static_cast<uint32_t>(e.unpSize.value_or(static_cast<uint64_t>(e.data.size()))));
        f.append(static_cast<char>(e.symlink ? 3 : 2));
        put32(f, crc);
        put32(f, kDosTime);
        f.append(static_cast<char>(29)).append(static_cast<char>(0x30));
        put16(f, static_cast<uint32_t>(name.size()));
        put32(f, e.symlink ? 0120777 : e.directory ? 0x10 : 0x20);
        f += name;
        out += rar4Block(0x74, flags, f, e.badHeaderCrc) + p.data;
    }
    out += rar4Block(0x7B, last ? 0 : 0x0001, {});
    return out;
}

// The size counts the bytes from the type on, not itself, while the checksum covers the size too.
// The parts are therefore built from the inside out.
QByteArray rar5Header(uint64_t type, uint64_t flags, const QByteArray& fields, bool badCrc = false) {
    QByteArray typed;
    putVint(typed, type);
    putVint(typed, flags);
    typed += fields;
    QByteArray sized;
    putVint(sized, static_cast<uint64_t>(typed.size()));
    sized += typed;
    QByteArray out;
    put32(out, crcOf(sized) ^ (badCrc ? 0x5A5A5A5Au : 0));
    return out + sized;
}

QByteArray rar5Volume(const QList<Piece>& pieces, bool multi, int number, bool last) {
    QByteArray out("Rar!\x1A\x07\x01\x00", 8);
    QByteArray main;
    // The first volume of a set has no number field. Later ones set a second flag bit and write
    // the number, so volume 1 gets 3 followed by 1.
    putVint(main, multi ? (number > 0 ? 0x3 : 0x1) : 0);
    if (multi && number > 0)
        putVint(main, static_cast<uint64_t>(number));
    out += rar5Header(1, 0, main);
    for (const Piece& p : pieces) {
        const RarEntrySpec& e = *p.entry;
        QByteArray extra;
        // The link target goes into an extra record, so the data area is empty, and the size and
        // checksum below are those of no data.
        if (e.symlink) {
            QByteArray record;
            putVint(record, 5);  // redirection
            putVint(record, 1);  // Unix symbolic link
            putVint(record, 0);
            putVint(record, static_cast<uint64_t>(e.data.size()));
            record += e.data;
            putVint(extra, static_cast<uint64_t>(record.size()));
            extra += record;
        }
        const QByteArray data = e.symlink ? QByteArray() : p.data;
        const uint32_t crc = !p.splitAfter ? e.crc.value_or(crcOf(e.symlink ? QByteArray() : e.data)) : crcOf(p.data);
        QByteArray f;
        putVint(f, static_cast<uint64_t>(extra.size()));
        putVint(f, static_cast<uint64_t>(data.size()));
        putVint(f, (e.directory ? 0x1 : 0) | 0x2 | 0x4);
        putVint(f, e.unpSize.value_or(static_cast<uint64_t>(e.symlink ? 0 : e.data.size())));
        putVint(f, e.symlink ? 0120777 : e.directory ? 040755 : 0100644);
        put32(f, kUnixTime);
        put32(f, crc);
        putVint(f, 0);  // stored, version 0
        putVint(f, 1);  // Unix
        putVint(f, static_cast<uint64_t>(e.name.size()));
        f += e.name;
        f += extra;
        // The bits 0x1 and 0x2 announce the two size fields at the start of f. Both fields are
        // always written, even as 0, so both bits are always set.
        const uint64_t flags = 0x1 | 0x2 | (p.splitBefore ? 0x8 : 0) | (p.splitAfter ? 0x10 : 0);
        out += rar5Header(2, flags, f, e.badHeaderCrc) + data;
    }
    QByteArray end;
    putVint(end, last ? 0 : 1);
    out += rar5Header(5, 0, end);
    return out;
}

QList<QByteArray> build(RarVersion version, const QList<QList<Piece>>& volumes) {
    QList<QByteArray> out;
    const bool multi = volumes.size() > 1;
    for (qsizetype i = 0; i < volumes.size(); ++i) {
        const bool last = i + 1 == volumes.size();
        out.append(version == RarVersion::Rar4 ? rar4Volume(volumes[i], multi, i == 0, last)
                                               : rar5Volume(volumes[i], multi, static_cast<int>(i), last));
    }
    return out;
}

}  // namespace

// Each entry becomes one unsplit piece in a single volume, so the result has exactly one element
// and front() is valid.
QByteArray buildRar(RarVersion version, const QList<RarEntrySpec>& entries) {
    QList<Piece> pieces;
    for (const RarEntrySpec& e : entries)
        pieces.append(Piece{&e, e.data, false, false});
    return build(version, {pieces}).front();
}

// Fills volumes in turn with at most volumeData bytes of entry data; headers are not counted. With
// 100, an entry of 300 bytes gives three pieces. volumeData must be above zero, or the loop would
// take nothing and never end.
QList<QByteArray> buildRarVolumes(RarVersion version, const QList<RarEntrySpec>& entries, int volumeData) {
    QList<QList<Piece>> volumes(1);
    int room = volumeData;
    for (const RarEntrySpec& e : entries) {
        qsizetype at = 0;
        bool before = false;
        do {
            // An entry may have ended exactly at the limit. The new volume is opened only when
            // more data comes, so an empty entry still goes into the full one and no empty volume
            // is left at the end.
            if (room == 0 && e.data.size() > at) {
                volumes.append(QList<Piece>());
                room = volumeData;
            }
            const qsizetype take = std::min<qsizetype>(room, e.data.size() - at);
            const bool after = at + take < e.data.size();
            volumes.back().append(Piece{&e, e.data.mid(at, take), before, after});
            at += take;
            room -= static_cast<int>(take);
            before = true;
            if (after) {
                volumes.append(QList<Piece>());
                room = volumeData;
            }
        } while (at < e.data.size());
    }
    return build(version, volumes);
}

}  // namespace oru::testing
