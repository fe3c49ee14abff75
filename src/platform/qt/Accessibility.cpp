/*
 * Gives assistive technology a tree for things Qt cannot describe by itself: controls painted on a
 * QtWindow, its spoken announcements, and the items of the marked menus. Qt calls factory() when
 * an object is first queried; the window's face then makes interfaces for drawn controls on demand
 * and keeps their ids until the control or the window goes. Nothing about a control is copied:
 * each query looks it up again in the window's current list by its id. Changes travel the other
 * way, through tell(), and only once a window has a face. When the list is replaced,
 * controlsGoing() belongs before the swap and controlsChanged() after it.
 */
#include "platform/qt/Accessibility.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <QAccessibleWidget>
#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>

#include "platform/qt/MenuPeer.h"
#include "platform/qt/Peers.h"
#include "platform/qt/QtWindow.h"

namespace plat::qt {

namespace {

// Button leaves the switch to reach the shared return, so a value outside the enum is reported as
// a button too.
QAccessible::Role roleOf(DrawnControl::Role role) {
    switch (role) {
    case DrawnControl::Graphic: return QAccessible::Graphic;
    case DrawnControl::Gauge: return QAccessible::ProgressBar;
    case DrawnControl::Button: break;
    }
    return QAccessible::Button;
}

// Returned by reference so that observeEvents() can assign to the same object tell() calls. It is
// empty, and skipped, until then.
std::function<void(QAccessibleEvent&)>& observer() {
    static std::function<void(QAccessibleEvent&)> heard;
    return heard;
}

// Sends the event to the screen reader's bridge, and to the one watching beside it.
void tell(QAccessibleEvent& e) {
    // The observer runs first and synchronously. The callers' events live on their stack, so it
    // must not keep the reference after returning.
    if (observer()) observer()(e);
    QAccessible::updateAccessibility(&e);
}

// Set on a window once its accessible face is made: something reads the tree, and hears of changes.
constexpr const char* Faced = "velmoracle-faced";

// Something drawn on the window: a child of its, with no object or children of its own.
class DrawnPart : public QAccessibleInterface {
public:
    explicit DrawnPart(QtWindow* window) : window_(window) {}
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return window_ ? window_->windowHandle() : nullptr; }
    // A destroyed window leaves a null pointer here, for which Qt returns no interface.
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(window_.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    void setText(QAccessible::Text, const QString&) override {}

protected:
    // Clears itself when the window is destroyed, so a late query finds null instead of a dangling
    // pointer.
    QPointer<QtWindow> window_;
};

// One drawn control, known by what it is (its id), as the window last described it.
class DrawnAccessible : public DrawnPart, public QAccessibleActionInterface, public QAccessibleValueInterface {
public:
    // The id is kept rather than a position or a pointer, because both lose their meaning when the
    // window replaces its list.
    DrawnAccessible(QtWindow* window, int id) : DrawnPart(window), id_(id) {}

