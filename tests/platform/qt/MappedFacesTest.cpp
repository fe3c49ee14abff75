#include <gtest/gtest.h>

#include <thread>

#include <QImage>
#include <QLabel>
#include <QPainter>

#include "Settle.h"
#include "platform/qt/MappedFaces.h"
#include "fixtures/PageMap.h"

namespace {

// Two texts with no character in common, so that the second needs glyphs the first never read.
const QString kFirst = QStringLiteral("ようこそ、星と薔薇の占い館へ。");
const QString kSecond = QStringLiteral("未見のカードです☆ABC123");

QFont Gothic() {
    QFont font(QStringLiteral("IPAGothic"));
    font.setPixelSize(12);
    return font;
}

QImage Drawn(const QString& text) {
    QImage image(260, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(Gothic());
    painter.drawText(image.rect(), Qt::AlignLeft | Qt::AlignVCenter, text);
    return image;
}

std::size_t MappedOf(const plat::qt::MappedFaces& faces) {
    std::size_t n = 0;
    for (const auto face : faces.faces()) n += mappedPages(face);
    return n;
}

}  // namespace

// Only one test maps the face: the toolkit keeps a face it was given until the process ends.
TEST(MappedFaces, TextDrawsAsFromTheDesktopsFaceAndItsPagesGoBackAfterEveryPaint) {
    // Drawn on a thread of its own, the desktop's face stays out of this thread's font cache.
    QImage first, second;
    std::thread([&] {
        first = Drawn(kFirst);
        second = Drawn(kSecond);
    }).join();

    plat::qt::MappedFaces faces({"IPAGothic"});
    faces.wait();
    ASSERT_EQ(faces.faces().size(), 1u) << "the setup installs IPA Gothic";
    QLabel label;
    label.setFont(Gothic());
    label.resize(260, 20);
    faces.watch(label);
    for (int round = 0; round < 3; ++round) {
        for (const auto& [text, before] : {std::pair{kFirst, first}, std::pair{kSecond, second}}) {
            // From the second round on every glyph is in the toolkit's cache.
            ASSERT_EQ(Drawn(text), before) << round;
            if (round == 0) {
                EXPECT_GT(MappedOf(faces), 0u) << "new glyphs are read from the program's own mapping";
            }
            label.setText(text);
            label.grab();
            ASSERT_TRUE(Settle([&] { return MappedOf(faces) == 0; })) << "round " << round;
        }
    }
}

TEST(MappedFaces, AFamilyTheDesktopLacksIsLeftToTheToolkit) {
    plat::qt::MappedFaces faces({"No Such Family Anywhere"});
    faces.wait();
    EXPECT_TRUE(faces.faces().empty());
}
