#include <optional>

#include "app/MainUnit.h"

// A missing picture or sound raises; a picture that does not decode leaves an empty bitmap.

bool TQuorixFM::LoadBmpResource(const std::string& name, plat::Bitmap& bitmap) {
    if (p_.prefetched)
        if (const std::optional<bool> ok = p_.prefetched->take({"BMP", name}, bitmap)) return *ok;
    const auto data = p_.resources.open("BMP", name);
    bitmap = plat::Bitmap();
    return plat::readBmp(data, bitmap);
}

bool TQuorixFM::LoadBmpResourceCopy(const std::string& name, plat::Bitmap& bitmap) {
    bitmap = plat::Bitmap();
    plat::Bitmap temporary;
    const bool ok = LoadBmpResource(name, temporary);
    if (ok) bitmap = std::move(temporary);
    return ok;
}

bool TQuorixFM::LoadJpgResource(const std::string& name, plat::Bitmap& bitmap) {
    if (p_.prefetched)
        if (const std::optional<bool> ok = p_.prefetched->take({"JPG", name}, bitmap)) return *ok;
    const auto data = p_.resources.open("JPG", name);
    bitmap = plat::Bitmap();
    return plat::decodeJpeg(data, bitmap);
}

bool TQuorixFM::LoadTextResource(const std::string& name, plat::StringList& list) {
    list.clear();
    const plat::ResourceEntry* entry = p_.resources.find("TXT", name);
    if (!entry) return false;
    list.loadFromBytes(entry->data);
    return true;
}

void TQuorixFM::LoadWaveResource(const std::string& name, int index) {
    Sounds.at(std::size_t(index)) = p_.resources.open("WAV", name);
}
