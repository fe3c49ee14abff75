// The raise socket's reader: one connection's bytes, in the pieces the input's first byte chooses.
#include <optional>
#include <string>

#include "FuzzTargets.h"
#include "platform/formats/RaiseRequest.h"

namespace fuzz {

void raiseRun(Input data) {
    const std::size_t piece = data.empty() ? 1 : std::size_t(data[0]) + 1;
    const std::string bytes(data.begin() + (data.empty() ? 0 : 1), data.end());
    plat::RaiseReader whole, pieces;
    const bool wholeWithin = whole.feed(bytes);
    bool piecesWithin = true;
    std::optional<plat::RaiseRequest> last;
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
        piecesWithin = pieces.feed(std::string_view(bytes).substr(at, piece)) && piecesWithin;
        if (auto r = pieces.take()) last = r;
    }
    // However the bytes come, the same request counts, and only so many are read.
    FUZZ_CHECK(whole.take() == last);
    FUZZ_CHECK(wholeWithin == piecesWithin);
    FUZZ_CHECK(wholeWithin == (bytes.size() <= plat::RaiseReader::MaxBytes));
    if (last) {
        FUZZ_CHECK(last->startupId.size() <= 256);
        // What was read writes back as a line that reads the same.
        plat::RaiseReader again;
        again.feed(plat::requestLine(*last));
        FUZZ_CHECK(again.take() == last);
    }
}

std::vector<Bytes> raiseSeeds() {
    using namespace std::literals;
    return {bytesOf("\x00raise\n"sv), bytesOf("\x03raise time=123 startup=app-1_TIME77\n"sv),
            bytesOf("\x10" "lower\nraise time=4294967295\nraise"sv), bytesOf("\xFFraise startup=a b=c time=1\n"sv)};
}

}  // namespace fuzz
