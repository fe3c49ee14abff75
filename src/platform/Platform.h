#pragma once
#include <string>

#include "platform/Resources.h"
#include "platform/Services.h"

namespace plat {

class PicturePrefetch;

// The services a form is given; the desktop and the tests each supply their own.
struct Platform {
    Window& window;
    Screen& screen;
    Clock& clock;
    Random& random;
    SoundOutput& sound;
    MessageBox& messages;
    Browser& browser;
    Wallpaper& wallpaper;
    const ResourceTable& resources;
    std::string programPath;  // full path of the running program file
    PicturePrefetch* prefetched = nullptr;  // pictures decoded ahead, taken on first load
};

}  // namespace plat
