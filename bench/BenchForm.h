#pragma once
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/MainUnit.h"
#include "platform/fake/Fakes.h"

// A started form on the fake platform, in a program folder of its own.
class BenchForm {
public:
    BenchForm() {
        std::string pattern = (std::filesystem::temp_directory_path() / "velmoracle-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
        dir_ = pattern;
        platform_ = std::make_unique<plat::Platform>(fakes.platform(plat::ResourceTable::builtIn(), (dir_ / "velmoracle").string()));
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
    std::unique_ptr<plat::Platform> platform_;
};
