#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Events.h"
#include "platform/ui/Geometry.h"

namespace plat {

// A toolkit peer mirrors a component on screen; it is told after every change.
class Peer {
public:
    virtual ~Peer() = default;
    virtual void changed() = 0;
};

class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    void attach(Peer* peer) { peer_ = peer; notify(); }
    Peer* peer() const { return peer_; }

protected:
    void notify() { if (peer_) peer_->changed(); }

private:
    Peer* peer_ = nullptr;
};

// Texts of labels and of the memo are Shift-JIS bytes; font names are UTF-8.
struct Font {
    std::string name;
    int height = 12;   // cell height in pixels
    Color color = 0;   // window text colour
    bool operator==(const Font&) const = default;
};

enum class Alignment { Left, Center, Right };
enum class TextLayout { Top, Center, Bottom };

class Control : public Component {
public:
    int left() const { return left_; }
    int top() const { return top_; }
    int width() const { return width_; }
    int height() const { return height_; }
    bool visible() const { return visible_; }
    Color color() const { return color_; }
    const Font& font() const { return font_; }
    // What a screen reader calls the control, Shift-JIS.
    const std::string& accessibleName() const { return accessibleName_; }

    void setBounds(int l, int t, int w, int h) { left_ = l; top_ = t; width_ = w; height_ = h; notify(); }
    void setVisible(bool v) { if (visible_ != v) { visible_ = v; notify(); } }
    void show() { setVisible(true); }
    void hide() { setVisible(false); }
    void setColor(Color c) { color_ = c; notify(); }
    void setFont(const Font& f) { font_ = f; notify(); }
    void setAccessibleName(std::string name) { accessibleName_ = std::move(name); notify(); }

    // Mouse events in the control's own coordinates, delivered by the peer.
    MouseHandler onMouseDown, onMouseUp;
    MoveHandler onMouseMove;

private:
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    bool visible_ = true;
    Color color_ = 0xFFFFFF;
    Font font_;
    std::string accessibleName_;
};

class Label : public Control {
public:
    const std::string& caption() const { return caption_; }
    Alignment alignment() const { return alignment_; }
    TextLayout layout() const { return layout_; }
    bool wordWrap() const { return wordWrap_; }

    void setCaption(std::string c) { if (caption_ != c) { caption_ = std::move(c); notify(); } }
    void setAlignment(Alignment a) { alignment_ = a; notify(); }
    void setLayout(TextLayout l) { layout_ = l; notify(); }
    void setWordWrap(bool w) { wordWrap_ = w; notify(); }

private:
    std::string caption_;
    Alignment alignment_ = Alignment::Left;
    TextLayout layout_ = TextLayout::Top;
    bool wordWrap_ = false;
};

class Memo : public Control {
public:
    const std::string& text() const { return text_; }
    bool readOnly() const { return readOnly_; }
    int maxLength() const { return maxLength_; }
    int selStart() const { return selStart_; }
    bool wantReturns() const { return wantReturns_; }

    // Setting the text from code raises the change event when the text differs.
    void setText(std::string t);
    void setReadOnly(bool r) { if (readOnly_ != r) { readOnly_ = r; notify(); } }
    void setMaxLength(int n) { maxLength_ = n; notify(); }
    void setSelStart(int n) { selStart_ = n; notify(); }
    void setWantReturns(bool w) { wantReturns_ = w; notify(); }
    void setFocus() { ++focusRequests_; notify(); }
    int focusRequests() const { return focusRequests_; }
    // Opens the memo's own edit menu at its caret, as its right press does.
    void showEditMenu() { ++editMenuRequests_; notify(); }
    int editMenuRequests() const { return editMenuRequests_; }

    // A user's edit coming back from the peer: the text as typed (already within
    // maxLength bytes) and the caret position in bytes.
    void userEdited(std::string t, int caret);

    std::function<void()> onChange;

private:
    std::string text_;
    bool readOnly_ = false;
    int maxLength_ = 0;  // 0: no limit; counted in Shift-JIS bytes
    int selStart_ = 0;
    bool wantReturns_ = true;
    int focusRequests_ = 0;
    int editMenuRequests_ = 0;
};

// A message timer: the peer calls fire() every interval while enabled. Told that no tick can
// matter before a tick count of the clock, the peer sleeps through the ticks before it and
// delivers the first one at or after it (see TimerTicks).
class Timer : public Component {
public:
    int interval() const { return interval_; }
    bool enabled() const { return enabled_; }
    std::optional<std::uint32_t> sleepsUntil() const { return sleepsUntil_; }
    void setInterval(int ms) { interval_ = ms; notify(); }
    void setEnabled(bool e) { if (enabled_ != e) { enabled_ = e; notify(); } }
    void sleepUntil(std::uint32_t tick) { sleepsUntil_ = tick; notify(); }
    void fire() { if (enabled_ && onTimer) onTimer(); }

    std::function<void()> onTimer;

private:
    int interval_ = 1000;
    bool enabled_ = true;
    std::optional<std::uint32_t> sleepsUntil_;
};

class MenuItem;

// Menu items in their order; a popup menu and an item with a submenu both hold some.
class MenuItems {
public:
    void add(MenuItem& item);
    const std::vector<MenuItem*>& items() const { return items_; }
    // The item of that component name here or in any submenu below, or null.
    MenuItem* find(std::string_view name) const;

private:
    std::vector<MenuItem*> items_;
};

// Captions are Shift-JIS bytes; a caption of "-" is a separator line. Checking a radio
// item unchecks the radio items of its group beside it.
class MenuItem : public Component, public MenuItems {
public:
    explicit MenuItem(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    const std::string& caption() const { return caption_; }
    bool checked() const { return checked_; }
    bool enabled() const { return enabled_; }
    bool radioItem() const { return radioItem_; }
    // An option, on or off: a screen reader calls it checkable either way.
    bool toggle() const { return toggle_; }
    int groupIndex() const { return groupIndex_; }
    int tag() const { return tag_; }
    bool separator() const { return caption_ == "-"; }
    MenuItems* parent() const { return parent_; }

    void setCaption(std::string c) { caption_ = std::move(c); notify(); }
    void setChecked(bool c);
    void setEnabled(bool e) { if (enabled_ != e) { enabled_ = e; notify(); } }
    void setRadioItem(bool r) { radioItem_ = r; notify(); }
    void setToggle(bool t) { toggle_ = t; notify(); }
    void setGroupIndex(int g) { groupIndex_ = g; notify(); }
    void setTag(int t) { tag_ = t; }

    // The user chose the item; the peer calls this.
    void click() { if (enabled_ && onClick) onClick(); }
    std::function<void()> onClick;

private:
    friend class MenuItems;
    std::string name_;
    std::string caption_;
    bool checked_ = false;
    bool enabled_ = true;
    bool radioItem_ = false;
    bool toggle_ = false;
    int groupIndex_ = 0;
    int tag_ = 0;
    MenuItems* parent_ = nullptr;
};

// popup() readies the items (onPopup) and asks the peer to show the menu with its top-left
// corner at that screen point; the menu keeps the request for the peer and for tests.
class PopupMenu : public Component, public MenuItems {
public:
    void popup(int screenX, int screenY);
    int popups() const { return popups_; }
    int popupX() const { return popupX_; }
    int popupY() const { return popupY_; }

    std::function<void()> onPopup;

private:
    int popups_ = 0;
    int popupX_ = 0, popupY_ = 0;
};

}  // namespace plat
