// "/h" against a stand-in notification area (tests/fixtures/fake_tray): which clicks reach which
// button, and the exit code.
#include "tavimo_driver.h"

#include <gtest/gtest.h>

namespace e2e {
namespace {

// The fixture process with its window chain; closed at the end of the scope.
class FakeTray {
  public:
    FakeTray(const TavimoFolder& folder, const std::wstring& mode)
        : log_(folder.File(L"fake_tray.log")),
          process_(Launch(BinDir() + L"\\fake_tray.exe", L"\"" + log_ + L"\" " + mode)) {
        // The top window is shown only once its buttons are in place.
        window_ = WaitForWindow(process_.Id(), L"Shell_TrayWnd");
    }
    ~FakeTray() {
        if (window_) {
            ::PostMessageW(window_, WM_CLOSE, 0, 0);
        }
        if (!process_.Wait(5s)) {
            process_.Kill();
        }
    }
    FakeTray(const FakeTray&) = delete;
    FakeTray& operator=(const FakeTray&) = delete;

    HWND Window() const { return window_; }
    std::wstring Log() const { return ReadFileUtf8(log_); }

  private:
    std::wstring log_;
    Process process_;
    HWND window_ = nullptr;
};

// However the shell answers, "/h" gives up after five seconds of searching; the rest is the program's
// start on a busy machine.
constexpr auto kGivesUpWithin = 10s;

struct Case {
    const wchar_t* mode;
    DWORD exitCode;
    const wchar_t* log; // 104 is the button with the exact text, 105 the one after it
};

// Runs "/h" against the fixture in this mode and checks what it clicked and how it ended, in time.
void RunAgainst(const Case& c) {
    SCOPED_TRACE(c.mode);
    TavimoFolder folder;
    FakeTray tray(folder, c.mode);
    ASSERT_NE(tray.Window(), nullptr);
    // Wine's explorer keeps a hidden Shell_TrayWnd of its own; the fixture's, made later, comes first.
    ASSERT_EQ(::FindWindowW(L"Shell_TrayWnd", nullptr), tray.Window());

    Process run = Launch(folder.Exe(), L"/h");
    EXPECT_EQ(run.Wait(kGivesUpWithin), c.exitCode);
    // An answer the fixture gives late is logged when it is given.
    WaitFor([&] { return tray.Log() == c.log; }, 10s);
    EXPECT_EQ(tray.Log(), c.log);
    EXPECT_EQ(WaitForMainWindow(run, 0ms), nullptr);
}

TEST(Tray_SafelyRemove, ClicksTheExactTextsButtonOnceAtItsCorner) {
    const Case cases[] = {
        {L"shown", 0, L"down 104 0 0\nup 104 0 0\n"},
        {L"hidden", 0, L"chevron\ndown 104 0 0\nup 104 0 0\n"},
        // Shown 300 ms after the chevron; until then the toolbar gives the place where 105 sits.
        {L"late", 0, L"chevron\ndown 104 0 0\nup 104 0 0\n"},
        // The last icon, beyond the width the toolbar had before the chevron widened it.
        {L"grows", 0, L"chevron\ndown 104 0 0\nup 104 0 0\n"},
        {L"nearmiss", 1, L""},
        {L"nochain", 1, L""},
        // The count is the shell's word: the search ends at the first index the toolbar refuses.
        {L"countlies", 1, L""},
    };
    for (const Case& c : cases) {
        RunAgainst(c);
    }
}

TEST(Tray_SafelyRemove, NoClickWhereTheButtonIsNot) {
    const Case cases[] = {
        {L"stalerect", 1, L""},              // the rectangle given is 105's
        {L"offtoolbar", 1, L""},             // beyond the toolbar's right edge
        {L"neverrevealed", 1, L"chevron\n"}, // hidden, and the chevron never shows it
    };
    for (const Case& c : cases) {
        RunAgainst(c);
    }
}

TEST(Tray_SafelyRemove, AnEndlessOrSlowToolbarEndsItWithOne) {
    const Case cases[] = {
        {L"huge", 1, L""}, // 0x7FFFFFFF buttons, each with a record
        {L"slow", 1, L""}, // 4.5 s for every answer
    };
    for (const Case& c : cases) {
        RunAgainst(c);
    }
}

TEST(Tray_SafelyRemove, AnAnswerGivenAfterTheSearchGaveUpLandsInMemoryStillOurs) {
    // The button records come 7 s late: the shell writes them after "/h" has stopped waiting.
    RunAgainst({L"lateanswer", 1, L"late answer into committed memory\n"});
}

TEST(Tray_SafelyRemove, TheShellsOwnTrayWithoutTheToolbarEndsWithOne) {
    TavimoFolder folder;
    Process run = Launch(folder.Exe(), L"/H");
    EXPECT_EQ(run.Wait(), 1u);
}

} // namespace
} // namespace e2e
