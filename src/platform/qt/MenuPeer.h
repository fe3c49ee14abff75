#pragma once
#include <memory>
#include <vector>

#include <QMenu>

#include "platform/ui/Components.h"
#include "platform/qt/FormLink.h"

namespace plat::qt {

class MenuItemPeer;

// The property of an action that is an option: a screen reader hears it as checkable, on or
// off, though the menu shows a mark only while it is on. The menus and every action of theirs
// carry it, so that their accessible faces are the program's own.
extern const char* const CheckableAlways;

// The popup menu as a QMenu: an action for each item, a submenu for an item that holds
// items, and one exclusive action group for each radio group of a menu. Marks, captions
// and enabled states always follow the items; a choice only reaches the item's handler.
class PopupMenuPeer : public Peer {
public:
    PopupMenuPeer(PopupMenu& menu, FormLink& link);
    ~PopupMenuPeer() override;
    void changed() override;
    // The menu's own window, its submenus inside.
    QWidget& widget() { return menu_; }

private:
    void addItems(QMenu& into, const MenuItems& items);
    void chosen(MenuItem& item);

    PopupMenu& popupMenu_;
    FormLink& link_;
    QMenu menu_;
    std::vector<std::unique_ptr<MenuItemPeer>> items_;  // those of the submenus too
    int popups_ = 0;
};

}  // namespace plat::qt
