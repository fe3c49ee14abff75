/*
 * Draws by copying a picture's clipped rectangle onto the window's canvas, then invalidates just
 * the area copied.
 */
#include "platform/Services.h"

#include "platform/Clip.h"

namespace plat {

void Window::draw(int dx, int dy, const Bitmap& src, Rect srcRect) {
    Bitmap& c = canvas();
    if (!clipCopy(dx, dy, srcRect, src.width(), src.height(), c.width(), c.height())) return;
    c.copyRect(dx, dy, src, srcRect);
    invalidate({dx, dy, srcRect.w, srcRect.h});
}

}  // namespace plat
