#include <benchmark/benchmark.h>

#include "platform/ui/Bitmap.h"
#include "platform/Resources.h"

namespace {

// A picture of the program's own read as at start-up: the window's background and its outline.
template <class Read>
void BM_ReadPicture(benchmark::State& state, const char* type, const char* name, Read read) {
    const auto bytes = plat::ResourceTable::builtIn().open(type, name);
    plat::Bitmap out;
    for (auto _ : state) {
        read(bytes, out);
        benchmark::DoNotOptimize(out.scanLine(0));
    }
}
BENCHMARK_CAPTURE(BM_ReadPicture, DecodeBase, "JPG", "Base", plat::decodeJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadPicture, ReadBaseMask, "BMP", "BaseMsk", plat::readBmp)->Unit(benchmark::kMicrosecond);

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
