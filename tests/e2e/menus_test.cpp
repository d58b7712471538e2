// The window's own menus chosen as a user chooses them (Alt, the menu's access key, the item's), each
// judged by what it changes outside the program: the window's place and z-order, the removal calls, the
// window staying or going, setting.ini.
#include "tavimo_driver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace e2e {
namespace {

constexpr char kOneDevice[] = "1\tE\tディスク ドライブ\tUSB DISK\t1001\t0\n";

RECT Rect(HWND window) {
    RECT r{};
    ::GetWindowRect(window, &r);
    return r;
}

bool Topmost(HWND window) {
    return (::GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Centred on the primary screen, as the centring option puts it.
bool Centred(HWND window) {
    const RECT r = Rect(window);
    const int left = (::GetSystemMetrics(SM_CXSCREEN) - (r.right - r.left)) / 2;
    const int top = (::GetSystemMetrics(SM_CYSCREEN) - (r.bottom - r.top)) / 2;
    return std::abs(r.left - left) <= 1 && std::abs(r.top - top) <= 1;
}

TEST(OptionMenu, CentringMovesTheWindowAtOnceTopmostFollowsItsCheckAndBothAreSaved) {
    TavimoFolder folder;
    // The window opens on the pointer, away from the centre.
    ::SetCursorPos(400, 200);
    ASSERT_TRUE(WaitFor([] {
        POINT at{};
        return ::GetCursorPos(&at) && at.x == 400 && at.y == 200;
    }));
    auto [process, window] = StartWindow(folder);
    ASSERT_NE(window, nullptr);
    ASSERT_FALSE(Centred(window));
    ASSERT_FALSE(Topmost(window));

    ASSERT_TRUE(ChooseMenuItem(window, 'O', {'N'})); // 画面中央に表示(&N), checked
    EXPECT_TRUE(WaitFor([&] { return Centred(window); })) << "checking it centres the window at once";

    ::SetWindowPos(window, nullptr, 40, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_TRUE(WaitFor([&] { return Rect(window).left == 40 && Rect(window).top == 50; }));
    ASSERT_TRUE(ChooseMenuItem(window, 'O', {'N'})); // unchecked
    ASSERT_TRUE(ChooseMenuItem(window, 'O', {'T'})); // 常に手前に表示(&T), checked
    EXPECT_TRUE(WaitFor([&] { return Topmost(window); })) << "checking it makes the window topmost at once";
    EXPECT_EQ(Rect(window).left, 40) << "unchecking the centring leaves the window where it is";
    EXPECT_EQ(Rect(window).top, 50);

    ASSERT_TRUE(ChooseMenuItem(window, 'O', {'T'})); // unchecked
    EXPECT_TRUE(WaitFor([&] { return !Topmost(window); })) << "unchecking it ends the topmost state at once";
    ASSERT_TRUE(ChooseMenuItem(window, 'O', {'T'}));
    ASSERT_TRUE(ChooseMenuItem(window, 'O', {'N'}));
    EXPECT_TRUE(WaitFor([&] { return Topmost(window) && Centred(window); }));
    ASSERT_EQ(CloseAndWait(process, window), 0u);
    const std::string ini = ReadFileBytes(folder.File(L"setting.ini"));
    EXPECT_TRUE(Contains(ini, "\r\nCenter=-1\r\n")) << ini;
    EXPECT_TRUE(Contains(ini, "\r\nTop=-1\r\n")) << ini;

    // Both come back with the next start.
    Running again = StartWindow(folder);
    ASSERT_NE(again.window, nullptr);
    EXPECT_TRUE(Topmost(again.window));
    EXPECT_TRUE(Centred(again.window));
    EXPECT_EQ(CloseAndWait(again.process, again.window), 0u);
}

// The two removal options, each checked or unchecked from the menu before the device's row is chosen
// with Enter.
TEST(OptionMenu, RemovalOptionsDecideTheQuestionAndTheExitAndAreSaved) {
    struct Case {
        const char* name;
        WORD item;       // its access key in the Option menu
        bool asks;       // the removal asks first
        bool closes;     // the window closes after the removal
        const char* ini; // what setting.ini then holds
    };
    const Case cases[] = {
        {"取り外し確認をしない(&E) checked: no question, then closed", 'E', false, true, "\r\nEject=-1\r\n"},
        {"取り外し後は終了(&X) unchecked: asked, and the window stays", 'X', true, false, "\r\nAutoC=0\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TavimoFolder folder;
        folder.WriteDevices(kOneDevice);
        auto [process, window] = StartWindow(folder);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(ChooseMenuItem(window, 'O', {c.item}));

        ASSERT_TRUE(BringToFront(window));
        TypeKeys({'U', VK_DOWN, VK_RETURN});
        if (c.asks) {
            const HWND box = WaitForMessageBox(process, L"Tavimo");
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(MessageBoxText(box), L"選択したデバイスを取り外しますか？");
            ClickBoxButton(box, IDYES);
        }
        // Without the option a question would hold the removal back.
        EXPECT_TRUE(WaitFor([&] {
            return folder.RemovalRequests() == std::vector<std::string>{"RequestDeviceEject 1001 removed"};
        }));
        if (c.closes) {
            EXPECT_EQ(process.Wait(10s), std::optional<DWORD>(0));
        } else {
            HWND devices = ::GetDlgItem(window, kDeviceListId);
            EXPECT_TRUE(WaitFor([&] { return ListRows(devices).empty(); }));
            // Asked after the removal, so an exit it started would come first and leave no box.
            ASSERT_TRUE(ChooseMenuItem(window, 'H', {'V'}));
            const HWND box = WaitForMessageBox(process, L"Tavimo", 5s);
            ASSERT_NE(box, nullptr) << "the window must stay after the removal";
            ClickBoxButton(box, IDOK);
            EXPECT_EQ(CloseAndWait(process, window), 0u);
        }
        const std::string ini = ReadFileBytes(folder.File(L"setting.ini"));
        EXPECT_TRUE(Contains(ini, c.ini)) << ini;
    }
}

TEST(OptionMenu, ExitWhenInactiveChosenClosesTheWindowWhenAnotherIsActivated) {
    TavimoFolder folder;
    Bystander bystander;
    auto [process, window] = StartWindow(folder);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(ChooseMenuItem(window, 'O', {'A'})); // 非アクティブで終了(&A)
    ASSERT_TRUE(WaitFor([&] { return ::GetForegroundWindow() == window; }));
    bystander.Activate();
    EXPECT_EQ(process.Wait(10s), std::optional<DWORD>(0));
    const std::string ini = ReadFileBytes(folder.File(L"setting.ini"));
    EXPECT_TRUE(Contains(ini, "\r\nActivate=-1\r\n")) << ini;
}

} // namespace
} // namespace e2e
