#pragma once
#include <exception>
#include <new>
#include <string>
#include <utility>

#include "platform/Services.h"

namespace plat {

// What the user is told of an exception: its own message, which the program writes for them,
// but never the library's bare name of a failed allocation.
inline constexpr const char* OutOfMemoryMessage =
    "メモリが足りないため、この操作を続けられませんでした。\n"
    "ほかのプログラムを閉じてから、もう一度お試しください。";

inline std::string messageOf(const std::exception& e) {
    return dynamic_cast<const std::bad_alloc*>(&e) ? OutOfMemoryMessage : e.what();
}

// Every event enters the program through here: an escaping exception is shown in a
// message box and ends only that handler.
template <class F>
void guarded(MessageBox& box, F&& handler) {
    try {
        std::forward<F>(handler)();
    } catch (const std::exception& e) {
        box.show(messageOf(e));
    } catch (...) {
        box.show("思いがけないエラーのため、この操作を続けられませんでした。");
    }
}

}  // namespace plat
