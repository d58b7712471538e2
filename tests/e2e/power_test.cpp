// The Windows-exit menu in whole processes, each item's call seen from outside, in the private prefix
// where none of them reaches the machine. Wine stubs SetSuspendState and names its arguments on the
// powrprof channel. ExitWindowsEx runs for real: Wine asks every window of the prefix whether the session
// may end, with the same question for log-off, restart and shut-down, so its flags are read from Wine's
// relay channel. A window that refuses (tests/fixtures/session_watch) shows that the request asks first
// and is never forced: the refusal calls it off. The session's end goes through the processes in the
// order of their ids, so those asked before the refusal have ended by then, the keeper among them; the
// keeper leaves a successor that holds the desktop for the tests after this one.
#include "tavimo_driver.h"
#include "wine_test_wrap.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace e2e {
namespace {

constexpr char kSuspendCall[] = "fixme:powrprof:SetSuspendState (";
constexpr char kExitCall[] = "Call user32.ExitWindowsEx(";

struct PowerItem {
    const char* name;
    int index; // in the Windows-exit menu
    const wchar_t* question;
    const char* call; // how the call and its arguments begin in Wine's debug output
    bool endsSession;
};

void PrintTo(const PowerItem& item, std::ostream* out) {
    *out << item.name;
}

// Hibernation is the suspend's first argument; the exit flags are log-off 0, reboot 2, power-off 8, and
// never force (4).
const PowerItem kPowerItems[] = {
    {"Standby", 0, L"スタンバイしますか？", "fixme:powrprof:SetSuspendState (0, 0, 0)", false},
    {"Hibernate", 1, L"休止しますか？", "fixme:powrprof:SetSuspendState (1, 0, 0)", false},
    {"LogOff", 2, L"ログオフしますか？", "Call user32.ExitWindowsEx(00000000,00000000)", true},
    {"Restart", 4, L"再起動しますか？", "Call user32.ExitWindowsEx(00000002,00000000)", true},
    {"ShutDown", 10, L"終了しますか？", "Call user32.ExitWindowsEx(00000008,00000000)", true},
};

// The relay channel names only the calls listed here (in this private prefix).
class RelayOnlyExitWindows {
  public:
    RelayOnlyExitWindows() {
        HKEY key = nullptr;
        if (::RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Wine\\Debug", 0, nullptr, 0, KEY_SET_VALUE,
                              nullptr, &key, nullptr) == ERROR_SUCCESS) {
            const wchar_t only[] = L"user32.ExitWindowsEx";
            set_ = ::RegSetValueExW(key, L"RelayInclude", 0, REG_SZ, reinterpret_cast<const BYTE*>(only),
                                    sizeof only) == ERROR_SUCCESS;
            ::RegCloseKey(key);
        }
    }
    ~RelayOnlyExitWindows() {
        ::RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Software\\Wine\\Debug", L"RelayInclude");
    }
    RelayOnlyExitWindows(const RelayOnlyExitWindows&) = delete;
    RelayOnlyExitWindows& operator=(const RelayOnlyExitWindows&) = delete;
    bool Set() const { return set_; }

  private:
    bool set_ = false;
};

// The power calls the process made, as Wine named them.
std::vector<std::string> PowerCalls(const WineDebugLog& log, DWORD process) {
    std::vector<std::string> calls = log.Lines(process, kSuspendCall);
    for (std::string& call : log.Lines(process, kExitCall)) {
        calls.push_back(std::move(call));
    }
    return calls;
}

class Power : public ::testing::TestWithParam<PowerItem> {
  protected:
    void SetUp() override {
        if (const std::wstring why = WineDebugLogMissing(); !why.empty()) {
            GTEST_SKIP() << kCannotRunHere << why;
        }
        // Only once it is sure to be Wine's registry.
        relay_.emplace();
        ASSERT_TRUE(relay_->Set());
    }

    // Chooses the item and answers its question under "Windows の終了"; returns once the window has
    // done what the answer asks.
    void Choose(const Running& run, int answer) {
        ::PostMessageW(run.window, WM_COMMAND, tavimo::MenuCommand(tavimo::MenuId::Win, GetParam().index), 0);
        HWND box = WaitForMessageBox(run.process, L"Windows の終了");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(MessageBoxText(box), GetParam().question);
        ClickBoxButton(box, answer);
        // Once the box is gone the handler goes on without looking at messages: a message answered after
        // that was answered after the handler's work (unless the session's end has taken the window).
        EXPECT_TRUE(WaitFor([&] { return !::IsWindow(box); }));
        WaitForIdle(run.window, 20s);
    }

    std::optional<RelayOnlyExitWindows> relay_;
    WineDebugLog log_;
};

TEST_P(Power, CancelDoesNothingOkMakesTheItemsCallAndNothingForces) {
    const PowerItem& item = GetParam();
    TavimoFolder folder;
    const std::wstring sessionLog = folder.File(L"session.log");
    Process watch;
    HWND watchWindow = nullptr;
    if (item.endsSession) {
        watch = Launch(BinDir() + L"\\session_watch.exe", L"\"" + sessionLog + L"\"");
        watchWindow = WaitForWindow(watch.Id(), L"TavimoSessionWatch");
        ASSERT_NE(watchWindow, nullptr);
    }
    Running run = StartWindow(folder, L"", WineDebugEnvironment(L"+relay,fixme+powrprof"));
    ASSERT_NE(run.window, nullptr);

    Choose(run, IDCANCEL);
    EXPECT_TRUE(PowerCalls(log_, run.process.Id()).empty());
    Choose(run, IDOK);
    const std::vector<std::string> calls = PowerCalls(log_, run.process.Id());
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].starts_with(item.call)) << calls[0];

    if (item.endsSession) {
        // Asked, refused, told the session goes on; still there to be closed as usual.
        EXPECT_TRUE(WaitFor([&] { return ReadFileUtf8(sessionLog) == L"query\nend 0\n"; }, 20s))
            << ReadFileUtf8(sessionLog);
        ::PostMessageW(watchWindow, WM_CLOSE, 0, 0);
        EXPECT_TRUE(watch.Wait().has_value());
        EXPECT_EQ(ReadFileUtf8(sessionLog), L"query\nend 0\nclosed\n");
        // Wine asks the processes in the order of their ids: when this one came before the refusing window,
        // the session's end has taken it.
        EXPECT_TRUE(CloseAndWait(run.process, run.window).has_value());
        EXPECT_TRUE(WaitFor(KeeperAlive, 30s));
    } else {
        // A suspended machine wakes up to the same window.
        EXPECT_EQ(CloseAndWait(run.process, run.window), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(WindowsExitMenu, Power, ::testing::ValuesIn(kPowerItems),
                         [](const ::testing::TestParamInfo<PowerItem>& info) { return info.param.name; });

} // namespace
} // namespace e2e
