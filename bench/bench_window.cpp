// The window's side of a step: drawing onto it and its paint, on Qt's offscreen platform.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "BenchForm.h"
#include "platform/ui/Cpu.h"
#include "fixtures/Fakes.h"
#include "platform/qt/QtWindow.h"

namespace {

class WindowBench {
public:
    WindowBench() : link(messages), window(link), frame(737, 584) {
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x) frame.setPixel(x, y, plat::Color(x * 7 + y * 13));
        window.setClientSize(737, 584);
        window.onPaint = [this] { window.draw(0, 0, frame, {0, 0, 737, 584}); };
        link.start();
        window.show();
        QApplication::processEvents();
    }
    // Drawn onto the window, and whatever paint that asks for done, as the event loop would.
    void drawAndPaint(plat::Rect r) {
        window.draw(r.x, r.y, frame, r);
        QApplication::processEvents();
    }

    plat::fake::FakeMessageBox messages;
    plat::qt::FormLink link;
    plat::qt::QtWindow window;
    plat::Bitmap frame;
};

void BM_PaintLightArea(benchmark::State& state) {
    WindowBench b;
    for (auto _ : state) b.drawAndPaint({160, 252, 87, 87});
}
BENCHMARK(BM_PaintLightArea)->Unit(benchmark::kMicrosecond);

// With the byte shuffle converting the rows (argument 1) and with its plain twin (0).
void BM_PaintCardArea(benchmark::State& state) {
    plat::allowByteShuffle(state.range(0) != 0);
    WindowBench b;
    for (auto _ : state) b.drawAndPaint({32, 44, 348, 508});
    plat::allowByteShuffle(true);
}
BENCHMARK(BM_PaintCardArea)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// The system asks for the whole window: the form paints it again.
void BM_PaintExpose(benchmark::State& state) {
    WindowBench b;
    for (auto _ : state) b.window.repaint();
}
BENCHMARK(BM_PaintExpose)->Unit(benchmark::kMicrosecond);

// A whole flip with the form on the real window: its steps as the user waits for them,
// until every drawing is painted into the backing store.
void BM_FlipStepsOnWindow(benchmark::State& state) {
    plat::fake::FakeMessageBox messages;
    plat::qt::FormLink link(messages);
    plat::qt::QtWindow window(link);
    BenchForm b(&window);
    link.start();
    window.show();
    QApplication::processEvents();
    RunFlips(state, b, [] { QApplication::processEvents(); });
}
BENCHMARK(BM_FlipStepsOnWindow)->Unit(benchmark::kMillisecond);

}  // namespace

// Qt's application lives on the stack, so that it goes before Qt's own globals do.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
