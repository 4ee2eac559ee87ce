// Fuzzes the token the gate sends before the handshake: gate text, Base64, Blowfish under the token password, and
// the answer built from it.
#include <QCoreApplication>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "config/password_codec.h"
#include "config/site_settings.h"
#include "gatelink/gate_link.h"
#include "gatelink/gate_text.h"

using namespace oru::gatelink;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const oru::config::SiteSettings site = oru::config::SiteSettings::defaults();
    static const GateLink link(site.gate(), site.codec());
    static const QByteArray alphabet = site.gateAlphabet.toLatin1();
    static const QString answerPassword = oru::config::DecryptSettingsText(site.gateAnswerPassword, site.codec());

    const QByteArray token(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::optional<QByteArray> answer = link.AnswerGateToken(token);
    if (!answer)
        return 0;
    // An answer is gate text of a Blowfish text under the answer password that holds a hex MD5 digest.
    bool decoded = false;
    const QString cipher = GateDecodeText(*answer, alphabet, &decoded);
    const QString digest = oru::config::BlowfishDecryptText(cipher, answerPassword);
    if (!decoded || digest.size() != 32)
        std::abort();
    for (const QChar c : digest)
        if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F')))
            std::abort();
    return 0;
}
