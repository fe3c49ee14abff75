/*
 * Checks that a timer which sleeps until work is due acts at the same milliseconds as one ticking
 * every 10 ms. A table of cases first pins down which grid tick comes next for a given due time.
 * Then one script of inputs drives two forms, each on its own fake platform and clock: one gets
 * every tick, the other only those its timer's due time calls for. Each run logs the time, state,
 * drawing and sound of whatever changed, and the two logs must match entry by entry.
 */
#include <functional>
#include <sstream>

#include "fixtures/FormFixture.h"
#include "platform/ui/TimerTicks.h"

namespace {

// ---- the ticks a sleeping timer delivers ----

struct TicksCase {
    const char* name;
    // The last case starts at 0xFFFFFFF6, where adding 10 wraps to 0, so a due time of 45 must
    // still count as later than the start.
    std::uint32_t start;
    std::vector<std::uint32_t> delivered;  // times at which the ticks came
    std::uint32_t now;
    // Empty when the timer was not told how long it may sleep, so the very next grid tick is
    // wanted.
    std::optional<std::uint32_t> due;
    std::uint32_t next;
};

TEST(TimerTicks, DeliverTheFirstTickOfTheGridFromTheDueTime) {
    // Ticks at 1010 and 1021 leave the grid alone, the second being 1 ms late, so 1030 is next. A
    // tick at 1025 is 15 ms behind 1010, more than one interval, so the grid restarts there and
    // gives 1035. With the long handler it is 1045 and 1020 has not been delivered: that tick
    // lands at 1045, the grid goes on to 1055 and 1065, and the due time is met exactly. With due
    // at 1040, already past, the answer is 1020 itself, a time before now.
    const TicksCase cases[] = {
        {"not told: every tick", 1000, {}, 1003, std::nullopt, 1010},
        {"ticks on time keep the grid", 1000, {1010, 1021}, 1022, std::nullopt, 1030},
        {"a tick more than an interval late starts the grid again", 1000, {1025}, 1026, std::nullopt, 1035},
        {"due on a tick", 1000, {1010}, 1011, 1070, 1070},
        {"due between ticks: the tick after", 1000, {1010}, 1011, 1065, 1070},
        {"due just after a tick", 1000, {1010}, 1011, 1071, 1080},
        {"due already: the next tick", 1000, {1010}, 1011, 1005, 1020},
        {"a long handler: the tick it held up came at its end and moved the grid", 1000, {1010}, 1045, 1065, 1065},
        {"a long handler past the due time: the held-up tick comes at once", 1000, {1010}, 1045, 1040, 1020},
        {"the tick count wraps", 0xFFFFFFF6u, {0u}, 2, 45, 50},
    };
    for (const TicksCase& c : cases) {
        plat::TimerTicks ticks(10);
        ticks.start(c.start);
        for (std::uint32_t at : c.delivered) ticks.delivered(at);
        EXPECT_EQ(ticks.next(c.now, c.due), c.next) << c.name;
    }
}

// ---- the form driven by ticks every 10 ms and by the sleeping timer ----

// A form from its creation on the fake platform, its timer on a 10 ms grid, driven by a script
// of inputs; it notes the time and what changed at every tick or input that changed anything.
class FormRun {
public:
    explicit FormRun(bool sleeping) : sleeping_(sleeping) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the form is created.
        std::ofstream(folder_.settings(), std::ios::binary) << "[Quorix.ini]\r\nFate=0\r\n";
        form = std::make_unique<TQuorixFM>(platform_);
        form->FormCreate();
        ticks_.start(fakes.clock.tick);
        start_ = fakes.clock.tick;
        last_ = State();
    }

