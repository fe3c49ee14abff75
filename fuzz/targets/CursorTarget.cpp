// Cursor files: a cursor that reads has masks of its own size.
#include "FuzzTargets.h"
#include "platform/formats/CursorFile.h"
#include "platform/Resources.h"

namespace fuzz {

void cursorRun(Input data) {
    plat::CursorImage cursor;
    // Refusing the input is an accepted outcome; the checks below bind only cursors that were
    // read.
    if (!plat::readCursor(data, cursor)) return;
    FUZZ_CHECK(cursor.width > 0 && cursor.width <= 256 && cursor.height > 0 && cursor.height <= 256);
    // Each mask has one element per pixel: a 32 x 32 cursor needs 1024 in both.
    const std::size_t pixels = std::size_t(cursor.width) * std::size_t(cursor.height);
    FUZZ_CHECK(cursor.andMask.size() == pixels && cursor.xorMask.size() == pixels);
}

std::vector<Bytes> cursorSeeds() {
    std::vector<Bytes> seeds;
    for (const auto& r : plat::ResourceTable::builtIn().entries())
        if (r.type == "CURSOR") seeds.emplace_back(r.data.begin(), r.data.end());
    // Keeps the first two cursors at most. Without the test, resize would pad a shorter list with
    // empty inputs.
    if (seeds.size() > 2) seeds.resize(2);
    return seeds;
}

}  // namespace fuzz
