// The file-deletion chores as a user gets them: each switch in a process of its own, each item of the
// "ファイル削除(&D)" menu chosen by its access key in the window. Each is judged by what it leaves
// behind in this test's own prefix and home: the browser cache, the recent-documents list and the
// recycle bin.
#include "tavimo_driver.h"

#include "sandbox.h"
#include "scoped_environment.h"
#include "user_traces.h"
#include "wine_test_wrap.h"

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

// Runs the item to its end, in a program given `environment` (empty: this process's own). `answer` plays
// the user meanwhile (it may answer a box). `ran` tells that the item has done its work: a switch's end
// is its process's, but a menu item announces none, so once `ran` holds the caption put back shows it.
void RunItem(const TavimoFolder& folder, const Route& route, const std::function<bool(const Process&)>& ran,
             const std::function<void(const Process&)>& answer = {}, const std::wstring& environment = {}) {
    const std::wstring name = route.name;
    if (route.menuKeys.empty()) {
        Process process = Launch(folder.Exe(), route.name, environment);
        if (answer) {
            answer(process);
        }
        EXPECT_EQ(process.Wait(30s), std::optional<DWORD>(0)) << name;
        EXPECT_TRUE(WaitFor([&] { return ran(process); }, 10s))
            << name << L": the switch did not do its work";
        EXPECT_FALSE(FileExists(folder.File(L"setting.ini"))) << name << L": a switch keeps to its chore";
        return;
    }
    auto [process, window] = StartWindow(folder, L"", environment);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(ChooseMenuItem(window, 'D', route.menuKeys)) << name;
    if (answer) {
        answer(process);
    }
    EXPECT_TRUE(WaitFor([&process = process, &ran] { return ran(process); }, 10s))
        << name << L": the item did not do its work";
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

        RunItem(folder, c.route, [deleted](const Process&) { return !InCache(deleted); });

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

        RunItem(folder, route, [](const Process&) { return RecentDocsCount() == 0; });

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

    RunItem(folder, {L"一時ファイルの削除(&T)", {'T'}}, [&old](const Process&) { return !FileExists(old); });

    EXPECT_FALSE(FileExists(old));
}

// Wine keeps no URL history: its history object's methods are stubs that name themselves on Wine's
// debug channel. So what can be seen is that the program reached the history's ClearHistory, and that
// it called no other method of it (a wrong slot would); not that any history went.
TEST(Cleanup_UrlHistory, SwitchAndMenuItemCallClearHistoryAndNothingElse) {
    if (const std::wstring why = WineDebugLogMissing(); !why.empty()) {
        GTEST_SKIP() << kCannotRunHere << why;
    }
    TavimoFolder folder;
    // The last item of the menu, which shares R with the recent-documents item.
    const Route routes[] = {{L"/history"}, {L"IEのURL履歴を削除(&R)", {VK_UP, VK_RETURN}}};
    for (const auto& route : routes) {
        const WineDebugLog log;
        DWORD program = 0;
        const auto historyCalls = [&log, &program] {
            return log.Lines(program, "fixme:ieframe:UrlHistoryStg_");
        };

        RunItem(
            folder, route,
            [&](const Process& process) {
                program = process.Id();
                return !historyCalls().empty();
            },
            {}, WineDebugEnvironment(L"fixme+ieframe"));

        const std::vector<std::string> calls = historyCalls();
        ASSERT_EQ(calls.size(), 1u) << route.name;
        EXPECT_TRUE(calls[0].starts_with("fixme:ieframe:UrlHistoryStg_ClearHistory"))
            << route.name << L": " << calls[0].c_str();
    }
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
            folder, c.route, [&](const Process&) { return !c.answer || (box && !::IsWindow(box)); },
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