    // The ticks up to t ms after creation, then the input at t.
    void At(std::uint32_t t, const std::function<void(FormRun&)>& input = {}) {
        // Only a tick later than t ends the loop, so one falling exactly on t comes before the
        // input. Calls must be made with rising t, because the clock is then set to t whatever it
        // read before.
        for (;;) {
            // The due time is read anew each round, since the handler or the last input may have
            // moved it.
            const std::uint32_t at = sleeping_ ? ticks_.next(fakes.clock.tick, form->Timer1.sleepsUntil()) : ticks_.next();
            if (at - start_ > t) break;
            fakes.clock.tick = at;
            ticks_.delivered(at);
            ++delivered;
            form->Timer1.fire();
            Note("tick");
        }
        fakes.clock.tick = start_ + t;
        if (input) {
            input(*this);
            Note("input");
        }
    }

    void Press(int x, int y, plat::MouseButton b = plat::MouseButton::Left) { fakes.window.onMouseDown(b, 0, x, y); }
    void Release(int x, int y, plat::MouseButton b = plat::MouseButton::Left) { fakes.window.onMouseUp(b, 0, x, y); }
    void Move(int x, int y) { form->FormMouseMove(nullptr, plat::ssLeft, x, y); }
    void PressButton(int index) { Press(form->ButtonTable[index].X + 2, form->ButtonTable[index].Y + 2); }
    void ReleaseButton(int index) { Release(form->ButtonTable[index].X + 2, form->ButtonTable[index].Y + 2); }

    plat::fake::FakePlatform fakes;
    std::unique_ptr<TQuorixFM> form;
    std::vector<std::string> log;
    int delivered = 0;

private:
    // What a user could tell apart, but for the pixels.
    std::string State() {
        const TQuorixFM& f = *form;
        std::ostringstream s;
        // The time of the last step is part of the state, so a step taken at another moment shows
        // even if nothing else differs.
        s << "step " << f.AnimStep << " last " << f.Steps.last() - start_ << " mascot " << f.Mascot.pose() << '/'
          << f.Mascot.face() << '/' << f.Mascot.counter() << " heart " << f.Heart.value() << " card " << f.CurrentCard
          << " labels " << f.LabelTittle.caption() << f.LabelTittle.visible() << f.LabelKaisetu.visible()
          << f.LabelCreator.caption() << f.LabelCreator.visible() << " memo " << f.Memo1.readOnly() << " window "
          << fakes.window.left() << ',' << fakes.window.top() << " cursor " << fakes.screen.cursor();
        return s.str();
    }

    void Note(const char* what) {
        std::string state = State();
        std::ostringstream s;
        for (const plat::Rect& r : fakes.window.invalidated) s << " drew " << r.x << ',' << r.y << ' ' << r.w << 'x' << r.h;
        if (!fakes.window.invalidated.empty()) s << " pixels " << DrawnHash();
        // Cast to void so that the stream prints the address instead of reading the bytes as text.
        for (const std::uint8_t* sound : fakes.sound.events) s << " sound " << static_cast<const void*>(sound);
        // Returning here loses nothing: an empty text means there was no drawing or sound waiting
        // to be cleared.
        if (state == last_ && s.str().empty()) return;
        log.push_back(std::to_string(fakes.clock.tick - start_) + ' ' + what + ": " + state + s.str());
        last_ = std::move(state);
        fakes.window.invalidated.clear();
        fakes.sound.events.clear();
    }

    std::uint64_t DrawnHash() {
        // Mixes in the pixels one by one, so their order counts as well as their values. It must
        // run before the rectangles are cleared, and it reads the window as it stands after the
        // whole tick or input.
        std::uint64_t h = 14695981039346656037u;
        const plat::Bitmap& shown = fakes.window.canvas();
        for (const plat::Rect& r : fakes.window.invalidated)
            for (int y = r.y; y < r.y + r.h; ++y)
                for (int x = r.x; x < r.x + r.w; ++x) h = (h ^ shown.pixel(x, y)) * 1099511628211u;
        return h;
    }

