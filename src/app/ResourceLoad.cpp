#include <optional>

#include "app/MainUnit.h"
#include "platform/PicturePrefetch.h"

// A missing picture or sound raises; a picture that does not decode leaves an empty bitmap.

// A picture the program decoded ahead is taken as it is; nothing when there is none.
std::optional<bool> TQuorixFM::TakePrefetched(const char* type, const std::string& name, plat::Bitmap& bitmap) {
    if (!p_.prefetched) return std::nullopt;
    return p_.prefetched->take({type, name}, bitmap);
}

bool TQuorixFM::LoadBmpResource(const std::string& name, plat::Bitmap& bitmap) {
    if (const std::optional<bool> ok = TakePrefetched("BMP", name, bitmap)) return *ok;
    return plat::readPicture(p_.resources, {"BMP", name}, bitmap);
}

bool TQuorixFM::LoadBmpResourceCopy(const std::string& name, plat::Bitmap& bitmap) {
    bitmap = plat::Bitmap();
    plat::Bitmap temporary;
    const bool ok = LoadBmpResource(name, temporary);
    if (ok) bitmap = std::move(temporary);
    return ok;
}

bool TQuorixFM::LoadJpgResource(const std::string& name, plat::Bitmap& bitmap) {
    if (const std::optional<bool> ok = TakePrefetched("JPG", name, bitmap)) return *ok;
    return plat::readPicture(p_.resources, {"JPG", name}, bitmap);
}

// The decode runs beside the steps or the rest of start-up, so that the load that follows need
// not wait for it.
void TQuorixFM::ReadJpgResourceAhead(const std::string& name) {
    if (p_.prefetched) p_.prefetched->readAhead({"JPG", name});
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
