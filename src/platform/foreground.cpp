#include "platform/foreground.h"

#include "platform/unique_handle.h"

namespace tavimo {

namespace {

// What BringWindowToTop does, on top and activated (without the activation the foreground can go
// elsewhere while the window that had it is closing), but posted to the window's thread instead of
// waited for: a window that has stopped taking messages moves whenever it takes them again.
void RaiseWithoutWaiting(HWND window) {
    ::SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_ASYNCWINDOWPOS);
}

} // namespace

bool ForceForeground(HWND window) {
    const HWND foreground = ::GetForegroundWindow();
    if (!foreground) {
        return false;
    }
    const DWORD foregroundThread = ::GetWindowThreadProcessId(foreground, nullptr);
    if (foregroundThread == 0) {
        return false;
    }
    const DWORD ownThread = ::GetCurrentThreadId();
    if (foregroundThread == ownThread) {
        ::SetForegroundWindow(window);
        return ::GetForegroundWindow() == window;
    }
    if (!::AttachThreadInput(ownThread, foregroundThread, TRUE)) {
        return false;
    }
    {
        // Detached again whatever SetForegroundWindow does.
        const scope_exit detach([&] { ::AttachThreadInput(ownThread, foregroundThread, FALSE); });
        ::SetForegroundWindow(window);
    }
    // Only once detached: while this thread's input is attached to the window's thread (the window's
    // thread had the foreground), the system would not post the move but wait for it.
    RaiseWithoutWaiting(window);
    return ::GetForegroundWindow() == window;
}

} // namespace tavimo
