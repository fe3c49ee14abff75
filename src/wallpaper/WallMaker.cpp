#include "app/MainUnit.h"
#include "support/Finally.h"
#include "wallpaper/WallPicture.h"

namespace {
constexpr const char* WallFileName = "Wall2006.bmp";
}  // namespace

// The frame picture and the cursor are put back also when the file cannot be written; the
// error then goes on to the message box.
void TQuorixFM::WallMakeClickClick() {
    FormPaint();
    TakeMascotOutOfFrame();
    PlaySoundIndex(SoundClick);
    const Finally putBack([this] { PutMascotBackInFrame(); });
    MakeWallpaper();
}

void TQuorixFM::MakeWallpaper() {
    SetCursorShape(CursorBusy);
    const Finally pen([this] { SetPenCursor(); });
    const plat::Bitmap picture = ComposeWallpaper(BackBuffer, p_.screen.width(), p_.screen.height(), p_.random);
    plat::ensureFolder(Locations.wallpaperFolder);
    const std::string path = Locations.wallpaperFolder + WallFileName;
    SaveWallpaper(picture, path);
    p_.wallpaper.setWallpaper(path);
}
