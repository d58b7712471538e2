// The file-deletion chores as a user gets them: each switch in a process of its own, each item of the
// "ファイル削除(&D)" menu chosen by its access key in the window. Each is judged by what it leaves
// behind in this test's own prefix and home: the browser cache, the recent-documents list and the
// recycle bin.
#include "tavimo_driver.h"

#include "sandbox.h"
#include "scoped_environment.h"
#include "user_traces.h"

#include <shlobj.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace e2e {
namespace {

using namespace tavimo::test_support;

// How an item is started: by its switch, or from the menu by the keys typed once the menu is open.
struct Route {
    const wchar_t* name; // the switch, or the menu item's caption
    std::vector<WORD> menuKeys = {};
};

// Runs the item to its end. `answer` plays the user while it runs (it may answer a box); `ran` tells
// that the item has done its work, which the menu, unlike a process's exit, does not announce: once it
// holds, the caption put back shows the item has ended.
void RunItem(const TavimoFolder& folder, const Route& route, const std::function<bool()>& ran,
             const std::function<void(const Process&)>& answer = {}) {
    const std::wstring name = route.name;
    if (route.menuKeys.empty()) {
        Process process = Launch(folder.Exe(), route.name);
        if (answer) {
            answer(process);
        }
        EXPECT_EQ(process.Wait(30s), std::optional<DWORD>(0)) << name;
        EXPECT_FALSE(FileExists(folder.File(L"setting.ini"))) << name << L": a switch keeps to its chore";
        return;
    }
    auto [process, window] = StartWindow(folder);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(ChooseMenuItem(window, 'D', route.menuKeys)) << name;
    if (answer) {
        answer(process);
    }
    EXPECT_TRUE(WaitFor(ran, 10s)) << name << L": the item did not do its work";
    EXPECT_TRUE(WaitFor([window = window] { return WindowText(window) == L"Tavimo"; }, 30s)) << name;
    EXPECT_EQ(CloseAndWait(process, window), 0u) << name;
}

TEST(Cleanup_UrlCache, CacheItemsDeleteThePagesAndCookieItemsTheCookies) {
    TavimoFolder folder;
    struct Case {
        Route route;
        bool cookies; // deletes the cookies and keeps the pages, else the other way round
    };
    const Case cases[] = {
        {{L"/cashe"}, false},
        {{L"/cookie"}, true},
        {{L"IEキャッシュファイルの削除(&I)", {'I'}}, false},
        {{L"Cookieの削除(&C)", {'C'}}, true},
    };
    for (const auto& c : cases) {
        for (const auto& entry : kCacheEntries) {
            AddCacheEntry(entry);
        }
        const char* deleted = c.cookies ? kCacheEntries[2].url : kCacheEntries[0].url;

        RunItem(folder, c.route, [deleted] { return !InCache(deleted); });

        for (const auto& entry : kCacheEntries) {
            EXPECT_EQ(InCache(entry.url), entry.cookie != c.cookies)
                << std::wstring(c.route.name) << L": " << entry.url;
        }
    }
    for (const auto& entry : kCacheEntries) {
        ::DeleteUrlCacheEntryA(entry.url);
    }
}

TEST(Cleanup_RecentDocuments, SwitchAndMenuItemEmptyTheList) {
    TavimoFolder folder;
    const std::wstring document = folder.File(L"document.txt");
    WriteFileBytes(document, "text");
    // The menu's first item with the access key R is this one.
    const Route routes[] = {{L"/recent"}, {L"最近使ったファイル一覧のクリア(&R)", {'R'}}};
    for (const auto& route : routes) {
        ::SHAddToRecentDocs(SHARD_PATHW, document.c_str());
        ASSERT_GT(RecentDocsCount(), 0u);

        RunItem(folder, route, [] { return RecentDocsCount() == 0; });

        EXPECT_EQ(RecentDocsCount(), 0u) << route.name;
    }
}

// The menu's keyboard path; what the item deletes and spares is the temporary-files test's.
TEST(Cleanup_TempFiles, MenuItemEmptiesTheTemporaryFolder) {
    TavimoFolder folder;
    TavimoFolder temp(TavimoFolder::Library::None); // stands for the temporary folder the program is given
    const std::wstring old = temp.File(L"old.tmp");
    WriteFileBytes(old, "old");
    ScopedEnvironment tmp(L"TMP", temp.Path().c_str());
    ScopedEnvironment temporary(L"TEMP", temp.Path().c_str());

    RunItem(folder, {L"一時ファイルの削除(&T)", {'T'}}, [&old] { return !FileExists(old); });

    EXPECT_FALSE(FileExists(old));
}

TEST(Cleanup_RecycleBin, AsksWithCountAndSizeAndOnlyOkEmpties) {
    Sandbox sandbox;
    if (!StartWithEmptyBin(sandbox.Root())) {
        GTEST_SKIP() << "the recycle bin is not empty: not the test environment's own HOME";
    }
    TavimoFolder folder;
    struct Case {
        Route route;
        bool recycle; // two more files, of 1024 and 512 bytes, go to the bin first
        int answer;   // 0: nothing is asked
        int left;
    };
    const Case cases[] = {
        {{L"/recycle"}, false, 0, 0}, // an empty bin: nothing to ask, nothing to do
        {{L"/recycle"}, true, IDCANCEL, 2},
        {{L"/recycle"}, false, IDOK, 0},
        {{L"ごみ箱を空にする(&E)", {'E'}}, true, IDOK, 0},
    };
    for (const auto& c : cases) {
        const std::wstring name = std::wstring(c.route.name) + (c.answer == IDOK       ? L", OK"
                                                                : c.answer == IDCANCEL ? L", Cancel"
                                                                                       : L"");
        if (c.recycle) {
            const std::wstring large = sandbox.Path(L"large.bin"), small = sandbox.Path(L"small.bin");
            WriteFileOfSize(large, 1024);
            WriteFileOfSize(small, 512);
            Recycle({large, small});
        }
        SHQUERYRBINFO bin;
        ASSERT_TRUE(QueryBin(bin));
        ASSERT_EQ(bin.i64NumItems, c.answer ? 2 : 0) << name;

        HWND box = nullptr;
        RunItem(
            folder, c.route, [&box] { return box && !::IsWindow(box); },
            [&](const Process& process) {
                if (!c.answer) {
                    return;
                }
                box = WaitForMessageBox(process, L"ファイル削除の確認");
                ASSERT_NE(box, nullptr) << name;
                EXPECT_EQ(MessageBoxText(box), L"ごみ箱を空にしますか？\r\n\r\nファイル総数 2個 (1.50 KB)")
                    << name;
                ClickBoxButton(box, c.answer);
            });

        ASSERT_TRUE(QueryBin(bin));
        EXPECT_EQ(bin.i64NumItems, c.left) << name;
    }
    ::SHEmptyRecycleBinW(nullptr, nullptr, SHERB_NOCONFIRMATION | SHERB_NOPROGRESSUI | SHERB_NOSOUND);
}

} // namespace
} // namespace e2e
