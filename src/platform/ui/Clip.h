#pragma once
#include <algorithm>

#include "platform/ui/Geometry.h"

namespace plat {

// Clips a plain copy of srcRect to (dx, dy) against a source and a destination of the
// given sizes; dx, dy and srcRect are moved to the part that is actually copied.
inline bool clipCopy(int& dx, int& dy, Rect& r, int srcW, int srcH, int dstW, int dstH) {
    if (r.x < 0) { dx -= r.x; r.w += r.x; r.x = 0; }
    if (r.y < 0) { dy -= r.y; r.h += r.y; r.y = 0; }
    r.w = std::min(r.w, srcW - r.x);
    r.h = std::min(r.h, srcH - r.y);
    if (dx < 0) { r.x -= dx; r.w += dx; dx = 0; }
    if (dy < 0) { r.y -= dy; r.h += dy; dy = 0; }
    r.w = std::min(r.w, dstW - dx);
    r.h = std::min(r.h, dstH - dy);
    return r.w > 0 && r.h > 0;
}

}  // namespace plat
