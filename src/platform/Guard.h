#pragma once
#include <exception>
#include <utility>

#include "platform/Services.h"

namespace plat {

// Every event enters the program through here: an escaping exception is shown in a
// message box and ends only that handler.
template <class F>
void guarded(MessageBox& box, F&& handler) {
    try {
        std::forward<F>(handler)();
    } catch (const std::exception& e) {
        box.show(e.what());
    } catch (...) {
        box.show("Unknown error");
    }
}

}  // namespace plat
