#include "platform/qt/MenuPeer.h"

#include <map>

#include <QAction>
#include <QActionGroup>
#include <QGuiApplication>
#include <QTimer>

#include "platform/qt/Peers.h"

namespace plat::qt {

namespace {
constexpr int FirstItemDelay = 50;  // ms
}  // namespace

const char* const CheckableAlways = "velmoracle-checkable";

// An item shows a mark only while it is checked, as the items of the form toolkit do; radio
// items are always checkable so that their group keeps one mark.
class MenuItemPeer : public Peer {
public:
    MenuItemPeer(MenuItem& item, QAction& action) : item_(item), action_(action) { item_.attach(this); }
    ~MenuItemPeer() override { item_.attach(nullptr); }

    void changed() override {
        action_.setProperty(CheckableAlways, item_.toggle() || item_.radioItem());
        if (item_.separator()) {
            action_.setSeparator(true);
            return;
        }
        const QString caption = fromSjis(item_.caption());
        if (action_.text() != caption) action_.setText(caption);
        action_.setEnabled(item_.enabled());
        action_.setCheckable(item_.checked() || item_.radioItem());
        action_.setChecked(item_.checked());
    }

private:
    MenuItem& item_;
    QAction& action_;
};

namespace {

// The window picture's plum and gold: pale gold on plum 13.9:1, plum on the gold highlight 9.7:1,
// a disabled item 5.1:1. Submenus are children of the menu and take the same sheet.
constexpr const char* kMenuStyle =
    "QMenu { background: rgb(40,14,38); color: rgb(250,226,160); border: 1px solid rgb(226,186,104);"
    " padding: 3px 0; }"
    "QMenu::item { padding: 3px 22px 3px 24px; background: transparent; }"
    "QMenu::item:selected { background: rgb(226,186,104); color: rgb(40,14,38); }"
    "QMenu::item:disabled { color: rgb(160,128,150); }"
    "QMenu::item:disabled:selected { background: rgb(74,28,64); color: rgb(160,128,150); }"
    "QMenu::separator { height: 1px; background: rgb(140,100,80); margin: 3px 8px; }";

}  // namespace

PopupMenuPeer::PopupMenuPeer(PopupMenu& menu, FormLink& link) : popupMenu_(menu), link_(link) {
    menu_.setStyleSheet(kMenuStyle);
    addItems(menu_, popupMenu_);
    popups_ = popupMenu_.popups();
    popupMenu_.attach(this);
}

PopupMenuPeer::~PopupMenuPeer() { popupMenu_.attach(nullptr); }

void PopupMenuPeer::changed() {
    if (popupMenu_.popups() == popups_) return;
    popups_ = popupMenu_.popups();
    menu_.popup(QPoint(popupMenu_.popupX(), popupMenu_.popupY()));
    // Opened from the keyboard, the menu starts on its first item, so that a screen reader says
    // where the keyboard went; a mouse's menu starts on none. Once the menu's window is up: the
    // toolkit tells the main window active again as it shows, which would be said after the item.
    if (QGuiApplication::mouseButtons() != Qt::NoButton) return;
    QTimer::singleShot(FirstItemDelay, &menu_, [this] {
        if (!menu_.isVisible() || menu_.activeAction()) return;
        for (QAction* action : menu_.actions())
            if (action->isEnabled() && !action->isSeparator() && action->isVisible()) {
                menu_.setActiveAction(action);
                break;
            }
    });
}

void PopupMenuPeer::addItems(QMenu& into, const MenuItems& items) {
    into.setProperty(CheckableAlways, true);
    std::map<int, QActionGroup*> groups;
    for (MenuItem* item : items.items()) {
        QAction* action = nullptr;
        if (!item->items().empty()) {
            QMenu* submenu = into.addMenu(QString());
            addItems(*submenu, *item);
            action = submenu->menuAction();
        } else {
            action = into.addAction(QString());
            QObject::connect(action, &QAction::triggered, &menu_, [this, item] { chosen(*item); });
        }
        if (item->radioItem()) {
            QActionGroup*& group = groups[item->groupIndex()];
            if (!group) group = new QActionGroup(&into);
            group->addAction(action);
        }
        items_.push_back(std::make_unique<MenuItemPeer>(*item, *action));
    }
}

// Qt has already turned the action's mark over; the item's handler decides.
void PopupMenuPeer::chosen(MenuItem& item) {
    link_.run([&item] { item.click(); });
    for (const auto& peer : items_) peer->changed();
}

}  // namespace plat::qt
