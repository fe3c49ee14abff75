/*
 * Sends Qt key, input method, drop and mouse events to a MemoPeer on a QtWindow and compares what
 * the widget shows with what the plat::Memo behind it holds. The first test builds its own window
 * and judges the caret by painted pixels. The others share a fixture that counts bells and
 * presses, and whose helpers feed text in by four routes, so one table of cases runs through all
 * of them. Each setup ends by waiting for the focus, because typed keys go to whichever widget has
 * it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include "Settle.h"
#include "fixtures/Fakes.h"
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
    peer.setBlinkTime(80);
    link.start();
    window.show();
    window.activateWindow();
    peer.setFocus();
    ASSERT_TRUE(Settle([&] { return peer.hasFocus(); }));
    // The flash time belongs to the whole application, and the resting caret sets it to 0. It is
    // read before the first rest, since the last check of each round compares against it.
    const int desktop = QApplication::cursorFlashTime();
    ASSERT_GT(desktop, 0);

    for (int round = 0; round < 6; ++round) {
        // A flash time of 0 is Qt's setting for a caret that does not blink.
        ASSERT_TRUE(Settle([] { return QApplication::cursorFlashTime() == 0; })) << "round " << round;
        // Resting, the caret is still shown after longer than a blink of the desktop's.
        const auto later = std::chrono::steady_clock::now() + std::chrono::milliseconds(desktop / 2 + 100);
        // The flash time is a full on-and-off cycle, so half of it is one phase: at 1000 ms the
        // wait is 600 ms, long enough for a caret that still blinked to change. The result is not
        // checked because only the passing of time matters.
        Settle([&] { return std::chrono::steady_clock::now() > later; });
        EXPECT_GT(CaretInk(peer), 0) << "round " << round;
        // Even rounds wake the caret by key, odd ones by click. Shift alone types nothing, so the
        // memo stays empty and the dark pixels remain the caret's.
        if (round % 2 == 0) {
            QKeyEvent shift(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
            QApplication::sendEvent(&peer, &shift);
        } else {
            QMouseEvent click(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                              Qt::NoModifier);
            QApplication::sendEvent(peer.viewport(), &click);
        }
        // sendEvent returns after the event is handled, so this reads the flash time before the
        // event loop can bring the caret to rest again.
        EXPECT_EQ(QApplication::cursorFlashTime(), desktop) << "round " << round;
    }
}

namespace {

// An editable, focused memo on a shown window; the window's and the memo's presses are counted.
class MemoInput : public ::testing::Test {
protected:
    plat::fake::FakeMessageBox messages;
    plat::qt::FormLink link{messages};
    plat::qt::QtWindow window{link};
    plat::Memo memo;
    // Declared after the memo, window and link it is built on, so it is destroyed before them.
    std::unique_ptr<plat::qt::MemoPeer> peer;
    int bells = 0, windowPresses = 0, windowReleases = 0, windowKeys = 0;
    std::vector<plat::MouseButton> memoPresses;

    void SetUp() override {
        window.setClientSize(300, 100);
        window.onMouseDown = [this](plat::MouseButton, plat::ShiftState, int, int) { ++windowPresses; };
        window.onMouseUp = [this](plat::MouseButton, plat::ShiftState, int, int) { ++windowReleases; };
        window.onKeyDown = [this](int, plat::ShiftState) { ++windowKeys; };
        memo.setBounds(10, 10, 200, 60);
        memo.setMaxLength(380);
        memo.onMouseDown = [this](plat::MouseButton b, plat::ShiftState, int, int) { memoPresses.push_back(b); };
        peer = std::make_unique<plat::qt::MemoPeer>(memo, window, link);
        peer->setBell([this] { ++bells; });
        link.start();
        window.show();
        window.activateWindow();
        memo.setFocus();
        // A fatal failure here keeps the test body from running, so no test types without a
        // focused memo.
        ASSERT_TRUE(Settle([&] { return peer->hasFocus(); }));
    }

    void Mouse(QEvent::Type type, Qt::MouseButton button) {
        const QPointF at(20, 20);
        // Qt's held buttons leave out the one just released, hence NoButton on a release. The
        // event goes to the viewport, where a scroll area receives its mouse input.
        QMouseEvent e(type, at, peer->viewport()->mapToGlobal(at), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : button, Qt::NoModifier);
        QApplication::sendEvent(peer->viewport(), &e);
    }

    // A key as the keyboard sends it: to whichever widget has the focus.
    void Type(const QString& text) {
        // The whole string travels as the text of one key press, so "x♡y" arrives as a single
        // input and not as three.
        QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, text);
        QApplication::sendEvent(QApplication::focusWidget(), &e);
    }

    // Every way a text comes into the memo: typed, committed by an input method, dropped, pasted.
    std::vector<std::pair<const char*, std::function<void(const QString&)>>> Ways() {
        // The lambdas use the fixture's peer through `this`, so they are good only while the test
        // runs.
        return {
            {"typed", [this](const QString& s) { Type(s); }},
            {"committed", [this](const QString& s) {
                 QInputMethodEvent e;
                 e.setCommitString(s);
                 QApplication::sendEvent(peer.get(), &e);
             }},
            {"dropped", [this](const QString& s) {
                 QMimeData data;
                 data.setText(s);
                 const QPointF at(5, 5);
                 // The drag enters before it drops, as in a real drag, and the data lives on the
                 // stack until both events are handled.
                 QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
                 QApplication::sendEvent(peer->viewport(), &enter);
                 QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
                 QApplication::sendEvent(peer->viewport(), &drop);
             }},
            {"pasted", [this](const QString& s) {
                 QApplication::clipboard()->setText(s);
                 peer->paste();
             }},
        };
    }

    // Shown is the widget's text, Kept the memo's Shift-JIS bytes decoded again. Tests check both,
    // so the two cannot drift apart unnoticed.
    QString Shown() const { return peer->toPlainText(); }
    QString Kept() const { return plat::qt::fromSjis(memo.text()); }
};

}  // namespace

TEST_F(MemoInput, EveryPressOnTheMemoStaysWithTheMemo) {
    // The form's own handler hears every press; the window behind hears none.
    const std::vector<std::pair<Qt::MouseButton, plat::MouseButton>> buttons = {
        {Qt::LeftButton, plat::MouseButton::Left},     {Qt::MiddleButton, plat::MouseButton::Middle},
        {Qt::RightButton, plat::MouseButton::Right},   {Qt::BackButton, plat::MouseButton::Middle},
        {Qt::ForwardButton, plat::MouseButton::Middle}};
    for (const auto& [qt, form] : buttons) {
        SCOPED_TRACE(int(qt));
        memoPresses.clear();
        Mouse(QEvent::MouseButtonPress, qt);
        Mouse(QEvent::MouseButtonRelease, qt);
        Mouse(QEvent::MouseButtonDblClick, qt);
        Mouse(QEvent::MouseButtonRelease, qt);
        // Each button gives two presses, one from the press and one from the double click, which
        // Qt sends in place of a second press. Back and forward reach the form as Middle.
        EXPECT_EQ(memoPresses, std::vector<plat::MouseButton>(2, form));
        EXPECT_EQ(windowPresses, 0);
        EXPECT_EQ(windowReleases, 0);
    }
}

TEST_F(MemoInput, HiddenTheMemoHandsTheFocusToItsWindowAndTakesItBackWhenAsked) {
    memo.hide();
    EXPECT_EQ(QApplication::focusWidget(), &window);
    Type(QStringLiteral("a"));
    EXPECT_EQ(windowKeys, 1);
    EXPECT_EQ(memo.text(), "");
    memo.show();
    memo.setFocus();
    EXPECT_TRUE(Settle([&] { return peer->hasFocus(); }));
    Type(QStringLiteral("b"));
    // The window's count rises although the memo took the letter: unlike mouse presses, keys typed
    // into the memo are heard by the window too.
    EXPECT_EQ(windowKeys, 2);
    EXPECT_EQ(memo.text(), "b");
}

TEST_F(MemoInput, ACharacterShiftJisCannotHoldIsRefusedWithTheBellHoweverItComes) {
    struct Case {
        const char* name;
        QString in, shown;
        int bells;
    };
    // A text rings at most once, however many characters it loses: "face" drops four and expects
    // one bell. The wave dash U+301C is not refused but becomes U+FF5E, without a bell.
    const std::vector<Case> cases = {
        {"heart", QStringLiteral("恋♡"), QStringLiteral("恋"), 1},
        {"emoji", QStringLiteral("a😀b"), QStringLiteral("ab"), 1},
        {"twelve", QStringLiteral("ⅩⅫ"), QStringLiteral("Ⅹ"), 1},
        {"wave dash", QStringLiteral("\u301C"), QStringLiteral("\uFF5E"), 0},
        {"held", QStringLiteral("①㈱ｶﾅ♪"), QStringLiteral("①㈱ｶﾅ♪"), 0},
        // What the Japanese input method offers for hearts, stars, notes and arrows.
        {"face", QStringLiteral("(•ө•)♡"), QStringLiteral("()"), 1},
        {"stars", QStringLiteral("★☆✦✩"), QStringLiteral("★☆"), 1},
        {"notes", QStringLiteral("♪♫♬"), QStringLiteral("♪"), 1},
        {"arrows", QStringLiteral("→⇒↔↩"), QStringLiteral("→⇒"), 1},
    };
    for (const auto& [way, put] : Ways())
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(way) + ", " + c.name);
            memo.setText("");
            // Reset after the clearing, so that only the text put in next can be counted.
            bells = 0;
            put(c.in);
            EXPECT_EQ(Shown(), c.shown);
            EXPECT_EQ(Kept(), c.shown);
            EXPECT_EQ(bells, c.bells);
        }
}

// 380 Shift-JIS bytes and not one more, whether the last character is one byte or two.
TEST_F(MemoInput, TheWishHoldsExactly380ShiftJisBytesHoweverItComes) {
    const QString a = QStringLiteral("a"), glyph = QStringLiteral("明");  // one byte, two bytes
    struct Case {
        const char* name;
        QString in, kept, keptAfterB;  // after the text, then after a typed "b": 380 bytes each time
    };
    // In the last case 379 bytes leave room for one, so the two-byte character is dropped whole
    // and the typed "b" fills the gap: 379 + 1 = 380. In the third, 378 + 2 is already full and
    // "b" is refused.
    const std::vector<Case> cases = {
        {"380 one-byte", a.repeated(380), a.repeated(380), a.repeated(380)},
        {"381 one-byte", a.repeated(381), a.repeated(380), a.repeated(380)},
        {"378 and a two-byte one", a.repeated(378) + glyph, a.repeated(378) + glyph, a.repeated(378) + glyph},
        {"379 and a two-byte one", a.repeated(379) + glyph, a.repeated(379), a.repeated(379) + "b"},
    };
    for (const auto& [way, put] : Ways())
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(way) + ", " + c.name);
            memo.setText("");
            put(c.in);
            EXPECT_EQ(Kept(), c.kept);
            EXPECT_EQ(Shown(), c.kept);
            Type(QStringLiteral("b"));
            EXPECT_EQ(Kept(), c.keptAfterB);
            // The memo's size counts Shift-JIS bytes, not characters, so a text ending in the
            // two-byte character has 379 characters and still 380 here.
            EXPECT_EQ(memo.text().size(), 380u);
        }
}

TEST_F(MemoInput, TheRestOfTheTextGoesInAtTheCaretAndTheCaretStays) {
    Type(QStringLiteral("ab"));
    QTextCursor c = peer->textCursor();
    c.setPosition(1);
    // textCursor() returns a copy, so the moved caret takes effect only once it is set back.
    peer->setTextCursor(c);
    Type(QStringLiteral("♡"));
    EXPECT_EQ(bells, 1);
    Type(QStringLiteral("x♡y"));
    Type(QStringLiteral("z"));
    // From "a|b" the lone heart changes nothing, "x♡y" leaves "axy|b" and "z" lands at the caret:
    // "axyzb", with one bell for each of the two texts holding a heart.
    EXPECT_EQ(Shown(), QStringLiteral("axyzb"));
    EXPECT_EQ(Kept(), QStringLiteral("axyzb"));
    EXPECT_EQ(bells, 2);
}

TEST_F(MemoInput, ARefusedCommitLeavesTheCompositionUnderWay) {
    QInputMethodEvent composing(QStringLiteral("こい"), {});
    composing.setCommitString(QStringLiteral("♡"));
    QApplication::sendEvent(peer.get(), &composing);
    EXPECT_EQ(bells, 1);
    // Qt keeps composing text in the block's layout and not in the document, so toPlainText()
    // would not show whether it survived.
    EXPECT_EQ(peer->textCursor().block().layout()->preeditAreaText(), QStringLiteral("こい"));
    // An event without composing text ends the composition, so this commit must both insert its
    // character and empty the preedit area.
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("恋"));
    QApplication::sendEvent(peer.get(), &commit);
    EXPECT_EQ(Kept(), QStringLiteral("恋"));
    EXPECT_EQ(peer->textCursor().block().layout()->preeditAreaText(), QString());
}