    // Turns false as soon as the window stops listing the id, even while the interface itself
    // still exists.
    bool isValid() const override { return control() != nullptr; }
    QString text(QAccessible::Text t) const override {
        const DrawnControl* c = control();
        return c && t == QAccessible::Name ? fromSjis(c->name) : QString();
    }
    QRect rect() const override {
        const DrawnControl* c = control();
        if (!c) return {};
        // Controls are placed relative to the window, but accessibility wants screen coordinates:
        // a control at (10, 20) in a window whose origin is at (300, 200) is reported at (310,
        // 220), its size unchanged.
        return QRect(window_->mapToGlobal(QPoint(c->rect.x, c->rect.y)), QSize(c->rect.w, c->rect.h));
    }
    QAccessible::Role role() const override {
        const DrawnControl* c = control();
        return c ? roleOf(c->role) : QAccessible::NoRole;
    }
    QAccessible::State state() const override {
        QAccessible::State s;
        const DrawnControl* c = control();
        if (!c) {
            // The control has gone but its interface has not been forgotten yet; nothing else in
            // the state would mean anything.
            s.invalid = true;
            return s;
        }
        s.disabled = !c->available;
        s.focusable = c->role != DrawnControl::Gauge;
        s.focused = c->focused;
        s.checkable = c->toggle;
        // A toggle that is on reports both checked and pressed. For a control that is no toggle,
        // the checked field is ignored and both stay false.
        s.checked = c->toggle && c->checked;
        s.pressed = c->toggle && c->checked;
        return s;
    }
    // A gauge offers only its value and the other roles only their action. The static_casts
    // matter: the bases lie at different addresses inside the object, and a void pointer carries
    // no type by which the receiver could correct it.
    void* interface_cast(QAccessible::InterfaceType t) override {
        const DrawnControl* c = control();
        if (!c) return nullptr;
        if (t == QAccessible::ActionInterface && c->role != DrawnControl::Gauge)
            return static_cast<QAccessibleActionInterface*>(this);
        if (t == QAccessible::ValueInterface && c->role == DrawnControl::Gauge)
            return static_cast<QAccessibleValueInterface*>(this);
        return nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        if (name != pressAction() || !window_) return;
        // pressControl() takes a position, not an id, so the id is translated at the moment of the
        // press. Returning with the call also keeps the loop from touching the list again after a
        // press that may have changed it. An id no longer listed presses nothing.
        const std::vector<DrawnControl>& all = window_->drawnControls();
        for (std::size_t i = 0; i < all.size(); ++i)
            if (all[i].id == id_) return window_->pressControl(i);
    }
    // Space when the keyboard is on it; the keys of its own beside.
    QStringList keyBindingsForAction(const QString&) const override {
        const DrawnControl* c = control();
        if (!c || !c->available) return {};
        QStringList keys{QStringLiteral("space")};
        // The control's own key comes first: keys of "F2" gives "F2", "space", while empty keys
        // give "space" alone.
        if (!c->keys.empty()) keys.prepend(QString::fromStdString(c->keys));
        return keys;
    }

    QVariant currentValue() const override {
        const DrawnControl* c = control();
        return c ? c->value : 0;
    }
    // Ignored on purpose: the value interface is handed out for gauges, which show a value and
    // take none.
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override {
        const DrawnControl* c = control();
        return c ? c->maximum : 0;
    }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

    int id() const { return id_; }

private:
    // Searches the window's live list on every call. The pointer aims into that list, so it holds
    // only until the list changes and must not be stored; null means the window or the control is
    // gone.
    const DrawnControl* control() const {
        if (!window_) return nullptr;
        for (const DrawnControl& c : window_->drawnControls())
            if (c.id == id_) return &c;
        return nullptr;
    }

    int id_;
};

// What the window last asked to be said: a notification that shows each time it changes.
class Announcer : public DrawnPart {
public:
    using DrawnPart::DrawnPart;
    // Valid as long as the window lives, even with nothing to say; an empty announcement is shown
    // by the invisible state instead.
    bool isValid() const override { return !window_.isNull(); }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name && window_ ? window_->announcement() : QString();
    }
    // An empty rectangle contains no point, so the window's childAt() never lands on the
    // announcer.
    QRect rect() const override { return {}; }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.invisible = !window_ || window_->announcement().isEmpty();
        return s;
    }
};

// The window: a frame holding its widgets that show something, then its drawn controls, then
// the announcer.
class WindowAccessible : public QAccessibleWidget {
public:
    explicit WindowAccessible(QtWindow* window)
        : QAccessibleWidget(window, QAccessible::Window), window_(window) {
        // Registering hands the object to Qt's cache, and only the id is kept here. The announcer
        // is made at once, not on demand, because it counts as a child from the start.
        announcer_ = QAccessible::registerAccessibleInterface(new Announcer(window));
        // Lets accessibleOf() tell that a face exists without querying for one, which would create
        // it.
        window->setProperty(Faced, true);
    }
    // The drawn parts have no QObject whose destruction would make Qt drop them from its cache, so
    // they are released here by id.
    ~WindowAccessible() override {
        for (const auto& [id, accessible] : drawn_) QAccessible::deleteAccessibleInterface(accessible);
        QAccessible::deleteAccessibleInterface(announcer_);
    }

