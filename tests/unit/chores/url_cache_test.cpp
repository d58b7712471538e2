#include "chores/cleanup.h"

#include "user_traces.h"

#include <wininet.h>

#include <gtest/gtest.h>

#include <string>

namespace tavimo {
namespace {

using test_support::AddCacheEntry;
using test_support::InCache;
using test_support::kCacheEntries;

TEST(Cleanup_ClearUrlCache, CookiePassAndCachePassSplitOnCaseSensitiveCookie) {
    for (const bool cookiesOnly : {true, false}) {
        SCOPED_TRACE(cookiesOnly ? "cookie pass" : "cache pass");
        for (const auto& entry : kCacheEntries) {
            AddCacheEntry(entry);
            ASSERT_TRUE(InCache(entry.url)) << entry.url;
        }

        EXPECT_TRUE(ClearUrlCache(cookiesOnly));

        for (const auto& entry : kCacheEntries) {
            EXPECT_EQ(InCache(entry.url), entry.cookie != cookiesOnly) << entry.url;
        }
    }
    for (const auto& entry : kCacheEntries) {
        ::DeleteUrlCacheEntryA(entry.url);
    }
}

TEST(Cleanup_ClearUrlCache, EmptyCacheIsNothingToDo) {
    ClearUrlCache(true);
    ClearUrlCache(false);
    EXPECT_TRUE(ClearUrlCache(false));
}

} // namespace
} // namespace tavimo
