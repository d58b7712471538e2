// The volume buttons and menu on both paths, with the test environment's private sound server.
#include "tavimo_driver.h"
#include "wine_test_wrap.h"
#include "wine_app_version.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

namespace e2e {
namespace {

constexpr UINT kVolumeItem50 = tavimo::MenuCommand(tavimo::MenuId::Volume, 5); // the volume menu's "50 %"

std::wstring Caption(HWND window, int id) {
    return WindowText(::GetDlgItem(window, id));
}

std::vector<std::wstring> VolumeCaptions(HWND window) {
    return {Caption(window, kMasterButtonId), Caption(window, kMasterButtonId + 1),
            Caption(window, kMasterButtonId + 2), Caption(window, kMasterButtonId + 3)};
}

RECT ChildRect(HWND child) {
    RECT r{};
    ::GetWindowRect(child, &r);
    ::MapWindowPoints(nullptr, ::GetParent(child), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Settles after posted work: the window answers a sent message only once the queue before it ran.
void Settle(HWND window) {
    WaitForIdle(window, 5s);
    std::this_thread::sleep_for(100ms);
    WaitForIdle(window, 5s);
}

// Wine's endpoint keeps no level: setting one is a stub that reports itself, and the caption reads 100
// before and after. The report is what shows that the menu item reached the endpoint.
TEST(Volume_NewerPath, OnlyTheMasterButtonAsWideAsTheCdListAndTheMenuSetsTheEndpoint) {
    if (const std::wstring why = WineDebugLogMissing(); !why.empty()) {
        GTEST_SKIP() << kCannotRunHere << why;
    }
    TavimoFolder folder;
    const WineDebugLog debug;
    auto [process, window] = StartWindow(folder, L"", WineDebugEnvironment(L"fixme+mmdevapi"));
    ASSERT_NE(window, nullptr);
    HWND master = ::GetDlgItem(window, kMasterButtonId);
    EXPECT_TRUE(::IsWindowVisible(master));
    for (int id : {kMasterButtonId + 1, kMasterButtonId + 2, kMasterButtonId + 3}) {
        EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(window, id))) << id;
    }
    const RECT m = ChildRect(master), cd = ChildRect(::GetDlgItem(window, kCdListId));
    EXPECT_EQ(m.left, cd.left);
    EXPECT_EQ(m.right - m.left, 257);
    EXPECT_EQ(cd.right - cd.left, 257);

    const auto sets = [&] {
        return debug.Find(process.Id(), "fixme:mmdevapi:AEV_SetMasterVolumeLevelScalar").size();
    };
    ASSERT_EQ(sets(), 0u);
    ::PostMessageW(window, WM_COMMAND, kVolumeItem50, 0);
    EXPECT_TRUE(WaitFor([&] { return sets() == 1; }));
    Settle(window);
    EXPECT_EQ(Caption(window, kMasterButtonId), L"&Master 100");
    EXPECT_EQ(CloseAndWait(process, window), 0u);
}

TEST(Volume_OlderPath, FourButtonsTheMenuSetsTheChosenLineAndTheWheelSteps) {
    OlderWindows older;
    TavimoFolder folder;
    auto [process, window] = StartWindow(folder);
    ASSERT_NE(window, nullptr);
    for (int id : {kMasterButtonId, kMasterButtonId + 1, kMasterButtonId + 2, kMasterButtonId + 3}) {
        EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(window, id))) << id;
    }
    // The null sink has no MIDI or CD line: they read 0.
    auto captions = VolumeCaptions(window);
    EXPECT_EQ(captions[0], L"&Master 100"); // each process's mixer starts at full volume
    EXPECT_EQ(captions[2], L"&MIDI 0");
    EXPECT_EQ(captions[3], L"&CD 0");

    // No volume button clicked: the menu's target is empty, which means the master line.
    ::PostMessageW(window, WM_COMMAND, kVolumeItem50, 0);
    Settle(window);
    EXPECT_EQ(Caption(window, kMasterButtonId), L"&Master 50");