    QAccessible::Role role() const override { return QAccessible::Window; }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return window_->windowTitle();
        if (t == QAccessible::Description) return window_->description();
        return QAccessibleWidget::text(t);
    }
    // While a drawn control has the keyboard, it alone reports the focus.
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        // Qt sees only widgets, so it may still give the focus to the window itself while one of
        // its drawn controls has the keyboard.
        if (drawnFocus()) s.focused = false;
        return s;
    }
    // The extra one is the announcer. With 2 widgets and 3 drawn controls there are 6 children: 0
    // and 1 are widgets, 2 to 4 are drawn, 5 is the announcer. child() and indexOfChild() must
    // keep this same order.
    int childCount() const override { return int(widgets().size() + window_->drawnControls().size()) + 1; }
    QAccessibleInterface* child(int index) const override {
        const std::vector<QAccessibleInterface*> shown = widgets();
        if (index < 0) return nullptr;
        if (std::size_t(index) < shown.size()) return shown[std::size_t(index)];
        // Position among the drawn controls: with 2 widgets shown, index 4 gives 2, the third
        // control. A result equal to the number of controls means the announcer, and anything
        // beyond it is no child.
        const std::size_t drawn = std::size_t(index) - shown.size();
        const std::vector<DrawnControl>& all = window_->drawnControls();
        if (drawn == all.size()) return QAccessible::accessibleInterface(announcer_);
        if (drawn > all.size()) return nullptr;
        return drawnOf(all[drawn].id);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const std::vector<QAccessibleInterface*> shown = widgets();
        const std::vector<DrawnControl>& all = window_->drawnControls();
        const QAccessible::Id id = QAccessible::uniqueId(const_cast<QAccessibleInterface*>(child));
        if (id == announcer_) return int(shown.size() + all.size());
        for (std::size_t i = 0; i < shown.size(); ++i)
            if (shown[i] == child) return int(i);
        // Looks in drawn_ directly instead of calling drawnOf(), so that searching for one child
        // does not create interfaces for the others.
        for (std::size_t i = 0; i < all.size(); ++i)
            if (const auto it = drawn_.find(all[i].id); it != drawn_.end() && it->second == id) return int(shown.size() + i);
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        // Goes backwards so that where children overlap the later one wins: drawn controls before
        // widgets, and a control listed later before an earlier one.
        for (int i = childCount() - 1; i >= 0; --i)
            if (QAccessibleInterface* c = child(i); c && c->isValid() && c->rect().contains(x, y)) return c;
        return nullptr;
    }

    // The frame's own action: the menu, as Shift+F10 opens it.
    QStringList actionNames() const override { return {QAccessibleActionInterface::showMenuAction()}; }
    void doAction(const QString& name) override {
        if (name == QAccessibleActionInterface::showMenuAction()) window_->showMenu();
    }
    QStringList keyBindingsForAction(const QString& name) const override {
        return name == QAccessibleActionInterface::showMenuAction() ? QStringList{QStringLiteral("Shift+F10")}
                                                                    : QStringList{};
    }

    QAccessibleInterface* announcer() const { return QAccessible::accessibleInterface(announcer_); }
    QAccessibleInterface* focusChild() const override {
        // Drawn controls are not widgets, so Qt's own search cannot find them and they have to be
        // asked first.
        if (const DrawnControl* c = drawnFocus()) return drawnOf(c->id);
        return QAccessibleWidget::focusChild();
    }
    // The control of that id, made when first asked for, the same one while it shows.
    QAccessibleInterface* drawnOf(int id) const {
        // Registers at most one interface per control id, so the same control keeps one identity
        // across queries. It is const because child() needs it, which is why drawn_ is mutable.
        auto it = drawn_.find(id);
        if (it == drawn_.end())
            it = drawn_.emplace(id, QAccessible::registerAccessibleInterface(new DrawnAccessible(window_, id))).first;
        return QAccessible::accessibleInterface(it->second);
    }
    // Forgets a control gone, once it was told.
    void forget(int id) {
        // The interface is deleted here, so pointers got from drawnOf() earlier are dead
        // afterwards. An id that was never asked for is ignored.
        if (const auto it = drawn_.find(id); it != drawn_.end()) {
            QAccessible::deleteAccessibleInterface(it->second);
            drawn_.erase(it);
        }
    }
    // Asks without creating, unlike drawnOf().
    bool known(int id) const { return drawn_.count(id) != 0; }

