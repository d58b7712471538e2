// "/desklist" and the Extra menu's desktop item against a stand-in desktop held by another process.
#include "tavimo_driver.h"

#include <commctrl.h>

#include <gtest/gtest.h>

namespace e2e {
namespace {

HWND DesktopList() {
    HWND progman = ::FindWindowW(L"Progman", L"Program Manager");
    HWND view = progman ? ::FindWindowExW(progman, nullptr, L"SHELLDLL_DefView", nullptr) : nullptr;
    return view ? ::FindWindowExW(view, nullptr, L"SysListView32", nullptr) : nullptr;
}

// One "/desklist" run: its exit code, or nothing when it was still running after the bound.
std::optional<DWORD> DeskList(const TavimoFolder& folder, std::chrono::milliseconds bound = 30s) {
    Process process = Launch(folder.Exe(), L"/desklist");
    const auto code = process.Wait(bound);
    if (!code) {
        process.Kill();
    }
    return code;
}

// A stand-in desktop held by fake_desktop.exe, ended with the test.
class DesktopProcess {
  public:
    explicit DesktopProcess(const std::wstring& arguments)
        : process_(Launch(BinDir() + L"\\fake_desktop.exe", arguments)) {}
    ~DesktopProcess() { process_.Kill(); }
    DesktopProcess(const DesktopProcess&) = delete;
    DesktopProcess& operator=(const DesktopProcess&) = delete;

    // Found while it is being created, the list may not carry WS_VISIBLE yet: waits until it does, so
    // the style takes no more changes but the switch's.
    HWND List() const {
        HWND list = nullptr;
        WaitFor([&] {
            list = DesktopList();
            return list && (::GetWindowLongW(list, GWL_STYLE) & WS_VISIBLE) != 0;
        });
        return list;
    }

  private:
    Process process_;
};

TEST(DeskListSwitch, TogglesTheDesktopListAndExitsOneWithoutIt) {
    TavimoFolder folder;
    const auto deskList = [&] { return DeskList(folder); };

    ASSERT_EQ(DesktopList(), nullptr); // the test environment has no desktop list of its own
    EXPECT_EQ(deskList(), std::optional<DWORD>(1));

    const DesktopProcess desktop(L"report");
    const HWND list = desktop.List();
    ASSERT_NE(list, nullptr);
    const auto style = [&] { return static_cast<DWORD>(::GetWindowLongW(list, GWL_STYLE)); };
    ASSERT_EQ(style() & (LVS_TYPEMASK | LVS_NOSCROLL), static_cast<DWORD>(LVS_REPORT));
    const DWORD others = style() & ~static_cast<DWORD>(LVS_TYPEMASK | LVS_NOSCROLL);

    EXPECT_EQ(deskList(), std::optional<DWORD>(0));
    EXPECT_EQ(style(), others | LVS_ICON | LVS_NOSCROLL); // report goes to icon view, not list view
    EXPECT_EQ(deskList(), std::optional<DWORD>(0));
    EXPECT_EQ(style(), others | LVS_LIST);
    EXPECT_FALSE(FileExists(folder.File(L"setting.ini")));
}

// A list that refuses the change, or whose thread takes no message, ends the run with 1 within a few
// seconds, its style as it was.
TEST(DeskListSwitch, ExitsOneWithinSecondsWhenTheListRefusesOrDoesNotAnswer) {
    struct Case {
        const char* name;
        const wchar_t* desktop;
        bool hungFirst; // the system already calls the list's thread hung
    };
    const Case cases[] = {
        {"refuses the new style", L"report refuses", false},
        {"its thread has just stopped answering", L"report frozen", false},
        {"its thread has been hung for seconds", L"report frozen", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TavimoFolder folder;
        const DesktopProcess desktop(c.desktop);
        const HWND list = desktop.List();
        ASSERT_NE(list, nullptr);
        if (c.hungFirst) {
            ASSERT_TRUE(WaitFor([&] { return ::IsHungAppWindow(list) != FALSE; }, 15s));
        }
        const auto before = static_cast<DWORD>(::GetWindowLongW(list, GWL_STYLE));

        // The change is abandoned after 3 s; the rest is the program's start and end under Wine.
        EXPECT_EQ(DeskList(folder, 10s), std::optional<DWORD>(1));
        EXPECT_EQ(static_cast<DWORD>(::GetWindowLongW(list, GWL_STYLE)), before);
        EXPECT_FALSE(FileExists(folder.File(L"setting.ini")));
    }
}

// The Extra menu's デスクトップの表示形式変更(&D), chosen from the window: the same flip as the switch.
TEST(DeskListMenu, TheItemFlipsTheDesktopListEachTimeItIsChosen) {
    TavimoFolder folder;
    const DesktopProcess desktop(L"report");
    const HWND list = desktop.List();
    ASSERT_NE(list, nullptr);
    const auto view = [&] {
        return static_cast<DWORD>(::GetWindowLongW(list, GWL_STYLE)) & (LVS_TYPEMASK | LVS_NOSCROLL);
    };
    auto [process, window] = StartWindow(folder);
    ASSERT_NE(window, nullptr);
    const DWORD views[] = {LVS_ICON | LVS_NOSCROLL, LVS_LIST, LVS_ICON | LVS_NOSCROLL};
    for (const DWORD expected : views) {
        ASSERT_TRUE(ChooseMenuItem(window, 'E', {'D'}));
        EXPECT_TRUE(WaitFor([&] { return view() == expected; })) << std::hex << view();
    }
    EXPECT_EQ(CloseAndWait(process, window), 0u);
}

} // namespace
} // namespace e2e
