/*
 * Puts up a window with five drawn controls and a few labels and reads it back through Qt's
 * accessibility interfaces. The fixture's list of controls plays the form: the window asks for it
 * through onDescribe, and a change in the list counts only when a handler has run through the
 * link. What the window then announces lands in the shared list of events, which tests clear
 * before the step they measure. The later tests send key events to the window directly and read a
 * popup menu through its own peer.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QThread>

#include "fixtures/Fakes.h"
#include "platform/formats/ShiftJis.h"
#include "platform/qt/Accessibility.h"
#include "platform/qt/MenuPeer.h"
#include "platform/qt/QtWindow.h"

// The window's accessible face as a screen reader's bridge reads it: the frame, its child
// widgets that show something, one object per drawn control known by what it is, and the
// events when the controls change.

namespace {

using plat::DrawnControl;

// The object is kept for comparing and for asking its name while it lives. The changed states are
// filled in for StateChanged alone and stay all false for other events.
struct Heard {
    QAccessible::Event type;
    QAccessibleInterface* object;
    QAccessible::State changed;
};
// Shared by all tests of the suite, since the listener is a plain function without access to the
// fixture; SetUp and TearDown both empty it.
std::vector<Heard> events;

void listen(QAccessibleEvent& e) {
    QAccessible::State changed;
    // The cast is valid only for this event type, so the type is checked first.
    if (e.type() == QAccessible::StateChanged) changed = static_cast<QAccessibleStateChangeEvent&>(e).changedStates();
    events.push_back({e.type(), e.accessibleInterface(), changed});
}

// Takes the name in UTF-8 and stores it in Shift-JIS, as the form's texts are held. The rectangle
// is left, top, width and height within the window.
DrawnControl Control(int id, const char* utf8, plat::Rect rect, bool available,
                     DrawnControl::Role role = DrawnControl::Button) {
    DrawnControl c;
    c.id = id;
    c.name = plat::utf8ToSjis(utf8);
    c.rect = rect;
    c.available = available;
    c.role = role;
    return c;
}

class Accessibility : public ::testing::Test {
protected:
    plat::fake::FakeMessageBox messages;
    // Declared after the message box it refers to and before the window that is built on it, so
    // that each is destroyed before what it uses.
    plat::qt::FormLink link{messages};
    std::unique_ptr<plat::qt::QtWindow> window;
    // The form's list as the window is to see it. onDescribe hands out a copy, so an edit here
    // reaches the window at its next question, not before.
    std::vector<DrawnControl> controls;
    std::vector<std::size_t> pressed;

    static void SetUpTestSuite() {
        plat::qt::installAccessibility();
        plat::qt::observeEvents(listen);
    }
    // Without this, events from suites that run later would still be collected here.
    static void TearDownTestSuite() { plat::qt::observeEvents(nullptr); }

    void SetUp() override {
        DrawnControl fortune = Control(12, "占い実行", {471, 233, 103, 39}, false);
        fortune.keys = "Return";
        DrawnControl hidden = Control(16, "隠し絵", {686, 232, 47, 40}, true);
        hidden.toggle = true;
        DrawnControl gauge = Control(301, "ハートゲージ", {402, 128, 40, 19}, true, DrawnControl::Gauge);
        gauge.value = 5;
        gauge.maximum = 32;
        // The places in this list are used throughout: 0 the random button, 1 the fortune button,
        // 2 the hidden picture, 3 the mascot, 4 the gauge. The tests change controls by these
        // numbers.
        controls = {Control(13, "ランダム", {580, 233, 103, 39}, true), fortune, hidden,
                    Control(300, "マスコット", {390, 177, 58, 138}, true, DrawnControl::Graphic), gauge};
        window = std::make_unique<plat::qt::QtWindow>(link);
        window->setClientSize(737, 584);
        window->onDescribe = [this] { return controls; };
        window->onPressControl = [this](std::size_t i) { pressed.push_back(i); };
        window->onPaint = [] {};
        // One label with an accessible name that differs from its text, one without text, and one
        // hidden: only the first should appear among the frame's children.
        for (const char* text : {"CARD.001", "", "Creator Name"}) {
            auto* label = new QLabel(QString::fromUtf8(text), window.get());
            label->setGeometry(445, 290, 50, 12);
            // The conversion to std::string makes this compare the letters; two plain pointers
            // would compare addresses.
            if (text == std::string("CARD.001")) label->setAccessibleName(QStringLiteral("No.1"));
            // Hidden explicitly before the window is shown, so showing the window leaves it
            // hidden.
            if (text == std::string("Creator Name")) label->hide();
        }
        link.start();
        window->show();
        // Lets the events of showing the window pass before the list is emptied, so a test counts
        // only what it caused itself.
        QApplication::processEvents();
        events.clear();
    }
    void TearDown() override {
        // The window goes first, because closing it can announce more events; clearing afterwards
        // leaves no pointers to objects that are gone.
        window.reset();
        events.clear();
    }

    QAccessibleInterface* frame() { return QAccessible::queryAccessibleInterface(window.get()); }
    // Returns the first child with this name, or null when there is none. It searches anew each
    // time, so it follows a control whose place has changed.
    QAccessibleInterface* named(const QString& name) {
        QAccessibleInterface* f = frame();
        for (int i = 0; i < f->childCount(); ++i)
            if (QAccessibleInterface* c = f->child(i); c && c->text(QAccessible::Name) == name) return c;
        return nullptr;
    }
    // A handler of the form ran: the window looks at its controls again.
    void HandlerRan() { link.run([] {}); }
    // Without an object it counts the events of that type for all objects. Comparing both counts
    // shows whether anyone else was told.
    int Count(QAccessible::Event type, QAccessibleInterface* object = nullptr) {
        int n = 0;
        for (const Heard& h : events) n += h.type == type && (!object || h.object == object);
        return n;
    }
};

TEST_F(Accessibility, EveryDrawnControlHasItsNameRoleStateActionsAndPlace) {
    QAccessibleInterface* f = frame();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->role(), QAccessible::Window);
    EXPECT_EQ(f->text(QAccessible::Name), QStringLiteral("Velmoracle"));
    // the label said otherwise than written; the hidden one and the one without a name left out
    ASSERT_EQ(f->childCount(), 1 + 5 + 1);
    // The label takes index 0, the drawn controls 1 to 5 in the order of the form's list, and the
    // notification object index 6.
    EXPECT_EQ(f->child(0)->text(QAccessible::Name), QStringLiteral("No.1"));
    EXPECT_EQ(f->child(6)->role(), QAccessible::Notification);

    // Accessible rectangles are in screen coordinates, so the expected ones are moved by the
    // window's place on the screen.
    const QPoint origin = window->mapToGlobal(QPoint(0, 0));
    // name, role, available, focusable, rectangle in the window
    const struct { const char* name; QAccessible::Role role; bool available; bool acts; QRect rect; } expected[] = {
        {"ランダム", QAccessible::Button, true, true, {580, 233, 103, 39}},
        {"占い実行", QAccessible::Button, false, true, {471, 233, 103, 39}},
        {"隠し絵", QAccessible::Button, true, true, {686, 232, 47, 40}},
        {"マスコット", QAccessible::Graphic, true, true, {390, 177, 58, 138}},
        {"ハートゲージ", QAccessible::ProgressBar, true, false, {402, 128, 40, 19}},
    };
    // The fortune button is unavailable yet still focusable and still has its action, while the
    // gauge is available but has neither: being available and being operable are separate things.
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const auto& e = expected[i];
        SCOPED_TRACE(e.name);
        QAccessibleInterface* c = f->child(1 + int(i));
        ASSERT_TRUE(c && c->isValid());
        EXPECT_EQ(c->text(QAccessible::Name), QString::fromUtf8(e.name));
        EXPECT_EQ(c->role(), e.role);
        EXPECT_EQ(c->state().disabled, !e.available);
        EXPECT_EQ(c->state().focusable, e.acts);
        EXPECT_FALSE(c->state().focused);
        EXPECT_EQ(c->rect(), e.rect.translated(origin));
        EXPECT_EQ(c->parent(), f);
        EXPECT_EQ(f->indexOfChild(c), 1 + int(i));
        QAccessibleActionInterface* action = c->actionInterface();
        ASSERT_EQ(action != nullptr, e.acts);
        // The gauge has no action interface, so there is nothing to ask it.
        if (action) {
            EXPECT_EQ(action->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
        }
    }
    // The press goes to the control's place in the form's list.
    named(QStringLiteral("マスコット"))->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The mascot is the frame's child 4, but the number reported is 3, its place in the form's
    // list, because the label before the controls is not counted.
    EXPECT_EQ(pressed, std::vector<std::size_t>{3});
    // The keys: Space where the keyboard is, Enter for the fortune as well; none while unavailable.
    EXPECT_EQ(named(QStringLiteral("ランダム"))->actionInterface()->keyBindingsForAction(
                  QAccessibleActionInterface::pressAction()),
              QStringList{QStringLiteral("space")});
    // Once available, the fortune button offers its own key from SetUp first and Space after it;
    // the comparison below depends on that order.
    controls[1].available = true;
    HandlerRan();
    EXPECT_EQ(named(QStringLiteral("占い実行"))->actionInterface()->keyBindingsForAction(
                  QAccessibleActionInterface::pressAction()),
              (QStringList{QStringLiteral("Return"), QStringLiteral("space")}));
    // The hidden picture's button is a toggle, pressed while the picture shows.
    QAccessibleInterface* hidden = named(QStringLiteral("隠し絵"));
    // The same object is asked before and after the handler, so it has to read the control's
    // present state and not a copy from when it was looked up.
    EXPECT_TRUE(hidden->state().checkable);
    EXPECT_FALSE(hidden->state().checked);
    controls[2].checked = true;
    HandlerRan();
    EXPECT_TRUE(hidden->state().checked);
    EXPECT_TRUE(hidden->state().pressed);
    // The gauge's level.
    QAccessibleValueInterface* value = named(QStringLiteral("ハートゲージ"))->valueInterface();
    ASSERT_TRUE(value);
    // The level and the maximum given in SetUp, 5 of 32.
    EXPECT_EQ(value->currentValue().toInt(), 5);
    EXPECT_EQ(value->maximumValue().toInt(), 32);
    // The frame's own: the menu with its key, and the card shown as its description.
    QAccessibleActionInterface* menu = f->actionInterface();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->keyBindingsForAction(QAccessibleActionInterface::showMenuAction()),
              QStringList{QStringLiteral("Shift+F10")});
    // The description is passed in Shift-JIS and read back as Unicode; setting it once has to be
    // announced exactly once.
    window->describe(plat::utf8ToSjis("No.1 月の舟"));
    EXPECT_EQ(f->text(QAccessible::Description), QString::fromUtf8("No.1 月の舟"));
    EXPECT_EQ(Count(QAccessible::DescriptionChanged), 1);
}

TEST_F(Accessibility, OnlyTheDrawnControlWithTheKeyboardReportsTheFocusAndHearsOfIt) {
    window->setFocus();
    QApplication::processEvents();
    QAccessibleInterface* f = frame();
    // While no drawn control has the keyboard, the frame itself reports the focus.
    ASSERT_TRUE(f->state().focused);
    QAccessibleInterface* random = named(QStringLiteral("ランダム"));
    // Drops the events from focusing the window, so that only the move to the button is counted.
    events.clear();
    // The form moves the keyboard and tells it inside one handler.
    link.run([this] {
        // The flag and the call both say that the keyboard moved, and the end of the handler makes
        // the window look again; the count of one below shows that this adds up to a single event.
        controls[0].focused = true;
        window->focusChanged();
    });
    EXPECT_TRUE(random->state().focused);
    EXPECT_FALSE(f->state().focused) << "the frame and the button both report the focus";
    EXPECT_EQ(f->focusChild(), random);
    EXPECT_EQ(Count(QAccessible::Focus, random), 1);
    // Back from a menu or a message box, the control is told again.
    events.clear();
    // Imitates a popup that took the focus and gave it back. The form's list is unchanged in
    // between, so the event has to come from the window regaining the focus.
    window->clearFocus();
    window->setFocus(Qt::PopupFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(Count(QAccessible::Focus, random), 1);
}

TEST_F(Accessibility, AnActionThatLeftTheKeyboardWhereItWasTellsThatPlaceAgain) {
    // A real child widget with a focus of its own, unlike the drawn controls, which only carry a
    // flag in the list. The window owns it as its parent.
    auto* memo = new QPlainTextEdit(window.get());
    memo->setAccessibleName(QStringLiteral("願い事"));
    memo->setGeometry(445, 240, 20, 20);
    memo->show();
    window->setFocus();
    link.run([this] {
        controls[0].focused = true;
        window->focusChanged();
    });
    QAccessibleInterface* random = named(QStringLiteral("ランダム"));
    // The form's action is over and the keyboard is still on ランダム: it is told again, once.
    events.clear();
    link.run([this] { window->focusChanged(); });
    // One focus event in all and one for the button: together they rule out a second object being
    // told.
    EXPECT_EQ(Count(QAccessible::Focus), 1);
    EXPECT_EQ(Count(QAccessible::Focus, random), 1);
    EXPECT_FALSE(frame()->state().focused);
    // In the wish: the memo is told, not a drawn control.
    link.run([this, memo] {
        // The flag is cleared in the same handler that moves the real focus, so the list and Qt
        // agree when the window looks again.
        controls[0].focused = false;
        memo->setFocus();
    });
    // The focus change has to be over and its events dropped before the next step, which tests
    // only the repeated telling.
    QApplication::processEvents();
    ASSERT_TRUE(memo->hasFocus());
    events.clear();
    link.run([this] { window->focusChanged(); });
    QAccessibleInterface* wish = QAccessible::queryAccessibleInterface(memo);
    EXPECT_EQ(Count(QAccessible::Focus), 1);
    EXPECT_EQ(Count(QAccessible::Focus, wish), 1);
    EXPECT_FALSE(random->state().focused);
}

TEST_F(Accessibility, ControlsComingAndGoingAreToldAndEachKeepsItsObjectWhereverItStands) {
    // These pointers are compared later to prove that the objects stay the same while the list
    // around them changes.
    QAccessibleInterface* mascot = named(QStringLiteral("マスコット"));
    QAccessibleInterface* gauge = named(QStringLiteral("ハートゲージ"));
    ASSERT_TRUE(mascot && gauge);
    // The gallery opens: its cells come before the mascot, the fortune button becomes available.
    controls.insert(controls.begin() + 3, {Control(101, "No.1 月の舟", {506, 63, 46, 68}, true),
                                           Control(102, "No.2 まだ出会っていないカード", {554, 63, 46, 68}, true)});
    // The two cells went in at place 3, which moves the mascot from 3 to 5 and the gauge from 4 to
    // 6. The fortune button at 1 keeps its place and only changes its state.
    controls[1].available = true;
    HandlerRan();
    EXPECT_EQ(Count(QAccessible::ObjectCreated), 2);
    EXPECT_EQ(Count(QAccessible::ObjectDestroyed), 0);
    // Two objects created and one state changed make three. Nothing is told for the mascot and the
    // gauge, which only moved in the list.
    ASSERT_EQ(events.size(), 3u) << "one event for each change";
    EXPECT_EQ(events[0].object->text(QAccessible::Name), QString::fromUtf8("占い実行"));
    // The flag says that the disabled state changed, not that the button is disabled: here it has
    // just become available.
    EXPECT_TRUE(events[0].changed.disabled);
    EXPECT_EQ(named(QStringLiteral("マスコット")), mascot) << "the mascot's object moved to a cell";
    EXPECT_EQ(mascot->role(), QAccessible::Graphic);
    QAccessibleInterface* cell = named(QString::fromUtf8("No.1 月の舟"));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->role(), QAccessible::Button);
    // One label comes before the drawn controls, and the first cell stands at place 3 among them.
    EXPECT_EQ(frame()->indexOfChild(cell), 1 + 3);
    // Nothing changed, nothing told.
    events.clear();
    HandlerRan();
    // Running a handler is not news in itself; only differences in the list are.
    EXPECT_TRUE(events.empty());
    // The gallery closes: the cells go, told while they are still there.
    controls.erase(controls.begin() + 3, controls.begin() + 5);
    HandlerRan();
    ASSERT_EQ(Count(QAccessible::ObjectDestroyed), 2);
    // Looked up by name again, as the earlier pointer belongs to a control that has gone.
    EXPECT_FALSE(named(QString::fromUtf8("No.1 月の舟")));
    EXPECT_EQ(named(QStringLiteral("ハートゲージ")), gauge);
    // The gauge's level moves: its value is told.
    events.clear();
    // With the cells gone the gauge is back at place 4; its level goes from 5 to 9.
    controls[4].value = 9;
    HandlerRan();
    EXPECT_EQ(Count(QAccessible::ValueChanged, gauge), 1);
}

TEST_F(Accessibility, AHeldKeyPressesOnceAndIsLetGoOnce) {
    int presses = 0, releases = 0;
    // Counts Space alone and returns true just for it, since the count is above zero after the
    // increment; other keys are left unhandled.
    window->onNavigationKey = [&presses](int key, plat::ShiftState) { return key == plat::VK_SPACE && ++presses; };
    window->onNavigationKeyUp = [&releases](int key) { releases += key == plat::VK_SPACE; };
    window->setFocus();
    QApplication::processEvents();
    // sendEvent delivers at once, without the event loop, so no timer can fire between the events
    // of one burst.
    const auto send = [this](QEvent::Type type, bool repeat) {
        QKeyEvent e(type, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), repeat);
        QApplication::sendEvent(window.get(), &e);
    };
    send(QEvent::KeyPress, false);
    // The server's repeats: marked, or a release and a press at once that the toolkit did not mark.
    for (int i = 0; i < 5; ++i) {
        send(QEvent::KeyRelease, true);
        send(QEvent::KeyPress, true);
        // This pair has no repeat mark and looks like a real release and press. A release
        // therefore cannot be passed on at once: only the absence of a press right after it shows
        // that the key was let go.
        send(QEvent::KeyRelease, false);
        send(QEvent::KeyPress, false);
    }
    EXPECT_EQ(presses, 1);
    // Five rounds have brought ten releases, marked and unmarked, and none of them may have been
    // reported.
    EXPECT_EQ(releases, 0);
    send(QEvent::KeyRelease, false);
    // The last release is reported only after a while, so the event loop must run. The loop ends
    // as soon as it is, and gives up after 100 rounds of at least 5 ms each.
    for (int i = 0; i < 100 && releases == 0; ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    EXPECT_EQ(releases, 1);
    EXPECT_EQ(presses, 1);
}

TEST_F(Accessibility, TwoQuickTapsOfAnyOtherKeyAreTwoPresses) {
    // Each pair is the toolkit's key and the virtual key the window should report for it.
    for (const auto& [key, vk] : {std::pair{Qt::Key_Tab, plat::VK_TAB}, std::pair{Qt::Key_Return, plat::VK_RETURN}}) {
        SCOPED_TRACE(vk);
        int presses = 0;
        // The copy under the same name is there because a lambda cannot portably capture a
        // structured binding directly.
        window->onNavigationKey = [&presses, vk = vk](int k, plat::ShiftState) { presses += k == vk; return true; };
        window->setFocus();
        QApplication::processEvents();
        // Press, release, press, release without a pause is the sequence that counts as one held
        // key for Space; for Tab and Return it must give two presses.
        for (int tap = 0; tap < 2; ++tap)
            for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
                QKeyEvent e(type, key, Qt::NoModifier);
                QApplication::sendEvent(window.get(), &e);
            }
        EXPECT_EQ(presses, 2);
    }
}

TEST_F(Accessibility, TheMenuSaysItsItemsAsCaptionedWithTheirMnemonicsAndStates) {
    plat::PopupMenu popup;
    // The items start with names that are not their captions, so the Japanese texts set below are
    // what the menu must say.
    plat::MenuItem mute{"MuteOnChange"}, center{"PopCenter"};
    mute.setCaption(plat::utf8ToSjis("音声を消す(&M)"));
    mute.setToggle(true);
    center.setCaption(plat::utf8ToSjis("中央に配置する(&C)"));
    center.setEnabled(false);
    // The order of adding is the order of the children: center is child 0 and mute child 1.
    popup.add(center);
    popup.add(mute);
    // Declared last, so that the peer is destroyed before the menu and the items it was built
    // from.
    plat::qt::PopupMenuPeer peer(popup, link);
    QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(&peer.widget());
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->childCount(), 2);
    QAccessibleInterface* item = menu->child(1);
    // The whole bracket with the mnemonic is left out of the spoken name; its letter comes back as
    // the key Alt+M below.
    EXPECT_EQ(item->text(QAccessible::Name), QString::fromUtf8("音声を消す"));
    EXPECT_EQ(item->role(), QAccessible::CheckBox);
    EXPECT_TRUE(item->state().checkable);
    EXPECT_FALSE(item->state().checked);
    EXPECT_EQ(item->actionInterface()->keyBindingsForAction(QAccessibleActionInterface::pressAction()),
              QStringList{QStringLiteral("Alt+M")});
    // The item is changed directly, with no handler run, and the object looked up before must show
    // it at once.
    mute.setChecked(true);
    EXPECT_TRUE(item->state().checked);
    QAccessibleInterface* disabled = menu->child(0);
    EXPECT_EQ(disabled->role(), QAccessible::MenuItem);
    EXPECT_TRUE(disabled->state().disabled);
    // A disabled item still has an action interface, but the list of actions it offers is empty.
    EXPECT_TRUE(disabled->actionInterface()->actionNames().isEmpty());
}

}  // namespace
