#include "platform/message_pump.h"

#include <mmsystem.h>

#include <cwchar>

namespace tavimo {

namespace {

// A dialog box of this thread that is active: its keys (Tab, Enter, Esc, access keys) go through the
// dialog manager, as the dialog's own loop would send them, also while a wait runs inside it.
HWND ActiveDialog() {
    const HWND active = ::GetActiveWindow();
    wchar_t className[8] = {};
    return active && ::GetClassNameW(active, className, 8) && std::wcscmp(className, L"#32770") == 0
               ? active
               : nullptr;
}

} // namespace

bool RunPendingMessages() {
    MSG msg{};
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // Swallowing it would leave the main loop running after the window is gone.
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            return false;
        }
        if (const HWND dialog = ActiveDialog(); dialog && ::IsDialogMessageW(dialog, &msg)) {
            continue;
        }
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    return true;
}

WaitEnd WaitMilliseconds(DWORD milliseconds, const std::function<bool()>& done) {
    const DWORD start = ::timeGetTime();
    for (;;) {
        if (done && done()) {
            return WaitEnd::Done;
        }
        // Unsigned difference: right across the 49.7-day wrap of timeGetTime.
        if (::timeGetTime() - start >= milliseconds) {
            return WaitEnd::TimeUp;
        }
        if (!RunPendingMessages()) {
            return WaitEnd::Quit;
        }
        ::Sleep(1);
    }
}

} // namespace tavimo
