/*
 * Checks that plat::guarded turns whatever its callable throws into exactly one message, and a
 * normal return into none.
 */
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "platform/ui/Guard.h"
#include "fixtures/Fakes.h"

TEST(Guard, EachEscapingErrorIsOneMessageAUserCanRead) {
    plat::fake::FakeMessageBox box;
    plat::guarded(box, [] { throw std::runtime_error("TRegion.makeRgnFromBitmap Failed"); });
    plat::guarded(box, [] { throw std::bad_alloc(); });
    // An int is no std::exception, so no what() text is there to show.
    plat::guarded(box, [] { throw 3; });
    plat::guarded(box, [] {});
    ASSERT_EQ(box.messages.size(), 3u);
    EXPECT_EQ(box.messages[0], "TRegion.makeRgnFromBitmap Failed");
    // rfind from position 0 equals 0 only when the message starts with this text; the rest is left
    // open.
    EXPECT_EQ(box.messages[1].rfind("メモリが足りないため", 0), 0u) << box.messages[1];
    EXPECT_EQ(box.messages[2].rfind("思いがけないエラー", 0), 0u) << box.messages[2];
}
