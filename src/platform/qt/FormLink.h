#pragma once
#include <utility>

#include "platform/Guard.h"
#include "platform/Services.h"

class TQuorixFM;

namespace plat::qt {

// The one door from Qt's event handlers into the form: every call is guarded, and
// nothing gets through before the form is running or after it was destroyed.
class FormLink {
public:
    explicit FormLink(MessageBox& box) : box_(box) {}

    void attach(TQuorixFM& form) { form_ = &form; }
    TQuorixFM* form() const { return form_; }
    MessageBox& messages() { return box_; }

    // Events are delivered once start-up is over.
    void start() { running_ = true; }
    bool running() const { return running_ && !ended_ && form_; }
    bool ended() const { return ended_; }

    template <class F>
    void run(F&& handler) {
        if (running()) guarded(box_, std::forward<F>(handler));
    }
    template <class F>
    void runOnForm(F&& handler) {
        if (running()) guarded(box_, [&] { handler(*form_); });
    }

    // Runs the form's destruction handler, once.
    void end();

private:
    MessageBox& box_;
    TQuorixFM* form_ = nullptr;
    bool running_ = false;
    bool ended_ = false;
};

}  // namespace plat::qt
