// Writes the seeds of the registry file and activation request targets. (The PE version seeds come from
// tests/platform's pe_seed_writer, which builds images with the PE fixture generator.)
#include "platform/linux/activation_request.h"
#include "platform/linux/registry_file.h"
#include "seed_writer.h"

using namespace oru::platform;

// Fills one registry file through its setter, serializes it once and derives the cut, damaged and
// reformatted seeds from those bytes. The activation seeds vary the request text a launcher
// writes. A failed write exits inside the seed writer, so finish is reached only when every seed
// was written.
int main(int argc, char** argv) {
    oru::fuzzing::SeedWriter seeds(argc, argv);

    RegistryFile file;
    file.setValue(QStringLiteral("SOFTWARE\\VtClient\\ExePath"), QStringLiteral("Path12"),
                  {1, QStringLiteral("/home/player/Game Client/")});
    file.setValue(QStringLiteral("SOFTWARE\\VtClient\\ExePath"), QStringLiteral("Count"), {2, QStringLiteral("12")});
    // The outer backslashes, the non-Latin names and a value with quotes, a backslash and a line
    // break exercise path handling and escaping.
    file.setValue(QStringLiteral("\\SOFTWARE\\客户端\\"), QStringLiteral("名字"),
                  {1, QStringLiteral("a \"b\" \\ c\nd")});
    file.setValue(QStringLiteral("Other"), QStringLiteral("Negative"), {2, QStringLiteral("-7")});
    const QByteArray written = file.serialize();
    seeds.write("platform_registry_file_fuzz", "written.reg", written);
    seeds.write("platform_registry_file_fuzz", "cut.reg", written.left(written.size() * 2 / 3));
    // zz is not hexadecimal; the good section after it shows whether reading goes on past a bad
    // line.
    seeds.write("platform_registry_file_fuzz", "damaged_line.reg",
                written + "\"Bad\"=dword:zz\n[Later]\n\"x\"=\"y\"\n");
    seeds.write("platform_registry_file_fuzz", "crlf.reg", QByteArray(written).replace("\n", "\r\n"));

    seeds.write("platform_activation_request_fuzz", "request.bin", ActivationRequestText());
    seeds.write("platform_activation_request_fuzz", "two_requests.bin", ActivationRequestText().repeated(2));
    seeds.write("platform_activation_request_fuzz", "no_line_end.bin", ActivationRequestText().chopped(1));
    // The line end sits one byte past the read limit, so the target's first read holds only x.
    seeds.write("platform_activation_request_fuzz", "late_line_end.bin", QByteArray(kActivationReadLimit, 'x') + "\n");
    return seeds.finish();
}