private:
    const DrawnControl* drawnFocus() const {
        for (const DrawnControl& c : window_->drawnControls())
            if (c.focused) return &c;
        return nullptr;
    }
    // The child widgets that show something: a hidden label, or one without a name, is left out.
    std::vector<QAccessibleInterface*> widgets() const {
        // Built afresh on each call, so child indexes follow what is visible now and can shift
        // when a widget is shown or hidden.
        std::vector<QAccessibleInterface*> shown;
        for (int i = 0; i < QAccessibleWidget::childCount(); ++i) {
            QAccessibleInterface* c = QAccessibleWidget::child(i);
            if (!c || c->state().invisible) continue;
            // Only static text is dropped for an empty name; a nameless widget of another role
            // stays in the tree.
            if (c->role() == QAccessible::StaticText && c->text(QAccessible::Name).trimmed().isEmpty()) continue;
            shown.push_back(c);
        }
        return shown;
    }

    QtWindow* window_;
    QAccessible::Id announcer_ = 0;
    // Maps a control's id to the id Qt gave its interface. These are two separate numberings, so
    // one must not be passed for the other.
    mutable std::map<int, QAccessible::Id> drawn_;
};

// A caption as said: without the mnemonic, "(&T)" or "&".
QString spoken(QString caption) {
    static const QRegularExpression mnemonic(QStringLiteral("\\(&.\\)"));
    // The bracketed form goes first: "Theme(&T)" becomes "Theme", whereas removing the "&" before
    // it would leave "Theme(T)". "&Sound" becomes "Sound" in the second step.
    return caption.remove(mnemonic).remove(QLatin1Char('&')).trimmed();
}

// An item of the options menu: its caption without the mnemonic, and an option checkable
// whether it is on or off.
class MenuItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    MenuItemAccessible(QMenu* menu, QAction* action) : menu_(menu), action_(action) {}

    // Both pointers clear themselves, so an item whose menu or action was destroyed turns invalid
    // instead of dangling.
    bool isValid() const override { return menu_ && action_; }
    QObject* object() const override { return action_; }
    QWindow* window() const override { return menu_ ? menu_->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(menu_.data()); }
    QAccessibleInterface* child(int index) const override {
        // A submenu is the item's single child, at index 0.
        return index == 0 && action_ && action_->menu() ? QAccessible::queryAccessibleInterface(action_->menu())
                                                        : nullptr;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return action_ && action_->menu() ? 1 : 0; }
    int indexOfChild(const QAccessibleInterface* child) const override {
        // childCount() is tested first because child(0) is null for an item without a submenu, and
        // a null argument would then match it.
        return childCount() && child == this->child(0) ? 0 : -1;
    }
    QString text(QAccessible::Text t) const override {
        if (!action_ || action_->isSeparator()) return {};
        return t == QAccessible::Name ? spoken(action_->text()) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid()) return {};
        // The geometry is relative to the menu and has to be moved to screen coordinates.
        const QRect r = menu_->actionGeometry(action_);
        return QRect(menu_->mapToGlobal(r.topLeft()), r.size());
    }
    // AT-SPI hears of no checkable state from Qt: an option is said as a check box.
    QAccessible::Role role() const override {
        if (!action_) return QAccessible::NoRole;
        if (action_->isSeparator()) return QAccessible::Separator;
        // The property's value decides here, while factory() only asks whether it is set. An
        // action marked false is thus one of ours but a plain menu item. Among options, those in
        // an action group are radio buttons, the rest check boxes.
        if (!action_->property(CheckableAlways).toBool()) return QAccessible::MenuItem;
        return action_->actionGroup() ? QAccessible::RadioButton : QAccessible::CheckBox;
    }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.disabled = !action_->isEnabled();
        s.invisible = !menu_->isVisible();
        s.focusable = !action_->isSeparator();
        s.focused = menu_->activeAction() == action_;
        // The property keeps an option checkable even when its action does not say so itself.
        s.checkable = action_->isCheckable() || action_->property(CheckableAlways).toBool();
        s.checked = action_->isChecked();
        s.hasPopup = action_->menu() != nullptr;
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType t) override {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    QStringList actionNames() const override {
        return action_ && action_->isEnabled() && !action_->isSeparator() ? QStringList{pressAction()} : QStringList{};
    }
    void doAction(const QString& name) override {
        // Checked again although actionNames() offers nothing for a disabled item: the state may
        // have changed since the caller read the names.
        if (name != pressAction() || !isValid() || !action_->isEnabled()) return;
        if (QMenu* submenu = action_->menu()) {
            menu_->setActiveAction(action_);
            // Opens the submenu beside its item, at the item's top right corner. popup() returns
            // at once, so the caller is not held up while the menu is open.
            submenu->popup(menu_->mapToGlobal(menu_->actionGeometry(action_).topRight()));
        } else {
            menu_->setActiveAction(action_);
            action_->trigger();
            // Triggering from code does not close the menus as a click would. The walk hides this
            // menu and then each parent that is a menu, so a submenu's item closes the options
            // menu too. menu_ is read after the trigger: if the action destroyed the menu, the
            // loop ends at once.
            for (QWidget* w = menu_; auto* m = qobject_cast<QMenu*>(w); w = m->parentWidget()) m->hide();
        }
    }
    // The mnemonic, as a stock menu gives it.
    QStringList keyBindingsForAction(const QString&) const override {
        if (!action_ || action_->isSeparator()) return {};
        // Uses the raw caption, since spoken() would remove the "&" this looks for: "Theme(&T)"
        // gives Alt+T, and a caption without a mnemonic gives an empty sequence.
        const QKeySequence key = QKeySequence::mnemonic(action_->text());
        return key.isEmpty() ? QStringList{} : QStringList{key.toString(QKeySequence::NativeText)};
    }

private:
    QPointer<QMenu> menu_;
    QPointer<QAction> action_;
};

