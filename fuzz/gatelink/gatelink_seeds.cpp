// Writes the seeds of the gate targets: encoded texts and headers, packet streams with every message the link
// handles, and handshake tokens made the way a gate makes them.
#include "config/password_codec.h"
#include "config/site_settings.h"
#include "gatelink/gate_text.h"
#include "gatelink/message_coder.h"
#include "gatelink/packet.h"
#include "seed_writer.h"

using namespace oru::gatelink;

// Builds its inputs with the program's own encoders, so a fuzzer starts from well-formed data
// instead of having to find the encoding by chance. One alphabet and one coder, taken from the
// default site settings, serve the whole run, and the token target reads the same defaults. Each
// group starts with valid inputs and goes on to variants that are cut, mixed with noise or wrong
// in an inner layer.
int main(int argc, char** argv) {
    oru::fuzzing::SeedWriter seeds(argc, argv);
    const oru::config::SiteSettings site = oru::config::SiteSettings::defaults();
    const QByteArray alphabet = site.gateAlphabet.toLatin1();
    const TMessageCoder coder(site.gateDefaultPassword.toLatin1(), alphabet);

    seeds.write("fuzz_gate_decode", "header.txt", coder.EncodeMessage(TDefaultMessage{-2, 505, 1, 2, 3}));
    // The length is passed because the data starts with a zero byte: taken as a C string it would
    // be empty.
    seeds.write("fuzz_gate_decode", "bytes.txt",
                GateEncodeBytes(QByteArray("\x00\x01\x02\xfe\xff gate", 10), alphabet));
    seeds.write("fuzz_gate_decode", "text.txt", GateEncodeText(QStringLiteral("服务器状态良好"), alphabet));
    seeds.write("fuzz_gate_decode", "odd_length.txt", GateEncodeBytes(QByteArray("12345"), alphabet).chopped(1));

    // Packet streams; the first byte picks the read size (1 + byte % 64).
    struct Reply {
        int32_t recog;
        uint16_t ident;
    };
    const Reply replies[] = {{0, 504}, {-2, 505}, {0, 505}, {1, 505},  {7, 505},  {0, 506},  {-2, 507}, {-1, 507},
                             {0, 507}, {3, 507},  {0, 508}, {-3, 509}, {-2, 509}, {-1, 509}, {0, 509},  {9, 509}};
    QByteArray all;
    uint8_t code = 0;
    for (const Reply& reply : replies) {
        // The code runs on from packet to packet, so the joined stream carries them in sequence.
        // File names come from ident and recog, as in ident_505_-2.bin, so a repeated pair would
        // overwrite the earlier seed.
        const QByteArray packet = FormatPacket(code, coder.EncodeMessage(TDefaultMessage{reply.recog, reply.ident}));
        code = NextPacketCode(code);
        all += packet;
        seeds.write("fuzz_gate_packets",
                    QStringLiteral("ident_%1_%2.bin").arg(reply.ident).arg(reply.recog).toLatin1().constData(),
                    QByteArray(1, '\x3f') + packet);
    }
    seeds.write("fuzz_gate_packets", "all_in_small_reads.bin", QByteArray(1, '\x02') + all);
    // 0x10 gives reads of 17 bytes. The stream is split at byte 60, wherever that falls in a
    // packet, and none of its bytes are dropped.
    seeds.write("fuzz_gate_packets", "noise_between.bin",
                QByteArray(1, '\x10') + "xx!" + all.left(60) + "+GOOD!" + "#short!" + all.mid(60));
    // 202 bytes with no '!' among them, arriving in reads of 64.
    seeds.write("fuzz_gate_packets", "unfinished.bin", QByteArray(1, '\x3f') + "#1" + QByteArray(200, 'A'));

    // Handshake tokens: gate text of a Blowfish text under the token password.
    const QString tokenPassword = oru::config::DecryptSettingsText(site.gateTokenPassword, site.codec());
    for (const auto& [name, plain] :
         {std::pair{"token.txt", QStringLiteral("4F2A-17")}, std::pair{"long_token.txt", QString(300, u'k')},
          std::pair{"wide_token.txt", QStringLiteral("令牌")}}) {
        seeds.write("fuzz_gate_token", name,
                    GateEncodeText(oru::config::BlowfishEncryptText(plain, tokenPassword), alphabet));
    }
    const QByteArray token =
        GateEncodeText(oru::config::BlowfishEncryptText(QStringLiteral("x"), tokenPassword), alphabet);
    seeds.write("fuzz_gate_token", "cut.txt", token.left(token.size() - 2));
    // The outer gate text is sound; the space and the '!' lie outside the Base64 alphabet one
    // layer down.
    seeds.write("fuzz_gate_token", "not_base64.txt", GateEncodeText(QStringLiteral("not base64!"), alphabet));
    return seeds.finish();
}
