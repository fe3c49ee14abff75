#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/ui/Bitmap.h"
#include "platform/formats/CursorFile.h"
#include "platform/ui/Events.h"
#include "platform/ui/Geometry.h"

namespace plat {

// Something drawn on the window that a press acts on, as an assistive technology (a screen
// reader) is told of it. Texts are the program's own, in Shift-JIS.
struct DrawnControl {
    enum Role { Button, Graphic, Gauge };
    // The outline of what is drawn, which the keyboard's mark follows.
    enum Shape { Box, Pill, Round };
    Role role = Button;
    std::string name;
    Rect rect;               // in client pixels
    bool available = false;  // shown, enabled, and a press now would act
    int value = 0, maximum = 0;  // a gauge's level
    bool focused = false;    // the keyboard is on it
    int id = 0;              // what the control is, the same while it shows, whatever its place
    Shape shape = Box;
    bool toggle = false, checked = false;  // a button that stays in or out, and which
    std::string keys;        // the keys that press it, as a screen reader says them
    bool operator==(const DrawnControl&) const = default;
};

// The form's own window. What is drawn onto it shows on screen; its events come back
// through the handlers, delivered by the peer.
class Window {
public:
    virtual ~Window() = default;
    virtual void setClientSize(int width, int height) = 0;
    // Draws src's rectangle onto the window at (dx, dy), clipped to the window.
    virtual void draw(int dx, int dy, const Bitmap& src, Rect srcRect) = 0;

    virtual int left() const = 0;
    virtual int top() const = 0;
    virtual void setPosition(int left, int top) = 0;
    // Where the display has the window now, which a window manager may tell the window only later.
    virtual Point placeOnDisplay() const { return {left(), top()}; }
    virtual void minimize() = 0;
    virtual void close() = 0;
    // The window's outline: the union of the rectangles, in client pixels.
    virtual void setRegion(const std::vector<Rect>& rects) = 0;
    // Above all other windows or not; the window and its outline stay as they are.
    virtual void setStayOnTop(bool on) = 0;
    virtual bool stayOnTop() const = 0;

    std::function<void()> onPaint;  // the window's picture is wanted again
    MouseHandler onMouseDown, onMouseUp;
    MoveHandler onMouseMove;
    KeyHandler onKeyDown;           // every key, before a focused control sees it
    // A key that moves about the window (Tab, Space on a drawn control, the menu keys), before
    // onKeyDown; true when the form took it, and then nothing else sees it.
    std::function<bool(int key, ShiftState)> onNavigationKey;
    std::function<void()> onClose;  // the window goes away; the last handler to run
    // A window manager moved the window before it first showed, to this place.
    std::function<void(Point)> onMovedBeforeShown;
    // The drawn controls in reading order, and a press on one of them, for assistive technology.
    std::function<std::vector<DrawnControl>()> onDescribe;
    std::function<void(std::size_t)> onPressControl;
    // Says the text once to a screen reader, if one listens.
    virtual void announce(const std::string& text) { (void)text; }
    // The keyboard leaves the child controls for the window's own drawn controls, and a screen
    // reader hears which of them it is on now.
    virtual void takeFocus() {}
    virtual void focusChanged() {}
    // What a screen reader says of the window itself beside its name: the card shown.
    virtual void describe(const std::string& text) { (void)text; }
    // A key that moved about the window is let go (Space on a drawn control).
    std::function<void(int key)> onNavigationKeyUp;
};

class Screen {
public:
    virtual ~Screen() = default;
    // The primary monitor's rectangle on the desktop; its corner need not be (0, 0).
    virtual Rect primary() const = 0;
    int width() const { return primary().w; }
    int height() const { return primary().h; }
    // Every monitor's rectangle on the desktop.
    virtual std::vector<Rect> monitors() const = 0;
    virtual void installCursor(int slot, const CursorImage& cursor) = 0;
    // The application's cursor, over every control.
    virtual void setCursor(int slot) = 0;
    virtual int cursor() const = 0;
};

// Whole days since 1899-12-30, like the dates the settings file stores.
using Date = int;

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since an arbitrary start; wraps after about 49.7 days.
    virtual std::uint32_t tickCount() = 0;
    virtual Date today() = 0;
};

class Random {
public:
    virtual ~Random() = default;
    // A uniform integer in 0 .. n - 1.
    virtual int random(int n) = 0;
    // A uniform float in [0, 1).
    virtual double randomFloat() = 0;
    // Seed again from the clock.
    virtual void randomize() = 0;
};

class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    // Starts a complete WAVE file from memory and returns at once; the memory stays valid.
    // With no audio device it plays nothing and reports nothing.
    virtual void play(std::span<const std::uint8_t> wave) = 0;
    virtual void stop() = 0;
};

// The desktop's web browser. Every call returns at once: the desktop is asked beside the window.
class Browser {
public:
    virtual ~Browser() = default;
    // Starts looking for the program the desktop opens web pages with; once is enough.
    virtual void findBrowser() = 0;
    // Opens the address with that program, or with the desktop's default action when there is none.
    virtual void open(const std::string& url) = 0;
};

// Makes a BMP file the desktop's wallpaper.
class Wallpaper {
public:
    virtual ~Wallpaper() = default;
    // Returns at once; done runs later on the user-interface thread, with false when the desktop
    // did not take the picture or did not answer in time.
    virtual void setWallpaper(const std::string& bmpPath, std::function<void(bool)> done) = 0;
};

class MessageBox {
public:
    virtual ~MessageBox() = default;
    virtual void show(const std::string& utf8Message) = 0;
};

}  // namespace plat