// The options menu and its submenu, whose items are ours: they are found by their actions.
class MenuAccessible : public QAccessibleWidget {
public:
    explicit MenuAccessible(QMenu* menu) : QAccessibleWidget(menu, QAccessible::PopupMenu) {}
    // Counts every action, separators included, so that an index means the same place here and in
    // the menu's action list.
    int childCount() const override { return int(menu()->actions().size()); }
    QAccessibleInterface* child(int index) const override {
        const QList<QAction*> actions = menu()->actions();
        return index >= 0 && index < actions.size() ? QAccessible::queryAccessibleInterface(actions[index]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        // A child that is not a menu item has no QAction behind it; the cast gives null, which is
        // not in the list, and the answer is -1.
        return int(menu()->actions().indexOf(qobject_cast<QAction*>(child->object())));
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        for (int i = 0; i < childCount(); ++i)
            if (QAccessibleInterface* c = child(i); c && c->rect().contains(x, y)) return c;
        return nullptr;
    }

private:
    // The constructor takes nothing but a QMenu, so the unchecked cast fits the object.
    QMenu* menu() const { return static_cast<QMenu*>(object()); }
};

QMenu* menuOf(QAction* action) {
    for (QObject* o : action->associatedObjects())
        if (auto* menu = qobject_cast<QMenu*>(o)) return menu;
    return nullptr;
}

// Qt calls this with the class names of an object, from its own class up through its bases, until
// an interface comes back. Comparing the key makes one level answer, and null leaves the object to
// other factories. Menus and actions are taken over only when they carry the CheckableAlways
// property, with either value; others keep Qt's own handling.
QAccessibleInterface* factory(const QString& key, QObject* object) {
    if (auto* window = qobject_cast<QtWindow*>(object); window && key == QLatin1String("plat::qt::QtWindow"))
        return new WindowAccessible(window);
    if (!object || !object->property(CheckableAlways).isValid()) return nullptr;
    if (auto* menu = qobject_cast<QMenu*>(object); menu && key == QLatin1String("QMenu"))
        return new MenuAccessible(menu);
    if (auto* action = qobject_cast<QAction*>(object); action && key == QLatin1String("QAction"))
        if (QMenu* menu = menuOf(action)) return new MenuItemAccessible(menu, action);
    return nullptr;
}

}  // namespace

namespace {

// The window's accessible face, if something has asked for it: none is made for nobody.
WindowAccessible* accessibleOf(QtWindow& window) {
    // Tested before the query, because queryAccessibleInterface() would itself build the face.
    if (!window.property(Faced).toBool()) return nullptr;
    return dynamic_cast<WindowAccessible*>(QAccessible::queryAccessibleInterface(&window));
}

}  // namespace

