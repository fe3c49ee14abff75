#pragma once
#include <thread>

namespace plat::qt {

// Fontconfig reads its configuration and font caches on first use, which the window's first
// label would wait for. Started before the toolkit, it reads them meanwhile on a thread.
class FontConfigWarmUp {
public:
    FontConfigWarmUp();
    ~FontConfigWarmUp() { wait(); }
    FontConfigWarmUp(const FontConfigWarmUp&) = delete;
    FontConfigWarmUp& operator=(const FontConfigWarmUp&) = delete;

    // Before the first font is asked for.
    void wait();

private:
    std::thread reading_;
};

}  // namespace plat::qt
