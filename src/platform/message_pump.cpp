#include "platform/message_pump.h"

#include <mmsystem.h>

namespace tavimo {

bool RunPendingMessages() {
    MSG msg{};
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // Swallowing it would leave the main loop running after the window is gone.
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            return false;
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
