/*
 * Carries the options, the seen cards and the last fortune between runs through one section of the
 * settings file. Loading first reads all keys into members or locals, then applies them through
 * the setters, so that check marks and dependent state follow. Saving writes the options each
 * time, but the card and the wish only when FortuneTold is set. History holds the fortune as it
 * was read, which lets saving compare the current card with it.
 */
#include "app/MainUnit.h"
#include "platform/desktop/FileLocations.h"
#include "platform/formats/IniFile.h"
#include "support/MySysU.h"

#include <tuple>
#include <variant>

namespace {

constexpr std::string_view S = IniFileName;  // the section is named as the file
constexpr int SmallScreenHeight = 616;        // below it the window stays on top by default
constexpr std::size_t SeenTextMax = 255;
constexpr int DefaultMascotSpeed = 3;

// One overload for each type a setting can hold; SaveSettings picks among them by the type in the
// variant.
void Write(plat::IniFile& ini, std::string_view key, bool value) { ini.writeBool(S, key, value); }
void Write(plat::IniFile& ini, std::string_view key, int value) { ini.writeInteger(S, key, value); }
void Write(plat::IniFile& ini, std::string_view key, const std::string& value) { ini.writeString(S, key, value); }

}  // namespace


void TQuorixFM::LoadSettings() {
    // A height of 600 counts as small, 616 itself does not.
    const bool smallScreen = p_.screen.height() < SmallScreenHeight;
    const plat::Date today = p_.clock.today();
    const plat::IniFile ini(Locations.settingsForReading(), IniFileName);
    Notice.keep(ini.readProblem());

    // Reading has no effect of its own, so the keys are read kind by kind; what is only held
    // until the options are applied goes to these.
    bool resume, resumeIndexMode, mute, penBlack, penDown, lightShow, noMascot, noGauge;
    // These start without a value, so each needs a row in the tables below before it is used.
    int resumeCard, savedStarX, savedStarY, left, top, speed, voice;
    // Drawn on every load, though it is used only when the file has no Fate.
    const int firstFate = p_.random.random(CardCount);
    // The first row names the tuple type for the bare braces after it. Its second element is a
    // reference, so assigning to place fills the variable itself.
    for (const auto& [key, place, fallback] : {
             std::tuple<std::string_view, bool&, bool>{"ResumeOk", resume, false},
             {"IndexMode", resumeIndexMode, false},
             {"StayOnTop", StayOnTop, smallScreen},
             {"MuteOn", mute, false},
             {"FezPenBlack", penBlack, false},
             {"FezPenDown", penDown, false},
             {"LightShow", lightShow, true},
             {"NoMascot", noMascot, false},
             {"NoHartGauge", noGauge, false},
         })
        place = ini.readBool(S, key, fallback);
    // Left and Top fall back to where the window is now, so a file without them asks for no move.
    for (const auto& [key, place, fallback] : {
             std::tuple<std::string_view, int&, int>{"CardNum", resumeCard, 0},
             {"StarX", savedStarX, 0},
             {"StarY", savedStarY, 0},
             {"Fate", Fate, firstFate},
             {"Left", left, Place.left()},
             {"Top", top, Place.top()},
             {"MascotSpeed", speed, DefaultMascotSpeed},
             {"MascotVoice", voice, 0},
         })
        place = ini.readInteger(S, key, fallback);
    OldDate = ini.readDate(S, "OldDate", today);
    MemDate = ini.readDate(S, "MemDate", today);
    const std::string seen = ini.readString(S, "CardOK", "").substr(0, SeenTextMax);
    Wish = ini.readString(S, "Wish", "");

    // This must come before ApplyResume, which takes the card, mode and star position back out of
    // History.
    History.keepLastFortune(resumeCard, resumeIndexMode, savedStarX, savedStarY);
    // Pages count from 0 with ten cards each, card 0 included: a last card of 25 would be on page
    // 2.
    LastIndexPage = CardCount / 10;
    SetNextResume(resume);
    if (ResumeOk) ApplyResume(left, top);
    SetFezPenBlack(penBlack);
    SetFezPenDown(penDown);
    SetLightShow(lightShow);
    SetMute(mute);
    SetMascotSpeed(speed);
    SetNoMascot(noMascot);
    SetNoHartGauge(noGauge);
    Mascot.setVoice(voice);
    SeenCardsFromString(seen);
    UpdateFate();
}

// The last fortune comes back where it was.
void TQuorixFM::ApplyResume(int left, int top) {
    // Place may refuse the saved position; the card, mode and star position come back all the
    // same.
    Place.resume(left, top);
    CurrentCard = History.resumeCard();
    IndexMode = History.resumeIndexMode();
    SetStarPos(History.savedStarX(), History.savedStarY());
}

// The saved fortune changes only when the user chose a card in this run.
void TQuorixFM::SaveSettings() {
    plat::IniFile ini(Locations.settingsForWriting(), IniFileName);
    if (FortuneTold) ini.writeInteger(S, "CardNum", CurrentCard);
    // The star position is also saved when the resumed card is still current, since the star may
    // have moved while the saved card and wish remain valid.
    if (FortuneTold || CurrentCard == History.resumeCard()) {
        ini.writeInteger(S, "StarX", Light.starX());
        ini.writeInteger(S, "StarY", Light.starY());
    }
    std::string seen;
    SeenCardsToString(seen);
    // Taken from the display rather than from the last position asked for.
    const plat::Point kept = Place.kept();
    using Value = std::variant<bool, int, std::string>;
    const std::pair<std::string_view, Value> always[] = {
        {"ResumeOk", ResumeOk},       {"IndexMode", IndexMode},     {"StayOnTop", StayOnTop},
        {"MuteOn", MuteOn},           {"FezPenBlack", FezPenBlack}, {"FezPenDown", FezPenDown},
        {"LightShow", LightShow},     {"Fate", Fate},               {"Left", kept.x},
        {"Top", kept.y},              {"CardOk", seen},             {"MascotSpeed", Mascot.speed()},
        {"NoMascot", NoMascot},       {"NoHartGauge", NoHartGauge}, {"MascotVoice", Mascot.voice()},
    };
    // The visitor receives the value in its real type, so a bool goes to writeBool and not to
    // writeInteger.
    for (const auto& [key, value] : always) std::visit([&ini, key = key](const auto& v) { Write(ini, key, v); }, value);
    ini.writeDate(S, "OldDate", OldDate);
    ini.writeDate(S, "MemDate", p_.clock.today());
    // A wish pasted with line breaks keeps its first line: the writer's rule for every value.
    if (FortuneTold) ini.writeString(S, "Wish", Memo1.text());
    ini.save();
}
