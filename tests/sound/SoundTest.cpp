#include "fixtures/FormFixture.h"

using Sound = FormTest;

TEST_F(Sound, EveryPlayStopsTheSoundBefore) {
    // Drops whatever was logged before, so that only this test's calls are compared.
    fakes.sound.events.clear();
    f().PlaySoundIndex(3);
    f().PlaySoundIndex(14);
    const auto* a03 = f().Sounds[3].data();
    const auto* b00 = f().Sounds[14].data();
    EXPECT_EQ(fakes.sound.events, (std::vector<const std::uint8_t*>{nullptr, a03, nullptr, b00}));
}

TEST_F(Sound, MuteSilencesButStillStops) {
    f().SetMute(true);
    fakes.sound.events.clear();
    f().PlaySoundIndex(2);
    // A single null: the stop happened, but no wave followed.
    EXPECT_EQ(fakes.sound.events, std::vector<const std::uint8_t*>{nullptr});
    f().SetMute(false);
    f().PlaySoundIndex(2);
    EXPECT_EQ(Sounds(), std::vector<int>{2});
}

TEST_F(Sound, TableHoldsTheWavesInTheirSlots) {
    const auto& resources = plat::ResourceTable::builtIn();
    // The B waves begin at slot 14, so B06 is at 14 + 6 = 20 and B25 at 14 + 25 = 39.
    const struct { int slot; const char* name; } slots[] = {{1, "A01"}, {13, "A13"}, {14, "B00"}, {20, "B06"}, {39, "B25"}};
    // Same address, not just same bytes: the table points into the resources.
    for (const auto& s : slots) EXPECT_EQ(f().Sounds[std::size_t(s.slot)].data(), resources.open("WAV", s.name).data()) << s.name;
    for (int i = 1; i <= SoundCount; ++i) {
        const auto wave = f().Sounds[std::size_t(i)];
        // Longer than a plain WAV header of 44 bytes, so there is sound after it.
        ASSERT_GT(wave.size(), 44u) << i;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(wave.data()), 4), "RIFF") << i;
    }
}

TEST_F(Sound, OpeningVoicePlaysOnTheFirstTickOnly) {
    // A form of its own, whose timer has not fired yet.
    plat::fake::FakePlatform fresh;
    plat::Platform p = fresh.platform(plat::ResourceTable::builtIn());
    TQuorixFM other(p);
    other.FormCreate();
    fresh.sound.played.clear();
    for (int i = 0; i < 20; ++i) {
        fresh.clock.tick += 10;
        other.Timer1.fire();
    }
    ASSERT_EQ(fresh.sound.played.size(), 1u);
    EXPECT_EQ(fresh.sound.played[0], other.Sounds[1].data());
}

TEST_F(Sound, StepsComeEvery55MillisecondsAcrossTheTickWrap) {
    const struct { std::uint32_t last, now; bool step; } cases[] = {
        {1000, 1054, false}, {1000, 1055, true}, {0xFFFFFFF0u, 0x27u, true}, {0xFFFFFFF0u, 0x26u, false}};
    for (const auto& c : cases) {
        fakes.clock.tick = c.last - 2 * StepPeriod;
        Create();                             // its first step at c.last - StepPeriod
        ASSERT_TRUE(f().Steps.take(c.last));  // and one at c.last
        f().AnimStep = 500;
        fakes.clock.tick = c.now;
        f().Timer1.fire();
        EXPECT_EQ(f().AnimStep, c.step ? 501 : 500) << c.last << " -> " << c.now;
        EXPECT_EQ(f().Steps.last(), c.step ? c.now : c.last);
    }
}
