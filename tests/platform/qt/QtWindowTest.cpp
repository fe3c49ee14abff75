#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include "fixtures/Fakes.h"
#include "platform/qt/QtWindow.h"
#include "fixtures/BothPixelPaths.h"

namespace {

// No two pixels of a picture used here share a colour, so a copy that is off by one column or row
// cannot pass. The keys differ within 64 by 48, and multiplying by an odd number keeps them apart
// in the low 24 bits.
plat::Bitmap Pattern(int w, int h, int seed) {
    plat::Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.setPixel(x, y, plat::Color((x * 37 + y * 101 + seed) * 2654435761u) & 0xFFFFFF);
    return b;
}

// A shown window whose system paints show `frame`, as the form's paint handler does.
class QtWindowTest : public ::testing::Test {
protected:
    plat::fake::FakeMessageBox messages;
    plat::qt::FormLink link{messages};
    plat::Bitmap frame = Pattern(64, 48, 0);
    std::unique_ptr<plat::qt::QtWindow> window;

    void SetUp() override {
        window = std::make_unique<plat::qt::QtWindow>(link);
        window->setClientSize(64, 48);
        // The handler reads the member at each paint, so a test that assigns a new frame changes
        // what the next paint shows.
        window->onPaint = [this] { window->draw(0, 0, frame, {0, 0, 64, 48}); };
        link.start();
        window->show();
        // Lets the first paint happen, so that the background is in place before a test draws over
        // it.
        QApplication::processEvents();
    }

    // What the window shows: its backing store.
    QImage Shown() { return window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32); }

    static plat::Color At(const QImage& image, int x, int y) {
        // plat::Color has red in its lowest byte, QRgb has blue there: red 0x12, green 0x34, blue
        // 0x56 gives 0x563412.
        const QRgb c = image.pixel(x, y);
        return plat::Color(qRed(c)) | plat::Color(qGreen(c)) << 8 | plat::Color(qBlue(c)) << 16;
    }

    struct Probe {
        int x, y;
        plat::Color expected;
    };
    void ExpectShown(std::initializer_list<Probe> probes) {
        const QImage shown = Shown();
        for (const Probe& p : probes) EXPECT_EQ(At(shown, p.x, p.y), p.expected) << "at " << p.x << "," << p.y;
    }
};

TEST_F(QtWindowTest, ADrawingShowsItsPixelsExactlyWhateverItsWidthAndPlace) {
    OnBothPixelPaths([&] {
        const plat::Bitmap src = Pattern(40, 8, 7);
        for (int width = 1; width <= 34; ++width) {
            // Every other drawing ends at the picture's last byte.
            const bool atEnd = width % 2 == 0;
            // At width 34 this gives dx 4, dy 15, sx 6 and sy 5, so the last pixel read is (39,
            // 7), the picture's last. No combination reaches past the window's edges, so clipping
            // plays no part.
            const int dx = width % 5, dy = 2 + width % 21, sx = atEnd ? 40 - width : width % 3, sy = atEnd ? 5 : 1;
            window->draw(dx, dy, src, {sx, sy, width, 3});
            const QImage shown = Shown();
            for (int y = 0; y < 3; ++y)
                for (int x = -1; x <= width; ++x) {
                    // One column on either side is checked too and must still show the background.
                    const bool inside = x >= 0 && x < width;
                    // With dx 0 there is no column to the left of the drawing.
                    if (dx + x < 0) continue;
                    ASSERT_EQ(At(shown, dx + x, dy + y), inside ? src.pixel(sx + x, sy + y) : frame.pixel(dx + x, dy + y))
                        << "width " << width << " at " << x << "," << y;
                }
            window->repaint();  // the system's paint: the form's picture everywhere again
        }
    });
}

TEST_F(QtWindowTest, ADrawingIsClippedToTheWindow) {
    OnBothPixelPaths([&] {
        const plat::Bitmap src = Pattern(20, 20, 3);
        window->draw(54, -5, src, {0, 0, 20, 20});
        ExpectShown({{54, 0, src.pixel(0, 5)}, {63, 14, src.pixel(9, 19)},
                     {63, 15, frame.pixel(63, 15)}, {53, 0, frame.pixel(53, 0)}});
    });
}

