/*
 * Follows the caret of a MemoPeer in a real Qt window through resting and blinking. The
 * application's cursorFlashTime tells the state: 0 at rest, the desktop's value while blinking.
 * The caret itself is found by counting dark pixels in a grab of the empty white memo.
 */
#include <gtest/gtest.h>

#include <chrono>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>

#include "Settle.h"
#include "support/Fakes.h"
#include "platform/qt/Peers.h"
#include "platform/qt/QtWindow.h"

namespace {

// Dark pixels of the memo as it paints now: its caret, the memo being white and empty.
int CaretInk(plat::qt::MemoPeer& peer) {
    const QImage shown = peer.grab().toImage();
    int ink = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) ink += qGray(shown.pixel(x, y)) < 128;
    return ink;
}

}  // namespace

TEST(MemoPeer, TheCaretRestsShownAfterItsBlinkTimeAndBlinksAgainAtEveryKeyOrClick) {
    plat::fake::FakeMessageBox messages;
    plat::qt::FormLink link{messages};
    plat::qt::QtWindow window(link);
    window.setClientSize(120, 40);
    plat::Memo memo;
    memo.setColor(0xFFFFFF);
    memo.setBounds(10, 10, 100, 20);
    plat::qt::MemoPeer peer(memo, window, link);
    // Short, so that each round reaches the rest quickly.
    peer.setBlinkTime(80);
    link.start();
    window.show();
    window.activateWindow();
    peer.setFocus();
    ASSERT_TRUE(Settle([&] { return peer.hasFocus(); }));
    // Kept for comparing later. It must not be 0 already, or the wait for the rest would prove
    // nothing.
    const int desktop = QApplication::cursorFlashTime();
    ASSERT_GT(desktop, 0);

    for (int round = 0; round < 6; ++round) {
        ASSERT_TRUE(Settle([] { return QApplication::cursorFlashTime() == 0; })) << "round " << round;
        // Resting, the caret is still shown after longer than a blink of the desktop's.
        const auto later = std::chrono::steady_clock::now() + std::chrono::milliseconds(desktop / 2 + 100);
        // Used as a plain wait with the event loop running, so its result is dropped. A desktop
        // value of 1000 ms waits 600 ms, longer than one shown or hidden half.
        Settle([&] { return std::chrono::steady_clock::now() > later; });
        EXPECT_GT(CaretInk(peer), 0) << "round " << round;
        if (round % 2 == 0) {
            // Shift types no text, so the memo stays empty and its dark pixels are still the caret
            // alone.
            QKeyEvent shift(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
            QApplication::sendEvent(&peer, &shift);
        } else {
            QMouseEvent click(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                              Qt::NoModifier);
            // Mouse events of a scroll area arrive at its viewport, key events at the widget
            // itself.
            QApplication::sendEvent(peer.viewport(), &click);
        }
        // sendEvent returns after the event is handled, so the blinking must be back without any
        // wait.
        EXPECT_EQ(QApplication::cursorFlashTime(), desktop) << "round " << round;
    }
}
