#pragma once
#include <string>

#include "app/Layout.h"
#include "platform/formats/WholeFile.h"
#include "platform/ui/Bitmap.h"
#include "platform/Services.h"

// The desktop wallpaper made from the card panel: a starry sky of the screen's size with the
// panel of the window picture, corners cut off, in the middle.

inline constexpr int WallPanelTop = NamiY - WallMargin;  // the panel's top row in BackBuffer

// Where the panel's top-left corner lands on a screen of the given size.
int WallOffsetX(int screenW);
int WallOffsetY(int screenH);

plat::Bitmap ComposeWallpaper(const plat::Bitmap& backBuffer, int screenW, int screenH, plat::Random& random);

// Writes the picture as a 24-bit BMP file, replacing an older one whole; throws
// std::runtime_error with the reason when it cannot.
void SaveWallpaper(const plat::Bitmap& picture, const plat::FileFolder& folder, const std::string& name);
