#include "platform/Resources.h"
#include "platform/ui/Bitmap.h"

#include <algorithm>
#include <string>

#include <sys/mman.h>

namespace plat {

namespace {

bool sameText(std::string_view a, std::string_view b) {
    // Folds ASCII letters only, whatever the locale; other bytes must match exactly.
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return upper(x) == upper(y); });
}

}  // namespace

const ResourceEntry* ResourceTable::find(std::string_view type, std::string_view name) const {
    // The first match wins when entries repeat.
    for (const ResourceEntry& e : entries_)
        if (sameText(e.type, type) && sameText(e.name, name)) return &e;
    return nullptr;
}

std::span<const std::uint8_t> ResourceTable::open(std::string_view type, std::string_view name) const {
    if (const ResourceEntry* e = find(type, name)) {
        // A cursor is in the screen's device pixels: on a screen of 1.5 device pixels to a unit
        // and more, the one drawn at twice the size.
        if (sameText(type, "CURSOR") && Bitmap::deviceScale() >= 1.5)
            if (const ResourceEntry* twin = find(type, std::string(name) + TwinSuffix)) return twin->data;
        return e->data;
    }
    throw EResNotFound("プログラムの中に " + std::string(type) + " のデータ「" + std::string(name) +
                       "」が見つかりません。\nプログラムを入れ直してください。");
}

void ResourceTable::releasePages() const {
    // The file's bytes begin and end on page boundaries.
    if (!fileBytes_.empty())
        madvise(const_cast<std::uint8_t*>(fileBytes_.data()), fileBytes_.size(), MADV_DONTNEED);
}

}  // namespace plat
