#pragma once
#include <string>
#include <vector>

#include "platform/Bitmap.h"

// Small pictures written as rows of letters: each letter is a pixel whose colour is that
// letter's code, so that a test can show a whole bitmap as a few strings.
namespace pictures {

inline plat::Bitmap fromRows(const std::vector<std::string>& rows) {
    plat::Bitmap b(int(rows[0].size()), int(rows.size()));
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) b.setPixel(x, y, plat::Color(unsigned(rows[y][x])));
    return b;
}

inline std::vector<std::string> toRows(const plat::Bitmap& b) {
    std::vector<std::string> rows(std::size_t(b.height()), std::string(std::size_t(b.width()), ' '));
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) {
            const plat::Color c = b.pixel(x, y);
            rows[y][x] = c < 128 ? char(c) : '#';
        }
    return rows;
}

}  // namespace pictures
