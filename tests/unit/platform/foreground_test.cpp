#include "platform/foreground.h"

#include "platform/unique_handle.h"
#include "worker_thread.h"

#include <gtest/gtest.h>

namespace tavimo {
namespace {

HWND MakeWindow(const wchar_t* title) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &::DefWindowProcW;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"TavimoForegroundTest";
    ::RegisterClassW(&wc); // a second registration fails harmlessly
    return ::CreateWindowExW(0, wc.lpszClassName, title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 200, 100,
                             nullptr, nullptr, wc.hInstance, nullptr);
}

void RunPending() {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::DispatchMessageW(&msg);
    }
}

// Waits for the handle with this thread's messages running: the activation messages of the other
// threads come here. False when the time ran out.
bool WaitRunningMessages(HANDLE handle, DWORD milliseconds) {
    const DWORD start = ::GetTickCount();
    for (;;) {
        const DWORD elapsed = ::GetTickCount() - start;
        if (elapsed >= milliseconds) {
            return false;
        }
        if (::MsgWaitForMultipleObjects(1, &handle, FALSE, milliseconds - elapsed, QS_ALLINPUT) ==
            WAIT_OBJECT_0) {
            return true;
        }
        RunPending();
    }
}

// A window whose thread has just stopped taking messages (not yet hung in the system's eyes) comes to
// the foreground without the caller waiting for that thread.
TEST(Platform_ForceForeground, NeverWaitsForTheWindowsThread) {
    const unique_handle ready(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    const unique_handle thaw(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    const unique_handle done(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    const unique_handle finished(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    HWND frozen = nullptr;
    test_support::WorkerThread frozenThread([&] {
        frozen = MakeWindow(L"frozen");
        RunPending();
        ::SetEvent(ready.get());
        ::WaitForSingleObject(thaw.get(), 10000); // bounded: a test that stops early never thaws it
        RunPending();                             // the move that was posted to it
        ::DestroyWindow(frozen);
        ::SetEvent(finished.get());
    });
    ::WaitForSingleObject(ready.get(), INFINITE);
    // The foreground is this thread's, so the caller below has to attach to another thread.
    const unique_hwnd front(MakeWindow(L"front"));
    ::SetForegroundWindow(front.get());
    RunPending();
    ASSERT_EQ(::GetForegroundWindow(), front.get());

    bool result = false;
    test_support::WorkerThread caller([&] {
        result = ForceForeground(frozen);
        ::SetEvent(done.get());
    });
    const bool returned = WaitRunningMessages(done.get(), 3000);
    const HWND foreground = ::GetForegroundWindow();
    ::SetEvent(thaw.get()); // lets a caller that waits for the frozen thread finish too
    EXPECT_TRUE(WaitRunningMessages(done.get(), 10000));
    EXPECT_TRUE(WaitRunningMessages(finished.get(), 10000));
    EXPECT_TRUE(returned);
    EXPECT_TRUE(result);
    EXPECT_EQ(foreground, frozen);
}

} // namespace
} // namespace tavimo