TEST_F(QtWindowTest, ASystemPaintShowsTheFormsPictureOnlyWhereTheSystemAsked) {
    const plat::Bitmap src = Pattern(30, 30, 5);
    window->draw(0, 0, src, {0, 0, 30, 30});
    frame = Pattern(64, 48, 9);
    window->repaint(10, 10, 5, 5);
    ExpectShown({{10, 10, frame.pixel(10, 10)}, {14, 14, frame.pixel(14, 14)},
                 {9, 10, src.pixel(9, 10)}, {15, 14, src.pixel(15, 14)}});
}

// A picture taken of part of the window, into an image of the screen's format (painted straight
// into it) and of another (painted through Qt's own drawing).
TEST_F(QtWindowTest, APictureTakenOfTheWindowShowsWhatTheFormPaints) {
    const plat::Bitmap star = Pattern(30, 20, 11);
    window->onPaint = [&] {
        window->draw(0, 0, frame, {0, 0, 64, 48});
        window->draw(10, 12, star, {2, 3, 20, 10});
    };
    for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_RGB888}) {
        QImage taken(40, 30, format);
        // The region's corner becomes the image's origin, so window pixel (x, y) is found at (x -
        // 3, y - 5).
        window->render(&taken, QPoint(), QRegion(3, 5, 40, 30));
        taken = taken.convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(At(taken, 0, 0), frame.pixel(3, 5)) << format;
        EXPECT_EQ(At(taken, 39, 29), frame.pixel(42, 34)) << format;
        // The star's corner at window (10, 12) is image (7, 7). Its last pixel, window (29, 21),
        // is image (26, 16), and one column further the frame shows again.
        EXPECT_EQ(At(taken, 7, 7), star.pixel(2, 3)) << format;
        EXPECT_EQ(At(taken, 26, 16), star.pixel(21, 12)) << format;
        EXPECT_EQ(At(taken, 27, 16), frame.pixel(30, 21)) << format;
    }
}

}  // namespace

namespace {

// A see-through window, as where a compositor runs, keeps its pixels outside the outline
// transparent because no drawing or paint writes there. (The offscreen backing store has no
// alpha; untouched pixels are what shows that nothing was written.)
TEST(QtWindowSeeThroughTest, DrawingsAndPaintsLeaveThePixelsOutsideTheOutlineAlone) {
    plat::fake::FakeMessageBox messages;
    plat::qt::FormLink link{messages};
    plat::Bitmap frame = Pattern(64, 48, 4);
    plat::qt::QtWindow window(link, true);
    ASSERT_TRUE(window.seeThrough());
    window.setClientSize(64, 48);
    window.onPaint = [&] { window.draw(0, 0, frame, {0, 0, 64, 48}); };
    // Cut out: a notch at the top (x 20 to 39) and a hole below it (x 20 to 43, y 10 to 29).
    window.setRegion({{0, 0, 20, 10}, {40, 0, 24, 10}, {0, 10, 20, 20}, {44, 10, 20, 20}, {0, 30, 64, 18}});
    link.start();
    window.show();
    QApplication::processEvents();
    const auto shown = [&] { return window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32); };
    const auto cutOut = [](int x, int y) { return x >= 20 && ((y < 10 && x < 40) || (y >= 10 && y < 30 && x < 44)); };
    const auto at = [](const QImage& image, int x, int y) {
        const QRgb c = image.pixel(x, y);
        return plat::Color(qRed(c)) | plat::Color(qGreen(c)) << 8 | plat::Color(qBlue(c)) << 16;
    };
    const QImage before = shown();
    const plat::Bitmap star = Pattern(30, 30, 8);
    const auto check = [&](const char* after, bool starShown) {
        const QImage image = shown();
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) {
                const bool onStar = starShown && x >= 15 && x < 45 && y >= 5 && y < 35;
                const plat::Color expected = cutOut(x, y) ? at(before, x, y) : onStar ? star.pixel(x - 15, y - 5) : frame.pixel(x, y);
                ASSERT_EQ(at(image, x, y), expected) << after << " at " << x << "," << y;
            }
    };
    OnBothPixelPaths([&] {
        window.draw(15, 5, star, {0, 0, 30, 30});  // across the notch and the hole
        check("a drawing", true);
        frame = Pattern(64, 48, 9);
        window.repaint();
        check("a system paint", false);
    });
}

}  // namespace
