// The window's own menus chosen as a user chooses them (Alt, the menu's access key, the item's), each
// judged by what it changes outside the program: the window's place and z-order, the removal calls, the
// window staying or going, setting.ini.
#include "registry_value.h"
#include "tavimo_driver.h"
#include "wine_test_wrap.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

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

// Wine's trace of a window handle ("0x10086") or of a pointer-sized value ("0000000000010086").
std::string HandleTrace(HWND window) {
    char text[32] = {};
    std::snprintf(text, sizeof text, "0x%llx",
                  static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(window)));
    return text;
}
std::string PointerTrace(HWND window) {
    char text[32] = {};
    std::snprintf(text, sizeof text, "%016llX",
                  static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(window)));
    return text;
}

// Under Wine the shell reaches no program for the Help menu's two items: it reads the mask's ID-list bit
// with no ID list as the desktop and fails. Its "+exec" trace of each request is what can be seen: the
// owner window, the verb, the file or address and the show command the program asked for.
TEST(HelpMenu, ReadMeFollowsTheFileTheHomePageItsAddressAndTheVersionItsText) {
    if (const std::wstring why = WineDebugLogMissing(); !why.empty()) {
        GTEST_SKIP() << kCannotRunHere << why;
    }
    TavimoFolder folder;
    const WineDebugLog debug;
    auto [process, window] = StartWindow(folder, L"", WineDebugEnvironment(L"+exec"));
    ASSERT_NE(window, nullptr);

    // No ReadMe.txt when the menu opens: the item is greyed, even if the file appears before it is chosen.
    ASSERT_TRUE(ChooseMenuItem(window, 'H', {}));
    WriteFileBytes(folder.File(L"ReadMe.txt"), "readme");
    TypeKeys({'R'});
    ASSERT_TRUE(ChooseMenuItem(window, 'H', {'R'})); // ReadMeを開く(&R)...
    ASSERT_TRUE(ChooseMenuItem(window, 'H', {'H'})); // 作者のHPへ(&H)
    const auto request = [&](const std::wstring& file) {
        return "SHELL_execute mask=0x0000044c hwnd=" + PointerTrace(window) +
               " verb=L\"Open\" file=" + WineDebugText(file) +
               " parm=(null) dir=(null) show=0x00000005 class=not used";
    };
    const std::vector<std::string> expected = {request(folder.File(L"ReadMe.txt")),
                                               request(L"https://orvane.github.io/tavimo/")};
    const auto requests = [&] { return debug.Find(process.Id(), "SHELL_execute mask="); };
    EXPECT_TRUE(WaitFor([&] { return requests().size() >= expected.size(); }));
    EXPECT_EQ(requests(), expected);

    ASSERT_TRUE(ChooseMenuItem(window, 'H', {'V'})); // バージョン情報(&V)...
    const HWND box = WaitForMessageBox(process, L"Tavimo");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(MessageBoxText(box), L"Tavimo Ver3.0.1\t作者 Orvane");
    ClickBoxButton(box, IDOK);
    EXPECT_EQ(CloseAndWait(process, window), 0u);
}

// The user's screen saver, HKCU\Control Panel\Desktop "SCRNSAVE.EXE", put back exactly as it was at the
// end.
class ScreenSaverValue {
  public:
    ScreenSaverValue() : saved_(tavimo::test_support::ReadRawValue(HKEY_CURRENT_USER, kKey, kValue)) {}
    ~ScreenSaverValue() { tavimo::test_support::WriteRawValue(HKEY_CURRENT_USER, kKey, kValue, saved_); }
    ScreenSaverValue(const ScreenSaverValue&) = delete;
    ScreenSaverValue& operator=(const ScreenSaverValue&) = delete;

    // The value when it is a string, nothing when it is absent (or of another type).
    static std::optional<std::wstring> Read() {
        wchar_t text[MAX_PATH] = {};
        DWORD size = sizeof(text);
        if (::RegGetValueW(HKEY_CURRENT_USER, kKey, kValue, RRF_RT_REG_SZ, nullptr, text, &size) !=
            ERROR_SUCCESS) {
            return std::nullopt;
        }
        return std::wstring(text);
    }
    static void Set(const std::wstring& path) {
        tavimo::test_support::WriteRawValue(HKEY_CURRENT_USER, kKey, kValue,
                                            tavimo::test_support::TextValue(REG_SZ, path));
    }
    static void Delete() { tavimo::test_support::WriteRawValue(HKEY_CURRENT_USER, kKey, kValue, {}); }

  private:
    static constexpr wchar_t kKey[] = L"Control Panel\\Desktop";
    static constexpr wchar_t kValue[] = L"SCRNSAVE.EXE";
    tavimo::test_support::RawValue saved_;
};