void announceFocus(QtWindow& window) {
    WindowAccessible* self = accessibleOf(window);
    if (!self) return;
    // Either the focused drawn control or, when there is none, the widget Qt finds; with neither,
    // nothing is sent.
    QAccessibleInterface* focused = self->focusChild();
    if (!focused) return;
    QAccessibleEvent e(focused, QAccessible::Focus);
    tell(e);
}

// Qt keeps the interface it first made for an object, so this has to run before the windows and
// menus concerned are first queried.
void installAccessibility() { QAccessible::installFactory(factory); }

// The parameter hides the function of the same name, hence the full qualification. A new observer
// replaces the former one, and an empty function ends the watching.
void observeEvents(std::function<void(QAccessibleEvent&)> observer) { plat::qt::observer() = std::move(observer); }

namespace {

const DrawnControl* withId(const std::vector<DrawnControl>& all, int id) {
    for (const DrawnControl& c : all)
        if (c.id == id) return &c;
    return nullptr;
}

}  // namespace

// To be called while the window still holds the old list, with the new one passed in: a listener
// told of the end can then still read the control's name and role. Controls nobody asked about are
// skipped, as drawnOf() would create an interface merely to announce its end.
void controlsGoing(QtWindow& window, const std::vector<DrawnControl>& now) {
    WindowAccessible* self = accessibleOf(window);
    if (!self) return;
    for (const DrawnControl& c : window.drawnControls()) {
        if (withId(now, c.id) || !self->known(c.id)) continue;
        QAccessibleEvent gone(self->drawnOf(c.id), QAccessible::ObjectDestroyed);
        tell(gone);
    }
}

// To be called once the window holds the new list, with the old one passed in. Vanished controls
// are forgotten first, after controlsGoing() has told of them. Changes of focus are not compared
// here; announceFocus() sends those.
void controlsChanged(QtWindow& window, const std::vector<DrawnControl>& before) {
    WindowAccessible* self = accessibleOf(window);
    if (!self) return;
    for (const DrawnControl& c : before)
        if (!withId(window.drawnControls(), c.id)) self->forget(c.id);
    for (const DrawnControl& c : window.drawnControls()) {
        const DrawnControl* was = withId(before, c.id);
        QAccessibleInterface* iface = self->drawnOf(c.id);
        if (!was) {
            QAccessibleEvent came(iface, QAccessible::ObjectCreated);
            tell(came);
            // A new control has no former state to compare with, and listeners read its details
            // from the interface.
            continue;
        }
        if (was->name != c.name) {
            QAccessibleEvent named(iface, QAccessible::NameChanged);
            tell(named);
        }
        QAccessible::State changed;
        // The event's state marks which flags changed, not their new values: a control becoming
        // available sets disabled here just as one becoming unavailable does. The listener reads
        // the present value from state().
        changed.disabled = was->available != c.available;
        changed.checked = was->checked != c.checked;
        // state() reports the two together, so they have to change together.
        changed.pressed = changed.checked;
        if (changed.disabled || changed.checked) {
            QAccessibleStateChangeEvent states(iface, changed);
            tell(states);
        }
        if (was->value != c.value) {
            QAccessibleValueChangeEvent value(iface, c.value);
            tell(value);
        }
    }
}

void descriptionChanged(QtWindow& window) {
    WindowAccessible* self = accessibleOf(window);
    if (!self) return;
    QAccessibleEvent described(self, QAccessible::DescriptionChanged);
    tell(described);
}

// The window must already hold the new text, since listeners read it from the announcer when the
// events arrive. All three events go out on each call, so repeating the same words is announced
// again.
void announceChange(QtWindow& window) {
    WindowAccessible* self = accessibleOf(window);
    if (!self) return;
    QAccessibleInterface* announcer = self->announcer();
    QAccessibleEvent hide(announcer, QAccessible::ObjectHide);
    tell(hide);
    QAccessibleEvent named(announcer, QAccessible::NameChanged);
    tell(named);
    QAccessibleEvent show(announcer, QAccessible::ObjectShow);
    tell(show);
}

}  // namespace plat::qt
