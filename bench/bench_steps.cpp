// The step work that the user sees, on the fake platform (the window's own paint is in
// bench_window.cpp).
#include <benchmark/benchmark.h>

#include "BenchForm.h"
#include "platform/formats/ShiftJis.h"
#include "platform/ui/Cpu.h"

namespace {

void BM_FlipSteps(benchmark::State& state) {
    BenchForm b;
    RunFlips(state, b);
}
BENCHMARK(BM_FlipSteps)->Unit(benchmark::kMillisecond);

// One step of the flip, by its value (2005 includes the new face's decode: here nothing was read ahead).
void BM_FlipStep(benchmark::State& state) {
    BenchForm b;
    const int value = int(state.range(0));
    for (auto _ : state) {
        b.form->AnimStep = value;
        b.step();
    }
    b.form->AnimStep = 0;
}
BENCHMARK(BM_FlipStep)->Arg(1000)->Arg(1003)->Arg(2000)->Arg(2004)->Arg(2005)->Arg(4005)->Unit(benchmark::kMicrosecond);

// Step 2005 as a card change meets it: the new face was read ahead when the change began.
void BM_FaceShownReadAhead(benchmark::State& state) {
    BenchForm b;
    for (auto _ : state) {
        state.PauseTiming();
        b.form->CurrentCard = 1 + b.form->CurrentCard % CardCount;
        b.form->ReadShownCardAhead();
        b.form->AnimStep = StepBackShown;
        GiveReadAheadTime();
        state.ResumeTiming();
        b.step();
    }
    b.form->AnimStep = 0;
}
BENCHMARK(BM_FaceShownReadAhead)->Unit(benchmark::kMicrosecond);

// An idle step: the mascot and a light frame.
void BM_IdleStep(benchmark::State& state) {
    BenchForm b;
    for (auto _ : state) b.step();
}
BENCHMARK(BM_IdleStep)->Unit(benchmark::kMicrosecond);

// An idle step with the keyboard on a control, its mark judged at every step: the star, over its
// sparks that change at every step; ランダム, over a picture that stays.
void BM_IdleStepKeyboardOn(benchmark::State& state) {
    BenchForm b;
    const std::string name = plat::utf8ToSjis(state.range(0) ? "ランダム" : "星");
    const auto on = [&b, &name] {
        for (const plat::DrawnControl& c : b.form->DescribeControls())
            if (c.focused) return c.name == name;
        return false;
    };
    for (int i = 0; i < 40 && !on(); ++i) b.form->FormNavigationKey(plat::VK_TAB, 0);
    if (!on()) state.SkipWithError("the keyboard never reached the control");
    for (auto _ : state) b.step();
}
BENCHMARK(BM_IdleStepKeyboardOn)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_LightFrame(benchmark::State& state) {
    BenchForm b;
    for (auto _ : state) b.form->DrawLightFrame();
}
BENCHMARK(BM_LightFrame)->Unit(benchmark::kMicrosecond);

// The card drawn into the frame at each width of the flip.
void BM_DrawCardScaled(benchmark::State& state) {
    BenchForm b;
    for (auto _ : state) b.form->DrawCardScaled(BackSlot, int(state.range(0)), true);
}
BENCHMARK(BM_DrawCardScaled)->Arg(100)->Arg(90)->Arg(78)->Arg(60)->Arg(35)->Arg(0)->Unit(benchmark::kMicrosecond);

// The stretch alone: a 340-wide card into the frame at each width of the flip, with the byte
// shuffle (second argument 1) and with its plain twin (0).
void BM_StretchFlipWidth(benchmark::State& state) {
    plat::allowByteShuffle(state.range(1) != 0);
    plat::Bitmap card, frame(737, 584);
    plat::decodeJpeg(plat::ResourceTable::builtIn().open("JPG", "C999"), card);
    const int w = int(state.range(0));
    for (auto _ : state) {
        frame.stretchRect({206 - w / 2, 48, w, card.height()}, card, {0, 0, card.width(), card.height()});
        benchmark::DoNotOptimize(frame.scanLine(48));
    }
    plat::allowByteShuffle(true);
}
BENCHMARK(BM_StretchFlipWidth)->ArgsProduct({{340, 306, 264, 204, 118, 4}, {1, 0}})->Unit(benchmark::kMicrosecond);

}  // namespace

// The window's outline from its mask picture, built at every start.
void BM_WindowRegion(benchmark::State& state) {
    plat::Bitmap mask;
    plat::readBmp(plat::ResourceTable::builtIn().open("BMP", "BaseMsk"), mask);
    for (auto _ : state) benchmark::DoNotOptimize(MakeWindowRegion(mask, 0).Handle().size());
}
BENCHMARK(BM_WindowRegion)->Unit(benchmark::kMicrosecond);
