#include "chores/close_windows.h"

#include "listed_windows.h"
#include "platform/unique_handle.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace tavimo {
namespace {

std::map<HWND, int> g_closes;
HWND g_startsPass = nullptr; // this window starts a second pass from inside its WM_CLOSE, once
std::vector<bool> g_secondPasses;

LRESULT CALLBACK CountCloses(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
    if (message == WM_CLOSE) {
        ++g_closes[hwnd];
        if (hwnd == g_startsPass) {
            g_startsPass = nullptr;
            g_secondPasses.push_back(CloseAllWindows(CloseMode::Normal, hwnd));
        }
        return 0; // stays, so the pass can meet it again
    }
    return ::DefSubclassProc(hwnd, message, wParam, lParam);
}

// A visible, titled top-level window of this thread that counts the WM_CLOSE it gets.
unique_hwnd CountingWindow(const wchar_t* title) {
    unique_hwnd window(::CreateWindowExW(0, L"STATIC", title, WS_OVERLAPPEDWINDOW, 0, 0, 100, 80, nullptr,
                                         nullptr, ::GetModuleHandleW(nullptr), nullptr));
    ::SetWindowSubclass(window.get(), &CountCloses, 1, 0);
    ::ShowWindow(window.get(), SW_SHOWNOACTIVATE);
    return window;
}

// A message that runs while a pass waits (a menu chosen meanwhile) may start another pass: that one
// does nothing, so no window is asked twice.
TEST(CloseAll_Pass, APassStartedWhileOneRunsDoesNothing) {
    const unique_hwnd first = CountingWindow(L"first"), second = CountingWindow(L"second");
    test_support::ListedWindows listed;
    listed.Set({first.get(), second.get()});
    g_closes.clear();
    g_secondPasses.clear();
    g_startsPass = first.get();
    // The system calls a thread hung that has taken no message for 5 s, this one included.
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::DispatchMessageW(&msg);
    }

    EXPECT_FALSE(CloseAllWindows(CloseMode::Normal));
    EXPECT_EQ(g_secondPasses, std::vector<bool>{false});
    EXPECT_EQ(g_closes[first.get()], 1);
    EXPECT_EQ(g_closes[second.get()], 1);

    // Over: the next pass runs again.
    CloseAllWindows(CloseMode::Normal);
    EXPECT_EQ(g_closes[second.get()], 2);
}

// The drive-users dialog's polite close: the same rules and the same asking, for one process's windows.
TEST(CloseAll_Pass, OneProcessPassAsksOnlyThatProcessesWindowsByTheSameRules) {
    const unique_hwnd shown = CountingWindow(L"shown"), hidden = CountingWindow(L"hidden");
    ::ShowWindow(hidden.get(), SW_HIDE);
    test_support::ListedWindows listed;
    listed.Set({shown.get(), hidden.get()});
    g_closes.clear();
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::DispatchMessageW(&msg);
    }

    // Another process's pass leaves these windows alone, and says it asked nothing (the dialog then does
    // not wait for the program to end); 0 is no process, not every one.
    DWORD other = 0;
    ::GetWindowThreadProcessId(::GetShellWindow() ? ::GetShellWindow() : ::GetDesktopWindow(), &other);
    ASSERT_NE(other, ::GetCurrentProcessId());
    EXPECT_FALSE(CloseProcessWindows(other));
    EXPECT_FALSE(CloseProcessWindows(0));
    EXPECT_TRUE(g_closes.empty());

    EXPECT_TRUE(CloseProcessWindows(::GetCurrentProcessId()));
    EXPECT_EQ(g_closes[shown.get()], 1);
    EXPECT_EQ(g_closes.count(hidden.get()), 0u) << "hidden: skipped as the close-all pass skips it";
}

} // namespace
} // namespace tavimo
