/*
 * Carries out the component changes that need an order of steps, telling the attached peer through
 * notify() once the new state is stored.
 */
#include "platform/ui/Components.h"

namespace plat {

void Memo::setText(std::string t) {
    if (t == text_) return;
    text_ = std::move(t);
    notify();
    if (onChange) onChange();
}

// Reports even an equal text, unlike setText, as the caret may differ.
void Memo::userEdited(std::string t, int caret) {
    text_ = std::move(t);
    selStart_ = caret;
    notify();
    if (onChange) onChange();
}

void MenuItems::add(MenuItem& item) {
    item.parent_ = this;
    items_.push_back(&item);
}

MenuItem* MenuItems::find(std::string_view name) const {
    for (MenuItem* item : items_) {
        // Depth first: an item's submenu is searched before the next item.
        if (item->name() == name) return item;
        if (MenuItem* below = item->find(name)) return below;
    }
    return nullptr;
}

void PopupMenu::popup(int screenX, int screenY) {
    if (onPopup) onPopup();
    popupX_ = screenX;
    popupY_ = screenY;
    ++popups_;
    notify();
}

void MenuItem::setChecked(bool c) {
    // Runs even when this item is already checked, so its group keeps no second checked item.
    if (c && radioItem_ && parent_)
        for (MenuItem* other : parent_->items())
            if (other != this && other->radioItem_ && other->groupIndex_ == groupIndex_ && other->checked_) {
                other->checked_ = false;
                other->notify();
            }
    if (checked_ == c) return;
    checked_ = c;
    notify();
}

}  // namespace plat