    // WAVE's button names the target; its "50 %" must leave the master alone.
    ClickButton(window, kWaveButtonId);
    HWND menu = WaitForWindow(process.Id(), L"#32768");
    ASSERT_NE(menu, nullptr); // the volume menu, at the mouse
    ::PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
    for (int i = 0; i < 100 && ::IsWindowVisible(menu); ++i) {
        std::this_thread::sleep_for(20ms);
    }
    ASSERT_FALSE(::IsWindowVisible(menu));
    ::PostMessageW(window, WM_COMMAND, kVolumeItem50, 0);
    Settle(window);
    EXPECT_EQ(Caption(window, kMasterButtonId), L"&Master 50");

    // One wheel notch up over the master button raises it by one.
    // The step goes by where the cursor is.
    RECT r{};
    ::GetWindowRect(::GetDlgItem(window, kMasterButtonId), &r);
    const POINT over{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    // Wine moves the pointer asynchronously: post only once the move has landed.
    for (int i = 0; i < 50; ++i) {
        ::SetCursorPos(over.x, over.y);
        std::this_thread::sleep_for(50ms);
        POINT now{};
        ::GetCursorPos(&now);
        if (now.x == over.x && now.y == over.y) {
            break;
        }
    }
    std::this_thread::sleep_for(200ms);
    ::PostMessageW(window, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA),
                   MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    Settle(window);
    EXPECT_EQ(Caption(window, kMasterButtonId), L"&Master 51");

    // A real notch, as the mouse sends it: it goes to the focused control (the device list, which has
    // the focus from the start), and still steps the volume under the cursor.
    ASSERT_TRUE(BringToFront(window));
    ASSERT_EQ(FocusOf(window), ::GetDlgItem(window, kDeviceListId));
    INPUT notch{};
    notch.type = INPUT_MOUSE;
    notch.mi.dwFlags = MOUSEEVENTF_WHEEL;
    notch.mi.mouseData = WHEEL_DELTA;
    ::SendInput(1, &notch, sizeof(notch));
    EXPECT_TRUE(WaitFor([&] { return Caption(window, kMasterButtonId) == L"&Master 52"; }))
        << "the wheel reached " << Caption(window, kMasterButtonId);
    EXPECT_EQ(CloseAndWait(process, window), 0u);
}

// Wine keeps the mixer's values per process, so no other program sees the mute change; Wine's "+winmm"
// trace shows the switch looking up the speakers' mute control by its type (0x20010002) and setting that
// control, once, on every Windows version.
TEST(Volume_MuteSwitch, TogglesTheMixerOnEveryVersionAndEndsWithZero) {
    if (const std::wstring why = WineDebugLogMissing(); !why.empty()) {
        GTEST_SKIP() << kCannotRunHere << why;
    }
    for (bool older : {false, true}) {
        SCOPED_TRACE(older ? "older Windows" : "newer Windows");
        std::optional<OlderWindows> version;
        if (older) {
            version.emplace();
        }
        TavimoFolder folder;
        const WineDebugLog debug;
        Process process = Launch(folder.Exe(), L"/mute", WineDebugEnvironment(L"+winmm"));
        EXPECT_EQ(process.Wait(), 0u);
        EXPECT_EQ(WaitForMainWindow(process, 0ms), nullptr);
        EXPECT_EQ(debug.Find(process.Id(), "mixerGetLineControlsW dwControl: "),
                  std::vector<std::string>{"mixerGetLineControlsW dwControl: 20010002"});
        const auto controls = debug.Find(process.Id(), "mixerGetControlDetailsW dwControlID: ");
        ASSERT_FALSE(controls.empty());
        const std::string id = controls.front().substr(controls.front().rfind(' ') + 1);
        EXPECT_EQ(debug.Find(process.Id(), "mixerSetControlDetails dwControlID: "),
                  std::vector<std::string>{"mixerSetControlDetails dwControlID: " + id});
    }
}

} // namespace
} // namespace e2e