// The Extra menu's screen-saver switch. Its caption, "スクリーンセーバー無効" or "…有効" after the registry
// when the menu opens, has no access key: it is the fourth item, reached with the arrow keys.
bool ChooseScreenSaverSwitch(HWND window) {
    return ChooseMenuItem(window, 'E', {VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN});
}

std::string Ansi(const std::wstring& text) {
    const int size = ::WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(size > 0 ? size - 1 : 0), '\0');
    ::WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, bytes.data(), size, nullptr, nullptr);
    return bytes;
}

// Off keeps the chosen screen saver in setting.ini and removes it from the registry; on puts exactly that
// back. With nothing kept, on opens the system's screen-saver settings and changes nothing. The item
// follows the registry each time the menu opens, also after a change made elsewhere.
TEST(ExtraMenu, ScreenSaverSwitchKeepsThePathWhileOffAndOpensTheSettingsWhenNoneIsKept) {
    const SystemProgramStandIn control(L"control.exe");
    ASSERT_TRUE(control.Installed());
    const ScreenSaverValue restore;
    ScreenSaverValue::Delete();
    TavimoFolder folder;
    auto [process, window] = StartWindow(folder);
    ASSERT_NE(window, nullptr);
    const std::wstring controlLog = folder.File(L"control.log");

    ASSERT_TRUE(ChooseScreenSaverSwitch(window)); // "スクリーンセーバー有効", nothing kept
    ASSERT_TRUE(WaitFor([&] { return FileExists(controlLog); }));
    EXPECT_EQ(ReadFileUtf8(controlLog),
              L"command \"" + control.Path() + L"\" desk.cpl,screensaver,@screensaver\nshow 2\n");
    EXPECT_EQ(ScreenSaverValue::Read(), std::nullopt);

    const std::wstring chosen = L"C:\\windows\\system32\\星空 の 夜.scr";
    ScreenSaverValue::Set(chosen);                // chosen elsewhere while the window is open
    ASSERT_TRUE(ChooseScreenSaverSwitch(window)); // now "スクリーンセーバー無効"
    EXPECT_TRUE(WaitFor([] { return !ScreenSaverValue::Read(); })) << "switched off";
    const std::string kept = "\r\nScPath=" + Ansi(chosen) + "\r\n";
    EXPECT_TRUE(Contains(ReadFileBytes(folder.File(L"setting.ini")), kept));

    ASSERT_TRUE(ChooseScreenSaverSwitch(window)); // "スクリーンセーバー有効", the path kept
    EXPECT_TRUE(WaitFor([&] { return ScreenSaverValue::Read() == chosen; })) << "switched on again";
    ASSERT_EQ(CloseAndWait(process, window), 0u);
    EXPECT_EQ(ReadFileUtf8(controlLog).find(L"command", 1), std::wstring::npos) << "the settings opened once";
    EXPECT_TRUE(Contains(ReadFileBytes(folder.File(L"setting.ini")), kept));
}

// Under Wine the default window procedure starts no screen saver; its "+win" trace shows the request
// reaching it from the program's own window.
TEST(ExtraMenu, ScreenSaverStartIsGreyedWithoutOneAndAsksTheSystemWithOne) {
    const ScreenSaverValue restore;
    ScreenSaverValue::Delete();
    if (const std::wstring why = WineDebugLogMissing(); !why.empty()) {
        GTEST_SKIP() << kCannotRunHere << why;
    }
    TavimoFolder folder;
    const WineDebugLog debug;
    auto [process, window] = StartWindow(folder, L"", WineDebugEnvironment(L"+win"));
    ASSERT_NE(window, nullptr);

    ASSERT_TRUE(ChooseMenuItem(window, 'E', {'S'})); // スクリーンセーバー起動(&S), greyed
    ScreenSaverValue::Set(L"C:\\windows\\system32\\scrnsave.scr");
    ASSERT_TRUE(ChooseMenuItem(window, 'E', {'S'})); // enabled when the menu opens again
    const std::vector<std::string> expected = {"handle_sys_command hwnd " + HandleTrace(window) +
                                               " WM_SYSCOMMAND f140 0"};
    const auto requests = [&] {
        std::vector<std::string> screenSavers; // the menu keys' own system commands left out
        for (const std::string& line : debug.Find(process.Id(), "handle_sys_command hwnd ")) {
            if (line.find(" WM_SYSCOMMAND f140 ") != std::string::npos) {
                screenSavers.push_back(line);
            }
        }
        return screenSavers;
    };
    EXPECT_TRUE(WaitFor([&] { return !requests().empty(); }));
    EXPECT_EQ(requests(), expected);
    EXPECT_EQ(CloseAndWait(process, window), 0u);
}

} // namespace
} // namespace e2e
