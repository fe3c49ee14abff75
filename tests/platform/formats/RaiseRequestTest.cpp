/*
 * Feeds raw bytes to a RaiseReader and compares the requests it hands back with the expected ones,
 * then checks requestLine by reading its output back through the same reader. The table cases go
 * through LastOf twice, as one block and byte by byte, so a result may not depend on how the bytes
 * were split. The last test needs no reader: it checks when(), which settles on one time from a
 * request's own time and its startup id.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/formats/RaiseRequest.h"

namespace {

using plat::RaiseReader;
using plat::RaiseRequest;

// What a connection's bytes come to, fed whole and fed one byte at a time.
std::optional<RaiseRequest> LastOf(const std::string& bytes, bool byteByByte) {
    RaiseReader reader;
    std::optional<RaiseRequest> last;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t n = byteByByte ? 1 : bytes.size();
        reader.feed(std::string_view(bytes).substr(at, n));
        at += n;
        // Asked after each feed; an empty answer leaves the earlier request in place, so of two
        // lines fed byte by byte the later one remains.
        if (std::optional<RaiseRequest> r = reader.take()) last = r;
    }
    return last;
}

TEST(RaiseReader, TheLastWholeRequestCounts) {
    struct Case {
        const char* name;
        std::string bytes;
        std::optional<RaiseRequest> last;
    };
    // At 256 characters the id is still read back whole. With one more 'i' the id is dropped, yet
    // the line still counts as a request.
    const std::string longId(256, 'i');
    const std::vector<Case> cases = {
        {"the old request", "raise\n", RaiseRequest{}},
        {"a time", "raise time=4294967295\n", RaiseRequest{4294967295u, ""}},
        {"a time and a startup id", "raise time=7 startup=gnome-123_TIME99\n", RaiseRequest{7, "gnome-123_TIME99"}},
        {"fields in any order, unknown ones passed over", "raise color=red startup=s time=3\n", RaiseRequest{3, "s"}},
        {"a time too large for the server's clock", "raise time=4294967296\n", RaiseRequest{}},
        {"a time that is not a number", "raise time=12a time=-1\n", RaiseRequest{}},
        {"a startup id at its longest", "raise startup=" + longId + "\n", RaiseRequest{0, longId}},
        {"a startup id one too long", "raise startup=" + longId + "i\n", RaiseRequest{}},
        {"a startup id with a control byte", "raise startup=a\x01" "b\n", RaiseRequest{}},
        {"without an end of line", "raise", std::nullopt},
        {"another word", "lower\nraised\n", std::nullopt},
        {"a request after other lines", std::string(300, 'x') + "\nraise time=5\n", RaiseRequest{5, ""}},
        {"the later of two", "raise time=1\nraise time=2\n", RaiseRequest{2, ""}},
        {"a line longer than a request may be", "raise time=1 " + std::string(RaiseReader::MaxLine, 'x') + "\n",
         std::nullopt},
        {"a request after an overlong line", std::string(RaiseReader::MaxLine + 1, 'x') + "\nraise\n", RaiseRequest{}},
        {"NUL bytes", std::string("rai\0se\nraise\0\n", 14), std::nullopt},
    };
    for (const Case& c : cases) {
        for (const bool byteByByte : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (byteByByte ? ", byte by byte" : ", whole"));
            EXPECT_EQ(LastOf(c.bytes, byteByByte), c.last);
        }
    }
}

TEST(RaiseReader, AConnectionMayOnlySendSoMuch) {
    RaiseReader reader;
    // Each "raise\n" is six bytes, so the loop ends with less than six bytes of room under
    // MaxBytes, and one more such line has to go over the bound.
    std::string requests;
    while (requests.size() + 6 <= RaiseReader::MaxBytes) requests += "raise\n";
    EXPECT_TRUE(reader.feed(requests));
    EXPECT_TRUE(reader.take());
    EXPECT_FALSE(reader.take()) << "a request is taken once";
    // Whatever comes beyond the bound is not read.
    EXPECT_FALSE(reader.feed("raise\n"));
    EXPECT_FALSE(reader.take());
    EXPECT_FALSE(reader.feed(std::string(1 << 20, '\n')));
}

TEST(RaiseRequest, ALineReadsBackAsItsRequest) {
    for (const RaiseRequest& r : {RaiseRequest{}, RaiseRequest{1, ""}, RaiseRequest{0, "kde-1_TIME5"},
                                  RaiseRequest{4000000000u, "x"}}) {
        SCOPED_TRACE(r.startupId + " " + std::to_string(r.time));
        EXPECT_EQ(LastOf(plat::requestLine(r), false), r);
    }
    // An id that could not be read back is left out.
    EXPECT_EQ(plat::requestLine({3, "two words"}), "raise time=3\n");
}

TEST(RaiseRequest, TheTimeIsTheOneTheStartupIdCarriesElseTheStartsOwn) {
    struct Case {
        RaiseRequest request;
        std::uint32_t when;
    };
    // With several markers the last one counts: "xfce_TIME1_TIME77" gives 77. A tail that is
    // empty, zero, not wholly digits or too large for 32 bits, such as 99999999999, falls back to
    // the request's own time, here 12.
    const Case cases[] = {
        {{0, ""}, 0},
        {{12, ""}, 12},
        {{12, "app-1"}, 12},
        {{12, "app-1_TIME34"}, 34},
        {{0, "app-1_TIME34"}, 34},
        {{0, "xfce_TIME1_TIME77"}, 77},
        {{12, "app_TIME"}, 12},
        {{12, "app_TIME0"}, 12},
        {{12, "app_TIME3x"}, 12},
        {{12, "app-4294967296_TIME99999999999"}, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request.startupId);
        EXPECT_EQ(c.request.when(), c.when);
    }
}

}  // namespace
