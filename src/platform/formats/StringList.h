#pragma once
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace plat {

class EStringListError : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

// Lines of bytes, as read from a text: split at CR LF, CR or LF; a last line without
// an end still counts. No character conversion.
class StringList {
public:
    void loadFromBytes(std::span<const std::uint8_t> text);
    void clear() { lines_.clear(); }
    void add(std::string line) { lines_.push_back(std::move(line)); }
    int count() const { return int(lines_.size()); }
    // Raises EStringListError for an index outside the list.
    const std::string& operator[](int index) const;

private:
    std::vector<std::string> lines_;
};

}  // namespace plat
