#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/MainUnit.h"
#include "platform/PicturePrefetch.h"
#include "platform/fake/Fakes.h"

// A started form on the fake platform (or on a window given), in a program folder of its own.
class BenchForm {
public:
    explicit BenchForm(plat::Window* window = nullptr) {
        std::string pattern = (std::filesystem::temp_directory_path() / "velmoracle-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
        dir_ = pattern;
        plat::Platform p = fakes.platform(plat::ResourceTable::builtIn(), (dir_ / "velmoracle").string());
        platform_ = std::make_unique<plat::Platform>(plat::Platform{window ? *window : p.window, p.screen, p.clock, p.random,
                                                                    p.sound, p.messages, p.browser, p.wallpaper, p.resources,
                                                                    p.programPath, &readAhead_});
        form = std::make_unique<TQuorixFM>(*platform_);
        form->FormCreate();
        form->MarkCardSeen(0, true);
        form->CountSeenCards();
        step();
    }
    ~BenchForm() {
        form.reset();
        std::filesystem::remove_all(dir_);
    }

    // One timer event that runs a step.
    void step() {
        fakes.clock.tick += StepPeriod;
        form->Timer1.fire();
        fakes.window.invalidated.clear();
        fakes.sound.played.clear();
        fakes.sound.events.clear();
    }

    plat::fake::FakePlatform fakes;
    std::unique_ptr<TQuorixFM> form;

private:
    std::filesystem::path dir_;
    plat::PicturePrefetch readAhead_{plat::ResourceTable::builtIn(), {}};  // as the program reads a new face ahead
    std::unique_ptr<plat::Platform> platform_;
};

// In the program a new face has half a second of steps to be read ahead in; here it gets a few
// milliseconds, waited out busy: a sleep would let the processor cool and time its waking.
inline void GiveReadAheadTime() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(3);
    while (std::chrono::steady_clock::now() < until) {
    }
}

// A whole flip, from the press to the new face at full width; reports the mean and the worst step.
// settle runs after each step: what the window still has to do for it.
inline void RunFlips(benchmark::State& state, BenchForm& b, const std::function<void()>& settle = [] {}) {
    double worst = 0, total = 0;
    long steps = 0;
    for (auto _ : state) {
        b.form->CurrentCard = 1 + int(steps % CardCount);
        b.form->AnimStep = 1000;
        while (b.form->AnimStep != 0) {
            const bool readsAhead = b.form->AnimStep == StepFlip;
            const auto t0 = std::chrono::steady_clock::now();
            b.step();
            settle();
            const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
            worst = std::max(worst, us);
            total += us;
            ++steps;
            if (readsAhead) {
                state.PauseTiming();
                GiveReadAheadTime();
                state.ResumeTiming();
            }
        }
    }
    state.counters["mean_step_us"] = total / double(steps);
    state.counters["worst_step_us"] = worst;
}
