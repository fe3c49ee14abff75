#pragma once
#include <cstdint>
#include <deque>
#include <random>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/Clip.h"
#include "platform/Platform.h"
#include "platform/Services.h"

namespace plat::fake {

class FakeWindow : public Window {
public:
    void setClientSize(int w, int h) override {
        // Setting the same size keeps the picture; any other size starts a new bitmap and loses
        // the old one.
        if (w != image_.width() || h != image_.height()) image_ = Bitmap(w, h);
    }
    void draw(int dx, int dy, const Bitmap& src, Rect r) override {
        // A draw that clipCopy turns down leaves no trace, so invalidated lists only draws that
        // reached the picture.
        if (!clipCopy(dx, dy, r, src.width(), src.height(), image_.width(), image_.height())) return;
        image_.copyRect(dx, dy, src, r);
        invalidated.push_back({dx, dy, r.w, r.h});
    }
    // What the window shows.
    Bitmap& canvas() { return image_; }
    int left() const override { return left_; }
    int top() const override { return top_; }
    void setPosition(int l, int t) override { left_ = l; top_ = t; }
    void minimize() override { ++minimized; }
    void close() override { ++closed; }
    // The counter tells setting an equal region again from not setting it at all.
    void setRegion(const std::vector<Rect>& rects) override { region = rects; ++regionSets; }
    void setStayOnTop(bool on) override { onTop = on; }
    bool stayOnTop() const override { return onTop; }
    void announce(const std::string& text) override { announced.push_back(text); }

    std::vector<Rect> invalidated;
    std::vector<std::string> announced;
    int minimized = 0, closed = 0;
    std::vector<Rect> region;
    int regionSets = 0;
    bool onTop = false;

private:
    Bitmap image_;
    int left_ = 0, top_ = 0;
};

class FakeScreen : public Screen {
public:
    Rect primary() const override { return {x, y, w, h}; }
    // The primary screen alone unless a test gives more.
    std::vector<Rect> monitors() const override { return monitorRects.empty() ? std::vector<Rect>{primary()} : monitorRects; }
    void installCursor(int slot, const CursorImage& c) override {
        // Slots may come in any order: slot 5 on an empty list makes six entries, the first five
        // being default images.
        if (slot >= int(installed.size())) installed.resize(slot + 1);
        installed[slot] = c;
    }
    // Only remembers the slot; whether a cursor was installed there is not checked.
    void setCursor(int slot) override { current = slot; }
    int cursor() const override { return current; }

    int x = 0, y = 0, w = 1024, h = 768;
    std::vector<Rect> monitorRects;
    int current = 0;
    std::vector<CursorImage> installed;
};

class FakeClock : public Clock {
public:
    std::uint32_t tickCount() override { return tick; }
    Date today() override { return day; }
    // Tests move time by writing here; adding past the 32-bit end wraps to 0.
    std::uint32_t tick = 100000;
    Date day = 45000;
};

// Hands out queued values first, then values of a fixed-seed generator.
class FakeRandom : public Random {
public:
    int random(int n) override {
        // A queued value is brought into 0..n-1 by the remainder: 7 asked with n = 5 gives 2. A
        // test should queue values below n to get them unchanged. n must not be 0.
        if (!ints.empty()) { int v = ints.front(); ints.pop_front(); return v % n; }
        return int(gen() % unsigned(n));
    }
    double randomFloat() override {
        // A queued value is returned as it is, while the generated ones are from 0 up to but not
        // including 1.
        if (!floats.empty()) { double v = floats.front(); floats.pop_front(); return v; }
        return double(gen() % 1000000u) / 1000000.0;
    }
    // Counts the call but leaves the generator alone, so the sequence stays repeatable.
    void randomize() override { ++reseeds; }

    std::deque<int> ints;
    std::deque<double> floats;
    int reseeds = 0;
    std::mt19937 gen{12345};
};

// Keeps addresses, not bytes: a test compares them with the data of the form's wave slots. Only
// events shows how plays and stops followed each other.
class FakeSound : public SoundOutput {
public:
    void play(std::span<const std::uint8_t> wave) override { played.push_back(wave.data()); events.push_back(wave.data()); }
    void stop() override { ++stops; events.push_back(nullptr); }
    std::vector<const std::uint8_t*> played;
    std::vector<const std::uint8_t*> events;  // nullptr marks a stop
    int stops = 0;
};

class FakeBrowser : public Browser {
public:
    void findBrowser() override { ++lookups; }
    void open(const std::string& url) override { opened.push_back(url); }
    std::vector<std::string> opened;
    int lookups = 0;
};

class FakeWallpaper : public Wallpaper {
public:
    // With answers set, done is called before this returns. Otherwise it is kept, and the test
    // calls it from pending later, with a result of its own choice, to play a late answer.
    void setWallpaper(const std::string& path, std::function<void(bool)> done) override {
        set.push_back(path);
        if (answers)
            done(works);
        else
            pending.push_back(std::move(done));
    }
    std::vector<std::string> set;
    // The result given to done when answering at once.
    bool works = true;
    bool answers = true;  // false: the answers wait in pending
    std::vector<std::function<void(bool)>> pending;
};

class FakeMessageBox : public MessageBox {
public:
    void show(const std::string& m) override { messages.push_back(m); }
    std::vector<std::string> messages;
};

// Services of the caller's own in place of the fakes; null keeps the fake.
struct Own {
    // These pointers are borrowed: whoever sets them keeps the objects alive as long as the
    // platform is used.
    Window* window = nullptr;
    Browser* browser = nullptr;
    Wallpaper* wallpaper = nullptr;
    // Has no fake behind it, so null is passed on as null.
    PicturePrefetch* prefetched = nullptr;
};

// All fakes together, ready to build a form on.
struct FakePlatform {
    FakeWindow window;
    FakeScreen screen;
    FakeClock clock;
    FakeRandom random;
    FakeSound sound;
    FakeMessageBox messages;
    FakeBrowser browser;
    FakeWallpaper wallpaper;
    // The one way tests, benchmarks and fuzz targets build a platform.
    Platform platform(const ResourceTable& resources, std::string programPath = "/opt/velmoracle/velmoracle",
                      Own own = {}) {
        // Each choice yields a reference, either to the caller's service or to the member here, so
        // later changes to a fake are seen by the form.
        return Platform{own.window ? *own.window : window,
                        screen,
                        clock,
                        random,
                        sound,
                        messages,
                        own.browser ? *own.browser : browser,
                        own.wallpaper ? *own.wallpaper : wallpaper,
                        resources,
                        std::move(programPath),
                        own.prefetched};
    }
};

}  // namespace plat::fake
