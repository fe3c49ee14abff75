/*
 * Loads the options from an ini file at start-up and writes them back. LoadSettings first reads
 * the values, then checks them and passes them on, largely through the same setters the menu uses,
 * so that fields and check marks agree. A saved fortune is put back only if the user asked for
 * that. SaveSettings leaves the keys of the fortune alone when no new one was told, so the earlier
 * one can return again.
 */
#include "app/MainUnit.h"
#include "platform/desktop/FileLocations.h"
#include "platform/formats/IniFile.h"
#include "support/MySysU.h"

namespace {

constexpr std::string_view S = IniFileName;  // the section is named as the file
constexpr int SmallScreenHeight = 616;        // below it the window stays on top by default
constexpr std::size_t SeenTextMax = 255;
constexpr int DefaultMascotSpeed = 3;

}  // namespace

std::string TQuorixFM::SettingsPath() const { return Locations.settingsFolder + IniFileName; }

void TQuorixFM::LoadSettings() {
    // A screen 600 high counts as small, one of exactly 616 does not. This is only the default for
    // a missing StayOnTop key, and SaveSettings writes that key.
    const bool smallScreen = p_.screen.height() < SmallScreenHeight;
    const plat::Date today = p_.clock.today();
    const plat::IniFile ini(SettingsPath());
    StartMessage = ini.readProblem();

    ResumeCard = ini.readInteger(S, "CardNum", 0);
    SavedStarX = ini.readInteger(S, "StarX", 0);
    SavedStarY = ini.readInteger(S, "StarY", 0);
    const bool resume = ini.readBool(S, "ResumeOk", false);
    ResumeIndexMode = ini.readBool(S, "IndexMode", false);
    StayOnTop = ini.readBool(S, "StayOnTop", smallScreen);
    const bool mute = ini.readBool(S, "MuteOn", false);
    const bool penBlack = ini.readBool(S, "FezPenBlack", false);
    const bool penDown = ini.readBool(S, "FezPenDown", false);
    const bool lightShow = ini.readBool(S, "LightShow", true);
    // Drawn even when the file holds a Fate, as the default must exist before the read.
    const int firstFate = p_.random.random(CardCount);
    Fate = ini.readInteger(S, "Fate", firstFate);
    // The window's present position is the default, so with no saved numbers ApplyResume leaves it
    // where it is.
    const int left = ini.readInteger(S, "Left", p_.window.left());
    const int top = ini.readInteger(S, "Top", p_.window.top());
    const std::string seen = ini.readString(S, "CardOK", "").substr(0, SeenTextMax);
    const int speed = ini.readInteger(S, "MascotSpeed", DefaultMascotSpeed);
    const bool noMascot = ini.readBool(S, "NoMascot", false);
    const bool noGauge = ini.readBool(S, "NoHartGauge", false);
    MascotVoice = ini.readInteger(S, "MascotVoice", 0);
    OldDate = ini.readDate(S, "OldDate", today);
    MemDate = ini.readDate(S, "MemDate", today);
    Wish = ini.readString(S, "Wish", "");

    // Must come before ApplyResume, which makes this the current card. 0 means there is no saved
    // fortune, and PopupMenu1Popup relies on that.
    if (ResumeCard < 0 || ResumeCard > CardCount) ResumeCard = 0;
    LastIndexPage = CardCount / 10;
    // Sets ResumeOk, which the next line tests.
    SetNextResume(resume);
    if (ResumeOk) ApplyResume(left, top);
    SetFezPenBlack(penBlack);
    SetFezPenDown(penDown);
    SetLightShow(lightShow);
    SetMute(mute);
    // The speed may still be any number from the file; the setter brings it into range.
    SetMascotSpeed(speed);
    SetNoMascot(noMascot);
    SetNoHartGauge(noGauge);
    // NoMascotChgClick counts on from this value and uses it as an index, so a stray number from
    // the file must not get through.
    ClampInt(MascotVoice, 0, MascotVoiceMax);
    SeenCardsFromString(seen);
    UpdateFate();
}

// The last fortune comes back where it was; a window that would be on no screen stays centred.
void TQuorixFM::ApplyResume(int left, int top) {
    if (OnSomeScreen(left, top)) p_.window.setPosition(left, top);
    CurrentCard = ResumeCard;
    IndexMode = ResumeIndexMode;
    // The stars go back to the place saved with this card.
    SetStarPos(SavedStarX, SavedStarY);
}

// The saved fortune changes only when the user chose a card in this run.
void TQuorixFM::SaveSettings() {
    plat::IniFile ini(SettingsPath());
    if (FortuneTold) ini.writeInteger(S, "CardNum", CurrentCard);
    // The star position belongs to the card in the file. If another card is showing and no fortune
    // was told, CardNum keeps its old value, so the old position is kept with it.
    if (FortuneTold || CurrentCard == ResumeCard) {
        ini.writeInteger(S, "StarX", StarX);
        ini.writeInteger(S, "StarY", StarY);
    }
    ini.writeBool(S, "ResumeOk", ResumeOk);
    ini.writeBool(S, "IndexMode", IndexMode);
    ini.writeBool(S, "StayOnTop", StayOnTop);
    ini.writeBool(S, "MuteOn", MuteOn);
    ini.writeBool(S, "FezPenBlack", FezPenBlack);
    ini.writeBool(S, "FezPenDown", FezPenDown);
    ini.writeBool(S, "LightShow", LightShow);
    ini.writeInteger(S, "Fate", Fate);
    ini.writeInteger(S, "Left", p_.window.left());
    ini.writeInteger(S, "Top", p_.window.top());
    std::string seen;
    SeenCardsToString(seen);
    ini.writeString(S, "CardOk", seen);
    ini.writeInteger(S, "MascotSpeed", MascotSpeed);
    ini.writeBool(S, "NoMascot", NoMascot);
    ini.writeBool(S, "NoHartGauge", NoHartGauge);
    ini.writeInteger(S, "MascotVoice", MascotVoice);
    ini.writeDate(S, "OldDate", OldDate);
    // Today's date is stored here, not the MemDate that was loaded; OldDate goes back as the field
    // holds it.
    ini.writeDate(S, "MemDate", p_.clock.today());
    // A wish pasted with line breaks keeps its first line: the writer's rule for every value.
    if (FortuneTold) ini.writeString(S, "Wish", Memo1.text());
    // The folder may not exist on a first run, and the file cannot be created without it.
    plat::ensureFolder(Locations.settingsFolder);
    ini.save();
}
