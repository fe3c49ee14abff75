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

void Write(plat::IniFile& ini, std::string_view key, bool value) { ini.writeBool(S, key, value); }
void Write(plat::IniFile& ini, std::string_view key, int value) { ini.writeInteger(S, key, value); }
void Write(plat::IniFile& ini, std::string_view key, const std::string& value) { ini.writeString(S, key, value); }

}  // namespace

std::string TQuorixFM::SettingsPath() const { return Locations.settingsFolder + IniFileName; }

void TQuorixFM::LoadSettings() {
    const bool smallScreen = p_.screen.height() < SmallScreenHeight;
    const plat::Date today = p_.clock.today();
    const plat::IniFile ini(SettingsPath());
    StartMessage = ini.readProblem();

    // Reading has no effect of its own, so the keys are read kind by kind; what is only held
    // until the options are applied goes to these.
    bool resume, mute, penBlack, penDown, lightShow, noMascot, noGauge;
    int left, top, speed;
    const int firstFate = p_.random.random(CardCount);
    for (const auto& [key, place, fallback] : {
             std::tuple<std::string_view, bool&, bool>{"ResumeOk", resume, false},
             {"IndexMode", ResumeIndexMode, false},
             {"StayOnTop", StayOnTop, smallScreen},
             {"MuteOn", mute, false},
             {"FezPenBlack", penBlack, false},
             {"FezPenDown", penDown, false},
             {"LightShow", lightShow, true},
             {"NoMascot", noMascot, false},
             {"NoHartGauge", noGauge, false},
         })
        place = ini.readBool(S, key, fallback);
    for (const auto& [key, place, fallback] : {
             std::tuple<std::string_view, int&, int>{"CardNum", ResumeCard, 0},
             {"StarX", SavedStarX, 0},
             {"StarY", SavedStarY, 0},
             {"Fate", Fate, firstFate},
             {"Left", left, p_.window.left()},
             {"Top", top, p_.window.top()},
             {"MascotSpeed", speed, DefaultMascotSpeed},
             {"MascotVoice", MascotVoice, 0},
         })
        place = ini.readInteger(S, key, fallback);
    OldDate = ini.readDate(S, "OldDate", today);
    MemDate = ini.readDate(S, "MemDate", today);
    const std::string seen = ini.readString(S, "CardOK", "").substr(0, SeenTextMax);
    Wish = ini.readString(S, "Wish", "");

    if (ResumeCard < 0 || ResumeCard > CardCount) ResumeCard = 0;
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
    ClampInt(MascotVoice, 0, MascotVoiceMax);
    SeenCardsFromString(seen);
    UpdateFate();
}

// The last fortune comes back where it was; a window that would be on no screen stays centred.
void TQuorixFM::ApplyResume(int left, int top) {
    if (OnSomeScreen(left, top)) p_.window.setPosition(left, top);
    CurrentCard = ResumeCard;
    IndexMode = ResumeIndexMode;
    SetStarPos(SavedStarX, SavedStarY);
}

// The saved fortune changes only when the user chose a card in this run.
void TQuorixFM::SaveSettings() {
    plat::IniFile ini(SettingsPath());
    if (FortuneTold) ini.writeInteger(S, "CardNum", CurrentCard);
    if (FortuneTold || CurrentCard == ResumeCard) {
        ini.writeInteger(S, "StarX", StarX);
        ini.writeInteger(S, "StarY", StarY);
    }
    std::string seen;
    SeenCardsToString(seen);
    using Value = std::variant<bool, int, std::string>;
    const std::pair<std::string_view, Value> always[] = {
        {"ResumeOk", ResumeOk},       {"IndexMode", IndexMode},     {"StayOnTop", StayOnTop},
        {"MuteOn", MuteOn},           {"FezPenBlack", FezPenBlack}, {"FezPenDown", FezPenDown},
        {"LightShow", LightShow},     {"Fate", Fate},               {"Left", p_.window.left()},
        {"Top", p_.window.top()},     {"CardOk", seen},             {"MascotSpeed", MascotSpeed},
        {"NoMascot", NoMascot},       {"NoHartGauge", NoHartGauge}, {"MascotVoice", MascotVoice},
    };
    for (const auto& [key, value] : always) std::visit([&ini, key = key](const auto& v) { Write(ini, key, v); }, value);
    ini.writeDate(S, "OldDate", OldDate);
    ini.writeDate(S, "MemDate", p_.clock.today());
    // A wish pasted with line breaks keeps its first line: the writer's rule for every value.
    if (FortuneTold) ini.writeString(S, "Wish", Memo1.text());
    plat::ensureFolder(Locations.settingsFolder);
    ini.save();
}
