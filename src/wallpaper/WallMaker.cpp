#include "app/MainUnit.h"
#include "support/Finally.h"
#include "wallpaper/WallPicture.h"

// The frame picture and the cursor are put back also when the file cannot be written; the
// error then goes on to the message box.
void TQuorixFM::WallMakeClickClick() {
    FormPaint();
    TakeMascotOutOfFrame();
    PlaySoundIndex(SoundClick);
    const Finally putBack([this] { PutMascotBackInFrame(); });
    MakeWallpaper();
}

// The desktop takes the picture beside the window, which goes on meanwhile under the busy
// cursor; when the desktop refuses it or does not answer in time, one message says so.
void TQuorixFM::MakeWallpaper() {
    SetCursorShape(CursorBusy);
    const std::string path = Locations.wallpaperFolder + WallFileName;
    try {
        const plat::Bitmap picture = ComposeWallpaper(BackBuffer, p_.screen.width(), p_.screen.height(), p_.random);
        SaveWallpaper(picture, Locations.wallpaperForWriting(), WallFileName);
    } catch (...) {
        SetPenCursor();
        throw;
    }
    p_.wallpaper.setWallpaper(path, [this, path](bool set) {
        SetPenCursor();
        if (set) AnnounceChange("壁紙を作成しました");
        else p_.messages.show("壁紙を設定できませんでした。\n" + path);
    });
}
