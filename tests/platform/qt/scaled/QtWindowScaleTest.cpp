#include <gtest/gtest.h>

#include <QApplication>
#include <QBackingStore>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>

#include "fixtures/BothPixelPaths.h"
#include "fixtures/Fakes.h"
#include "platform/qt/QtWindow.h"

// The window at a device pixel ratio of 2 (QT_SCALE_FACTOR, set by this program's main).
namespace {

plat::Color DeviceAt(const plat::Bitmap& b, int x, int y) {
    const std::uint8_t* p = b.scanLine(y) + std::size_t(x) * 3;
    return plat::Color(p[2]) | plat::Color(p[1]) << 8 | plat::Color(p[0]) << 16;
}

// Every device pixel a colour of its own.
plat::Bitmap DevicePattern(int w, int h, double scale, int seed) {
    plat::Bitmap b(w, h, scale);
    for (int y = 0; y < b.deviceHeight(); ++y)
        for (int x = 0; x < b.deviceWidth(); ++x) {
            const plat::Color c = plat::Color((x * 37 + y * 101 + seed) * 2654435761u) & 0xFFFFFF;
            std::uint8_t* p = b.scanLine(y) + std::size_t(x) * 3;
            p[0] = std::uint8_t(c >> 16);
            p[1] = std::uint8_t(c >> 8);
            p[2] = std::uint8_t(c);
        }
    return b;
}

class QtWindowAtTwice : public ::testing::Test {
protected:
    plat::fake::FakeMessageBox messages;
    plat::qt::FormLink link{messages};
    plat::Bitmap frame;
    std::unique_ptr<plat::qt::QtWindow> window;

    void SetUp() override {
        window = std::make_unique<plat::qt::QtWindow>(link);
        // The window's pictures are made at its ratio from now on.
        frame = DevicePattern(64, 48, plat::Bitmap::deviceScale(), 0);
        window->setClientSize(64, 48);
        window->onPaint = [this] { window->draw(0, 0, frame, {0, 0, 64, 48}); };
        link.start();
        window->show();
        QApplication::processEvents();
    }
    void TearDown() override { plat::Bitmap::setDeviceScale(1); }

    // What the window shows, in device pixels: its backing store's image (the offscreen
    // platform's grab gives only the window's size in units of it).
    QImage Shown() {
        QBackingStore* store = window->backingStore();
        store->beginPaint(QRegion());
        QImage shown;
        if (QPaintDevice* device = store->paintDevice(); device->devType() == QInternal::Image)
            shown = static_cast<QImage*>(device)->convertToFormat(QImage::Format_RGB32);
        store->endPaint();
        return shown;
    }

    static plat::Color At(const QImage& image, int x, int y) {
        const QRgb c = image.pixel(x, y);
        return plat::Color(qRed(c)) | plat::Color(qGreen(c)) << 8 | plat::Color(qBlue(c)) << 16;
    }
};

TEST_F(QtWindowAtTwice, TheWindowAndItsPicturesAreAtTwiceTheDevicePixels) {
    EXPECT_EQ(window->devicePixelRatioF(), 2.0);
    EXPECT_EQ(plat::Bitmap::deviceScale(), 2.0);
    EXPECT_EQ(frame.deviceWidth(), 128);
    const QImage shown = Shown();
    ASSERT_EQ(shown.size(), QSize(128, 96));
    // The system's paint: every device pixel of the form's picture, not its units doubled.
    for (int y = 0; y < 96; y += 7)
        for (int x = 0; x < 128; ++x) ASSERT_EQ(At(shown, x, y), DeviceAt(frame, x, y)) << x << "," << y;
}

TEST_F(QtWindowAtTwice, ADrawingShowsEachDevicePixelOfThePictureAtItsPlace) {
    OnBothPixelPaths([&] {
        const plat::Bitmap src = DevicePattern(10, 6, 2.0, 7);
        // Units (1, 1) to (5, 4) of src at (3, 2): device pixels 2..9 x 2..7 at 6..13 x 4..9.
        window->draw(3, 2, src, {1, 1, 4, 3});
        const QImage shown = Shown();
        for (int j = -1; j <= 6; ++j)
            for (int i = -1; i <= 8; ++i) {
                const bool inside = i >= 0 && i < 8 && j >= 0 && j < 6;
                ASSERT_EQ(At(shown, 6 + i, 4 + j), inside ? DeviceAt(src, 2 + i, 2 + j) : DeviceAt(frame, 6 + i, 4 + j))
                    << i << "," << j;
            }
        window->repaint();
    });
}

TEST_F(QtWindowAtTwice, APictureOfSinglePixelsLandsOnTwoByTwoBlocks) {
    const plat::Bitmap star = DevicePattern(3, 3, 1.0, 3);
    window->draw(20, 10, star, {0, 0, 3, 3});
    const QImage shown = Shown();
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(At(shown, 40 + x, 20 + y), DeviceAt(star, x / 2, y / 2)) << x << "," << y;
    EXPECT_EQ(At(shown, 46, 20), DeviceAt(frame, 46, 20));
}

TEST_F(QtWindowAtTwice, APressOnEitherDevicePixelOfAUnitIsAPressOnTheUnit) {
    std::vector<std::pair<int, int>> pressed;
    window->onMouseDown = [&](plat::MouseButton, plat::ShiftState, int x, int y) { pressed.emplace_back(x, y); };
    // Device pixels (20, 14) and (21, 15) are both unit (10, 7).
    for (const QPointF at : {QPointF(10.0, 7.0), QPointF(10.5, 7.5)}) {
        QMouseEvent press(QEvent::MouseButtonPress, at, window->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(window.get(), &press);
    }
    EXPECT_EQ(pressed, (std::vector<std::pair<int, int>>{{10, 7}, {10, 7}}));
}

}  // namespace
