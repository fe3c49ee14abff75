/*
 * Reports the monitors' rectangles and keeps the application's cursor. Images are stored by slot,
 * and the current slot is remembered even while it has no image, so setCursor and installCursor
 * may come in either order. Qt stacks override cursors; a flag records whether this object has its
 * one entry there, to be changed or popped later.
 */
#include "platform/qt/QtScreen.h"

#include <QBitmap>
#include <QGuiApplication>
#include <QScreen>

namespace plat::qt {

namespace {

Rect rectOf(const QScreen* s) {
    const QRect g = s->geometry();
    return {g.x(), g.y(), g.width(), g.height()};
}

}  // namespace

Rect QtScreen::primary() const {
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? rectOf(s) : Rect{};
}

std::vector<Rect> QtScreen::monitors() const {
    std::vector<Rect> rects;
    for (const QScreen* s : QGuiApplication::screens()) rects.push_back(rectOf(s));
    return rects;
}

void cursorMasks(const CursorImage& c, QImage& bitmap, QImage& mask) {
    bitmap = QImage(c.width, c.height, QImage::Format_Mono);
    mask = QImage(c.width, c.height, QImage::Format_Mono);
    // Zero in both images is a transparent pixel, so the loop below only has to set bits.
    for (QImage* img : {&bitmap, &mask}) {
        img->setColor(0, qRgb(255, 255, 255));
        img->setColor(1, qRgb(0, 0, 0));
        img->fill(0);
    }
    // Straight into the rows, the first pixel in the highest bit: a setPixel call for each
    // pixel took a tenth of a millisecond a cursor at start-up.
    for (int y = 0; y < c.height; ++y) {
        uchar* const maskRow = mask.scanLine(y);
        uchar* const bitmapRow = bitmap.scanLine(y);
        for (int x = 0; x < c.width; ++x) {
            const std::size_t i = std::size_t(y) * c.width + x;
            const bool a = c.andMask[i], xr = c.xorMask[i];
            // Only AND 1 with XOR 0 leaves the screen showing through.
            const bool opaque = !(a && !xr);
            const bool black = a == xr;  // AND 0 XOR 0 is black; inverting shows black too
            // For x = 10 this is 0x20, in byte 1 of the row.
            const uchar bit = uchar(0x80u >> (x & 7));
            if (opaque) maskRow[x >> 3] |= bit;
            if (opaque && black) bitmapRow[x >> 3] |= bit;
        }
    }
}

void QtScreen::installCursor(int slot, const CursorImage& cursor) {
    // cursorMasks indexes both masks without a check, so a short one is turned away here and the
    // slot keeps its earlier cursor.
    if (cursor.width <= 0 || cursor.height <= 0 ||
        cursor.andMask.size() < std::size_t(cursor.width) * cursor.height ||
        cursor.xorMask.size() < std::size_t(cursor.width) * cursor.height)
        return;
    QImage bitmap, mask;
    cursorMasks(cursor, bitmap, mask);
    cursors_[slot] = QCursor(QBitmap::fromImage(bitmap), QBitmap::fromImage(mask), cursor.hotX, cursor.hotY);
    if (slot == current_) setCursor(slot);
}

void QtScreen::setCursor(int slot) {
    current_ = slot;
    const auto it = cursors_.find(slot);
    // The application's cursor, over the memo and the labels too.
    if (it == cursors_.end()) {
        if (overriding_) QGuiApplication::restoreOverrideCursor();
        overriding_ = false;
    } else if (overriding_) {
        // Another setOverrideCursor would push a second entry, and the single restore would then
        // uncover the older cursor.
        QGuiApplication::changeOverrideCursor(it->second);
    } else {
        QGuiApplication::setOverrideCursor(it->second);
        overriding_ = true;
    }
}

QtScreen::~QtScreen() {
    // The override belongs to the application and would outlast this object; once the application
    // is gone there is nothing to restore.
    if (overriding_ && QGuiApplication::instance()) QGuiApplication::restoreOverrideCursor();
}

}  // namespace plat::qt
