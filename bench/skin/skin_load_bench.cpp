// Skin loading as the launcher does it at start-up: decrypt, inflate, parse, build and bind the widgets.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>

#include "config/site_settings.h"
#include "ui/skin/form_stream.h"
#include "ui/skin/form_text.h"
#include "ui/skin/skin_block.h"
#include "ui/skin/skin_picture.h"
#include "ui/windows/t_main_form.h"
#include "ui/windows/t_splash_form_login_rar_u2.h"

using namespace oru::ui;

namespace {

// Skin blocks are made once from the demo skin text (parsed, padded with buttons for the large
// one, written as a form stream, encoded), and the timed loops then either build a whole main form
// from the block or only decode it. Encoding here, the decoding benchmark and the form's codec all
// take their settings from the same site defaults, which is why the form can open these blocks. A
// failed encoding gives an empty block, which loadSkin reports as an error.
QString password() {
    return oru::config::SiteSettings::defaults().skinPassword;
}

SkinComponent demoTree() {
    QFile file(QStringLiteral(ORU_SOURCE_DIR "/assets/demo_skin.txt"));
    file.open(QIODevice::ReadOnly);
    return parseSkinText(file.readAll()).value_or(SkinComponent());
}

// The IV is computed from the stream alone, so no random input enters the block at this step.
QByteArray blockOf(const SkinComponent& tree) {
    const QByteArray stream = writeFormStream(tree);
    return encodeSkinBlock(stream, password(), contentDerivedSkinIv(stream)).value_or(QByteArray());
}

// The demo skin plus picture buttons with photo-like (poorly compressing) pictures until the block reaches 1 MB.
QByteArray megabyteBlock() {
    SkinComponent tree = demoTree();
    // The fixed seed gives the same pixels on every run, which keeps block sizes and timings
    // comparable.
    QRandomGenerator random(7);
    // The whole tree is encoded again before each button, because the compressed size cannot be
    // told from the parts. The limit of 200 also ends the loop when encoding fails and the size
    // stays 0.
    for (int i = 0; blockOf(tree).size() < 1024 * 1024 && i < 200; ++i) {
        QImage image(160, 90, QImage::Format_RGB32);
        // Red and green are gradients with noise of 0 to 39 on top, at most 198 (159 + 39) and 217
        // (178 + 39), so they stay within a byte. Blue is pure noise, which PNG can hardly shrink.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgb(x + int(random.bounded(40)), y * 2 + int(random.bounded(40)),
                                          int(random.bounded(256))));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        SkinComponent button;
        button.className = "TuImageButton";
        button.name = QStringLiteral("Extra%1").arg(i);
        // The left edge cycles through 10, 20, 30, 40 and 50, so the buttons overlap; they are
        // hidden, but their pictures still count towards the block.
        button.properties = {{"Left", SkinValue::fromInt(10 + i % 5 * 10)},
                             {"Top", SkinValue::fromInt(10)},
                             {"Width", SkinValue::fromInt(160)},
                             {"Height", SkinValue::fromInt(90)},
                             {"Visible", SkinValue::fromBool(false)},
                             {"Picture.Data", SkinValue::fromBinary(encodeSkinPicture("TPngImage", png, false))}};
        tree.children.append(button);
    }
    return blockOf(tree);
}

void loadSkin(benchmark::State& state, const QByteArray& block) {
    if (block.isEmpty()) {
        state.SkipWithError("no skin block");
        return;
    }
    for (auto _ : state) {
        // Declared before the form, which gets a pointer to it, so the form is destroyed first.
        // Building and destroying both are part of the measured time.
        TSplashForm_Login_RarU2 splash(nullptr);
        MainFormSetup setup;
        setup.skinBlock = block;
        setup.codec = oru::config::SiteSettings::defaults();
        setup.display32 = true;
        TMainForm form(setup, &splash);
        benchmark::DoNotOptimize(form.components().size());
    }
    state.counters["block_bytes"] = double(block.size());
    state.SetBytesProcessed(int64_t(state.iterations()) * block.size());
}

void BM_LoadDemoSkin(benchmark::State& state) {
    // Static because the library may call this function several times while it looks for an
    // iteration count; the block is built on the first call only.
    static const QByteArray block = blockOf(demoTree());
    loadSkin(state, block);
}

void BM_LoadOneMegabyteSkin(benchmark::State& state) {
    static const QByteArray block = megabyteBlock();
    loadSkin(state, block);
}

// The first two steps alone (decrypt, inflate), to tell them from parsing and building.
void BM_DecodeOneMegabyteBlock(benchmark::State& state) {
    static const QByteArray block = megabyteBlock();
    for (auto _ : state)
        benchmark::DoNotOptimize(decodeSkinBlock(block, password()));
    state.SetBytesProcessed(int64_t(state.iterations()) * block.size());
}

}  // namespace

BENCHMARK(BM_DecodeOneMegabyteBlock)->Unit(benchmark::kMillisecond);
// Process CPU time: the pictures of shown controls decode on worker threads.
BENCHMARK(BM_LoadDemoSkin)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_LoadOneMegabyteSkin)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

int main(int argc, char** argv) {
    // Must be set before QApplication is constructed, which loads the platform plugin; the
    // benchmark then needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