    bool sleeping_;
    ProgramFolder folder_;
    // Built from fakes and folder_, so both must stay declared above it.
    plat::Platform platform_ = fakes.platform(plat::ResourceTable::builtIn(), folder_.program());
    plat::TimerTicks ticks_{10};
    std::uint32_t start_ = 0;
    std::string last_;
};

// Inputs at times off the tick grid: a fortune, a random draw, a drag, the gallery and a card
// picked there, the creator button held, the mascot at every speed.
void Script(FormRun& r) {
    r.At(703, [](FormRun& r) {
        const std::string wish = plat::utf8ToSjis("明日の天気");
        r.form->Memo1.userEdited(wish, int(wish.size()));
    });
    r.At(1203, [](FormRun& r) { r.PressButton(FortuneButton); });
    r.At(1291, [](FormRun& r) { r.ReleaseButton(FortuneButton); });
    r.At(3507, [](FormRun& r) {
        r.fakes.random.ints = {1, 4};
        r.PressButton(RandomButton);
    });
    r.At(3584, [](FormRun& r) { r.ReleaseButton(RandomButton); });
    r.At(6011, [](FormRun& r) { r.Press(420, 100); });
    r.At(6104, [](FormRun& r) { r.Move(430, 95); });
    r.At(6157, [](FormRun& r) { r.Move(441, 90); });
    r.At(6232, [](FormRun& r) { r.Release(441, 90); });
    r.At(6801, [](FormRun& r) { r.PressButton(IndexNextButton); });
    r.At(6846, [](FormRun& r) { r.ReleaseButton(IndexNextButton); });
    r.At(7609, [](FormRun& r) { r.Press(IndexX + 20, IndexY + 30); });
    r.At(7655, [](FormRun& r) { r.Release(IndexX + 20, IndexY + 30); });
    r.At(11003, [](FormRun& r) { r.PressButton(CreatorButton); });
    r.At(11498, [](FormRun& r) { r.ReleaseButton(CreatorButton); });
    TQuorixFM& f = *r.form;
    plat::MenuItem* speeds[] = {&f.MascotSpChg0, &f.MascotSpChg1, &f.MascotSpChg2, &f.MascotSpChg3, &f.MascotSpChg4,
                                &f.MascotSpChg5, &f.MascotSpChg6, &f.MascotSpChg7, &f.MascotSpChg8, &f.MascotSpChg9};
    // The step of 1503 ms shifts each round by 3 ms against the 10 ms grid: 12007, 13510, 15013
    // and so on.
    std::uint32_t t = 12007;
    for (plat::MenuItem* speed : speeds) {
        r.At(t, [speed](FormRun&) { speed->click(); });
        r.At(t + 404, [](FormRun& r) { r.Press(MascotHitX + 20, MascotHitY + 40); });
        r.At(t + 450, [](FormRun& r) { r.Release(MascotHitX + 20, MascotHitY + 40); });
        t += 1503;
    }
    // Two more seconds without input, so what the last press set going is compared too.
    r.At(t + 2000);
}

TEST(SleepingTimer, EveryStepLandsWhenATickEvery10MsLandsIt) {
    FormRun every(false), sleeping(true);
    Script(every);
    Script(sleeping);
    // Equal sizes come first, as the loop indexes both logs by the length of one.
    ASSERT_EQ(every.log.size(), sleeping.log.size());
    for (std::size_t i = 0; i < every.log.size(); ++i) ASSERT_EQ(every.log[i], sleeping.log[i]) << i;
    // The script did what it says: two fortunes, a card picked, a drag, the creator shown, speeds.
    EXPECT_EQ(every.form->CurrentCard, sleeping.form->CurrentCard);
    EXPECT_NE(every.fakes.window.left(), 0);
    EXPECT_EQ(every.form->Mascot.speed(), 9);
    // Guards against two logs that agree because hardly anything happened.
    EXPECT_GT(every.log.size(), 400u);
    // One tick a step, and none between.
    EXPECT_LT(sleeping.delivered * 5, every.delivered);
}

}  // namespace
