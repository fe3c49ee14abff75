#pragma once
#include <functional>
#include <utility>

#include "platform/ui/Guard.h"
#include "platform/Services.h"

namespace plat::qt {

// The one door from Qt's event handlers into the program: every call is guarded, and
// nothing gets through before start-up is over or after the last handler ran.
class FormLink {
public:
    explicit FormLink(MessageBox& box) : box_(box) {}

    MessageBox& messages() { return box_; }

    void start() { running_ = true; }
    bool running() const { return running_ && !ended_; }

    template <class F>
    void run(F&& handler) {
        if (!running()) return;
        ++depth_;
        guarded(box_, std::forward<F>(handler));
        if (--depth_ == 0 && afterRun && running()) afterRun();
    }
    // Once the outermost handler is over: what it changed can be looked at.
    std::function<void()> afterRun;
    // Runs the last handler, once.
    template <class F>
    void end(F&& handler) {
        if (ended_) return;
        ended_ = true;
        guarded(box_, std::forward<F>(handler));
    }

private:
    MessageBox& box_;
    bool running_ = false;
    bool ended_ = false;
    int depth_ = 0;
};

}  // namespace plat::qt
