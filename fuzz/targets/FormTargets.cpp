// The form's readers of outside bytes: the seen-card string from the settings and the wish
// the user types.
#include "FuzzTargets.h"
#include "app/MainUnit.h"
#include "platform/formats/LittleEndian.h"
#include "fixtures/Fakes.h"

namespace fuzz {

namespace {

using namespace std::literals;

// One form on the fake platform, created at the first use and kept for every input.
TQuorixFM& sharedForm() {
    static plat::fake::FakePlatform fakes;
    static plat::Platform platform = fakes.platform(plat::ResourceTable::builtIn());
    static TQuorixFM& form = []() -> TQuorixFM& {
        static TQuorixFM f(platform);
        f.FormCreate();
        return f;
    }();
    return form;
}

}  // namespace

void seenCardsRun(Input data) {
    TQuorixFM& form = sharedForm();
    const std::string text(data.begin(), data.end());
    form.SeenCardsFromString(text);
    for (int k = 1; k <= CardCount; ++k)
        FUZZ_CHECK(form.History.seen(k) == (std::size_t(k) <= text.size() && text[std::size_t(k - 1)] == 'l'));
    std::string written;
    form.SeenCardsToString(written);
    FUZZ_CHECK(written.size() == std::size_t(CardCount) && written.find_first_not_of("l.") == std::string::npos);
    form.SeenCardsFromString(written);
    for (int k = 1; k <= CardCount; ++k)
        FUZZ_CHECK(form.History.seen(k) == (text.size() >= std::size_t(k) && text[std::size_t(k - 1)] == 'l'));
    form.CountSeenCards();
    FUZZ_CHECK(form.History.seenCount() >= 0 && form.History.seenCount() <= CardCount);
}

std::vector<Bytes> seenCardsSeeds() {
    return {bytesOf("lllllllll"), bytesOf(".l.l.l.l."), bytesOf("ll"), bytesOf("lllllllllllllll"), bytesOf("L.l\x82\x8C")};
}

// Input: the stored fate (four bytes, any value a hand-edited file may hold), then the wish.
void wishRun(Input data) {
    TQuorixFM& form = sharedForm();
    form.Fate = data.size() >= 4 ? int(plat::u32(data, 0)) : 0;
    form.UpdateFate();
    FUZZ_CHECK(form.Fate >= 0 && form.Fate < CardCount);
    const Input wish = data.size() >= 4 ? data.subspan(4) : Input();
    form.Memo1.setText(std::string(wish.begin(), wish.end()));
    const int card = form.CardFromWish();
    FUZZ_CHECK(wish.empty() ? card == 0 : card >= 1 && card <= CardCount);
}

std::vector<Bytes> wishSeeds() {
    return {bytesOf("\0\0\0\0abc"sv), bytesOf("\x0C\0\0\0\x97\xF6"sv), bytesOf("\xFB\xFF\xFF\xFF" "A"sv),
            bytesOf("\xFF\xFF\xFF\x7F" "\x82\xA9\x82\xC8\x82\xA2\x82\xDC\x82\xB7\x82\xE6\x82\xA4\x82\xC9"sv)};
}

}  // namespace fuzz
