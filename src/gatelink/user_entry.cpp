// Field table and byte layout of the gate account record.
#include "gatelink/user_entry.h"

#include <array>
#include <cstring>

namespace oru::gatelink {
namespace {

// Converts the account record between its fixed byte layout and a struct of byte arrays. One table
// pairs each member with its capacity, and both directions walk it with a running offset, so
// reordering or resizing an entry changes reading and writing alike. Reading clamps a length that
// is too large, whereas writing refuses it.
struct Field {
    QByteArray TUserEntry::*member;
    int capacity;
};

// In record order; each field takes one length byte plus its capacity.
constexpr std::array<Field, 14> kFields{{
    {&TUserEntry::sAccount, 10},
    {&TUserEntry::sPassword, 10},
    {&TUserEntry::sUserName, 20},
    {&TUserEntry::sSSNo, 14},
    {&TUserEntry::sPhone, 14},
    {&TUserEntry::sQuiz, 20},
    {&TUserEntry::sAnswer, 12},
    {&TUserEntry::sQuiz2, 20},
    {&TUserEntry::sAnswer2, 12},
    {&TUserEntry::sBirthDay, 10},
    {&TUserEntry::sMobilePhone, 13},
    {&TUserEntry::sMemo, 20},
    {&TUserEntry::sQQ, 20},
    {&TUserEntry::sEMail, 40},
}};

constexpr int layoutSize() {
    int size = 0;
    for (const Field& f : kFields)
        size += 1 + f.capacity;
    return size;
}
// 14 length bytes plus 235 bytes of capacity make 249.
static_assert(layoutSize() == TUserEntry::kSize);

}  // namespace

TUserEntry TUserEntry::fromBytes(QByteArrayView bytes) {
    QByteArray raw(kSize, '\0');
    std::memcpy(raw.data(), bytes.data(), std::min<qsizetype>(bytes.size(), kSize));
    TUserEntry entry;
    int offset = 0;
    for (const Field& f : kFields) {
        // The unsigned cast keeps a length byte of 200 from turning negative; in a 10-byte field
        // it is clamped to 10.
        const int length = std::min<int>(static_cast<unsigned char>(raw[offset]), f.capacity);
        entry.*f.member = raw.mid(offset + 1, length);
        offset += 1 + f.capacity;
    }
    return entry;
}

bool TUserEntry::toBytes(QByteArray* out) const {
    // Built aside, so *out keeps its old content when a text is too long.
    QByteArray raw(kSize, '\0');
    int offset = 0;
    for (const Field& f : kFields) {
        const QByteArray& text = this->*f.member;
        if (text.size() > f.capacity)
            return false;
        raw[offset] = static_cast<char>(text.size());
        std::memcpy(raw.data() + offset + 1, text.constData(), text.size());
        offset += 1 + f.capacity;
    }
    *out = raw;
    return true;
}

}  // namespace oru::gatelink
