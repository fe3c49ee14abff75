/*
 * Splits a block of bytes into lines, replacing those held before, and hands them out by checked
 * index.
 */
#include "platform/formats/StringList.h"

namespace plat {

void StringList::loadFromBytes(std::span<const std::uint8_t> text) {
    lines_.clear();
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t start = i;
        while (i < text.size() && text[i] != '\r' && text[i] != '\n') ++i;
        lines_.emplace_back(reinterpret_cast<const char*>(text.data()) + start, i - start);
        // CR then LF is taken as one end, but LF then CR as two: "a\n\rb" gives "a", "" and "b".
        if (i < text.size() && text[i] == '\r') ++i;
        if (i < text.size() && text[i] == '\n') ++i;
    }
}

const std::string& StringList::operator[](int index) const {
    if (index < 0 || index >= count())
        throw EStringListError("List index out of bounds (" + std::to_string(index) + ")");
    return lines_[std::size_t(index)];
}

}  // namespace plat
