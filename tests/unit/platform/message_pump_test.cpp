#include "platform/message_pump.h"

#include <gtest/gtest.h>

namespace tavimo {
namespace {

int g_appMessages = 0;

LRESULT CALLBACK CountAppMessages(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_APP) {
        ++g_appMessages;
        return 0;
    }
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

// A message-only window that counts the WM_APP messages dispatched to it.
class CountingWindow {
  public:
    CountingWindow() {
        WNDCLASSW wc{};
        wc.lpfnWndProc = &CountAppMessages;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = L"TavimoMessagePumpTest";
        ::RegisterClassW(&wc); // a second registration fails harmlessly
        window = ::CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                   wc.hInstance, nullptr);
        g_appMessages = 0;
    }
    ~CountingWindow() { ::DestroyWindow(window); }
    CountingWindow(const CountingWindow&) = delete;
    CountingWindow& operator=(const CountingWindow&) = delete;
    HWND window;
};

TEST(Platform_WaitMilliseconds, KeepsMessagesRunningUntilTheTimeIsUp) {
    CountingWindow ui;
    ::PostMessageW(ui.window, WM_APP, 0, 0);
    const DWORD start = ::GetTickCount();
    EXPECT_EQ(WaitMilliseconds(40), WaitEnd::TimeUp);
    EXPECT_EQ(g_appMessages, 1);
    EXPECT_GE(::GetTickCount() - start, 30u);
}

TEST(Platform_WaitMilliseconds, EndsWhenTheCallersEventHasCome) {
    CountingWindow ui;
    // The event arrives as a message, as a reply or a clipboard change would.
    ::PostMessageW(ui.window, WM_APP, 0, 0);
    const DWORD start = ::GetTickCount();
    EXPECT_EQ(WaitMilliseconds(5000, [] { return g_appMessages > 0; }), WaitEnd::Done);
    EXPECT_LT(::GetTickCount() - start, 2000u);
    // Already there before the first round: no message needs to run.
    EXPECT_EQ(WaitMilliseconds(5000, [] { return true; }), WaitEnd::Done);
}

int g_cancels = 0;

INT_PTR CALLBACK CountCancels(HWND, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
        ++g_cancels;
        return TRUE;
    }
    return message == WM_INITDIALOG;
}

// A dialog that is waiting on something (a search, a program asked to close) still hears its keys.
TEST(Platform_RunPendingMessages, AnActiveDialogGetsItsKeysThroughTheDialogManager) {
    struct Template {
        DLGTEMPLATE dialog;
        WORD menu, windowClass, title;
    } const shape{{WS_POPUP | WS_VISIBLE | WS_CAPTION, 0, 0, 0, 0, 100, 50}, 0, 0, 0};
    const HWND dialog =
        ::CreateDialogIndirectParamW(::GetModuleHandleW(nullptr), &shape.dialog, nullptr, &CountCancels, 0);
    ASSERT_NE(dialog, nullptr);
    ::SetActiveWindow(dialog);
    ASSERT_EQ(::GetActiveWindow(), dialog);
    g_cancels = 0;
    ::PostMessageW(dialog, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_TRUE(RunPendingMessages());
    EXPECT_EQ(g_cancels, 1) << "Esc reached the dialog as a key, not as its Cancel";
    ::DestroyWindow(dialog);
}

TEST(Platform_WaitMilliseconds, LeavesTheQuitForTheMainLoop) {
    // The program is ending: the wait gives up at once and the main loop still sees WM_QUIT.
    ::PostQuitMessage(3);
    const DWORD start = ::GetTickCount();
    EXPECT_EQ(WaitMilliseconds(5000), WaitEnd::Quit);
    EXPECT_LT(::GetTickCount() - start, 2000u);
    MSG msg{};
    ASSERT_TRUE(::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 3u);
}

} // namespace
} // namespace tavimo
