#pragma once
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// The name suffix of a resource's twin drawn at twice the size.
inline constexpr const char* TwinSuffix = "_2X";

class EResNotFound : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A resource's type and name, as the program's code spells them.
struct ResourceName {
    std::string_view type;
    std::string_view name;
};

struct ResourceEntry {
    std::string type;  // "JPG", "BMP", "TXT", "WAV", "CURSOR", "ICON"
    std::string name;  // stored in upper case
    std::span<const std::uint8_t> data;
};

// Named resources, found by type and name without regard to case.
class ResourceTable {
public:
    ResourceTable() = default;
    // fileBytes: where the entries' bytes lie as pages mapped from the program file, if they do.
    explicit ResourceTable(std::vector<ResourceEntry> entries, std::span<const std::uint8_t> fileBytes = {})
        : entries_(std::move(entries)), fileBytes_(fileBytes) {}

    // The resources compiled into this executable from resources/manifest.txt.
    static const ResourceTable& builtIn();

    const ResourceEntry* find(std::string_view type, std::string_view name) const;
    // Raises EResNotFound when there is no such resource. A cursor comes at twice the size
    // where Bitmap::deviceScale() is 1.5 or more.
    std::span<const std::uint8_t> open(std::string_view type, std::string_view name) const;
    // The program-file pages that reading the resources brought into the process leave it
    // again: a picture once decoded, a text once taken in, is not read twice soon, and the kernel
    // brings in its neighbours' pages with it. They come back from the file when touched.
    void releasePages() const;

    const std::vector<ResourceEntry>& entries() const { return entries_; }

private:
    std::vector<ResourceEntry> entries_;
    std::span<const std::uint8_t> fileBytes_;
};

}  // namespace plat
