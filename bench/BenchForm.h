#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/MainUnit.h"
#include "platform/PicturePrefetch.h"
#include "fixtures/Fakes.h"

// A started form on the fake platform (or on a window given), in a program folder of its own.
class BenchForm {
public:
    explicit BenchForm(plat::Window* window = nullptr) {
        std::string pattern = (std::filesystem::temp_directory_path() / "velmoracle-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
        dir_ = pattern;
        platform_ = std::make_unique<plat::Platform>(fakes.platform(
            plat::ResourceTable::builtIn(), (dir_ / "velmoracle").string(), {.window = window, .prefetched = &readAhead_}));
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

// Processor time of the calling thread: a step's own work, without the time it was preempted.
inline double ThreadMicroseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

// A whole flip, from the press to the new face at full width; reports the mean and the worst step,
// the worst also in the processor time of the step's thread (this machine may preempt a step for
// longer than it takes), and the 99.9th percentile.
// settle runs after each step: what the window still has to do for it.
inline void RunFlips(benchmark::State& state, BenchForm& b, const std::function<void()>& settle = [] {}) {
    double worstOnCpu = 0;
    std::vector<double> times;
    for (auto _ : state) {
        b.form->CurrentCard = 1 + int(times.size() % CardCount);
        b.form->AnimStep = 1000;
        while (b.form->AnimStep != 0) {
            const bool readsAhead = b.form->AnimStep == StepFlip;
            const double cpu0 = ThreadMicroseconds();
            const auto t0 = std::chrono::steady_clock::now();
            b.step();
            settle();
            const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
            worstOnCpu = std::max(worstOnCpu, ThreadMicroseconds() - cpu0);
            times.push_back(us);
            if (readsAhead) {
                state.PauseTiming();
                GiveReadAheadTime();
                state.ResumeTiming();
            }
        }
    }
    state.counters["mean_step_us"] = std::accumulate(times.begin(), times.end(), 0.0) / double(times.size());
    state.counters["worst_step_us"] = *std::max_element(times.begin(), times.end());
    const auto p999 = times.begin() + std::ptrdiff_t(double(times.size() - 1) * 0.999);
    std::nth_element(times.begin(), p999, times.end());
    state.counters["worst_step_cpu_us"] = worstOnCpu;
    state.counters["p999_step_us"] = *p999;
}
