/*
 * Times three picture operations of the platform layer with no form or window: decoding a JPEG,
 * reading a bitmap file and stretching a card-sized picture. Each benchmark prepares its input
 * outside the timed loop and reuses one output bitmap across the iterations. It hands a scan line
 * to DoNotOptimize so that the compiler keeps the work.
 */
#include <benchmark/benchmark.h>

#include "platform/ui/Bitmap.h"
#include "platform/Resources.h"

namespace {

void BM_DecodeBase(benchmark::State& state) {
    const auto jpeg = plat::ResourceTable::builtIn().open("JPG", "Base");
    plat::Bitmap out;
    for (auto _ : state) {
        plat::decodeJpeg(jpeg, out);
        benchmark::DoNotOptimize(out.scanLine(0));
    }
}
BENCHMARK(BM_DecodeBase)->Unit(benchmark::kMillisecond);

// The window's outline picture, read at every start.
void BM_ReadBaseMask(benchmark::State& state) {
    const auto bmp = plat::ResourceTable::builtIn().open("BMP", "BaseMsk");
    plat::Bitmap out;
    for (auto _ : state) {
        plat::readBmp(bmp, out);
        benchmark::DoNotOptimize(out.scanLine(0));
    }
}
BENCHMARK(BM_ReadBaseMask)->Unit(benchmark::kMicrosecond);

// A card-sized picture squeezed to a narrow strip, as during a card's turn.
void BM_StretchCard(benchmark::State& state) {
    plat::Bitmap src(348, 508), dst(348, 508);
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x) src.setPixel(x, y, plat::Color(x * 7 + y * 13));
    const int width = int(state.range(0));
    for (auto _ : state) {
        // The strip is centred: width 120 starts at x = (348 - 120) / 2 = 114, and width 348
        // starts at 0.
        dst.stretchRect({(348 - width) / 2, 0, width, 508}, src, {0, 0, 348, 508});
        benchmark::DoNotOptimize(dst.scanLine(0));
    }
}
BENCHMARK(BM_StretchCard)->Arg(348)->Arg(120)->Unit(benchmark::kMicrosecond);

}  // namespace
