// Enciphers and deciphers gate message headers: AES-128 in ECB over two blocks, keyed by the coder's password.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <array>
#include <cstdint>

#include "gatelink/default_message.h"

namespace oru::gatelink {

class TMessageCoder {
public:
    using KeySchedule = std::array<uint32_t, 44>;
    static constexpr int kBlockBytes = 32;
    static constexpr int kTextLength = 44;

    // The alphabet is the gate text's (GateSettings::gateAlphabet); the password keys the cipher.
    TMessageCoder(const QByteArray& password, const QByteArray& alphabet);
    ~TMessageCoder();
    TMessageCoder(const TMessageCoder&) = delete;
    TMessageCoder& operator=(const TMessageCoder&) = delete;

    const QByteArray& PassWord() const { return m_password; }
    // Runs the key setup unless the password is the one already set.
    void setPassWord(const QByteArray& password);

    // The key schedules in FIPS 197 word order (w[i] holds bytes 4i..4i+3, first byte most significant).
    const KeySchedule& ECKey128() const { return m_ecKey128; }
    // The equivalent inverse cipher's schedule: the expansion with InvMixColumns applied to round keys 1 to 9.
    const KeySchedule& DCKey128() const { return m_dcKey128; }
    // How many times the key setup ran; lets callers see that an unchanged password costs nothing.
    int keySetupCount() const { return m_keySetups; }

    // Gate text (normally 44 characters) to 32 deciphered bytes; the first 12 are a TDefaultMessage.
    QByteArray DecodeMessage(QByteArrayView value) const;
    // The inverse, for the gate side: 32 bytes (shorter input is zero-filled) to 44 characters.
    QByteArray EncodeMessage(QByteArrayView bytes) const;
    QByteArray EncodeMessage(const TDefaultMessage& message) const;

    // Single 16-byte block operations under the current key.
    QByteArray encryptBlocks(QByteArrayView plain) const;
    QByteArray decryptBlocks(QByteArrayView cipher) const;

private:
    void keySetup();

    QByteArray m_password;  // FPassWord
    QByteArray m_alphabet;
    KeySchedule m_ecKey128{};  // FECKey128
    KeySchedule m_dcKey128{};  // FDCKey128
    int m_keySetups = 0;
};

}  // namespace oru::gatelink
