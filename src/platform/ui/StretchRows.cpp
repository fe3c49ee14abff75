/*
 * Fills a destination row from left to right; the order matters, since each word move spills one
 * byte into the pixel after it.
 */
#include "platform/ui/StretchRows.h"

#include <cstring>

namespace plat::stretch {

void gatherPlain(std::uint8_t* out, const std::uint8_t* in, const std::vector<int>& columns,
                 std::size_t from, std::size_t words) {
    std::size_t k = from;
    for (; k < words; ++k) std::memcpy(out + k * 3, in + columns[k], 4);
    for (; k < columns.size(); ++k)
        if (columns[k] >= 0) std::memcpy(out + k * 3, in + columns[k], 3);
}

}  // namespace plat::stretch
