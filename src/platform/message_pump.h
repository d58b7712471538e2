#pragma once
// Letting queued window messages run in the middle of long work on the UI thread.

#include <windows.h>

#include <functional>

namespace tavimo {

// Dispatches every message waiting in this thread's queue. False when WM_QUIT came: it is posted again
// so that the main loop still ends, and the caller should stop.
bool RunPendingMessages();

// How a wait with messages running came to its end.
enum class WaitEnd {
    TimeUp, // the time was up
    Done,   // the caller's condition came true
    Quit,   // WM_QUIT came: the program is ending (the message is posted again for the main loop)
};

// The UI thread's pause: notes timeGetTime, then, until `milliseconds` have passed, asks `done` (when
// given), lets pending messages run once and sleeps 1 ms. A window stays responsive meanwhile, and the
// caller can stop early when the event it waits for has come.
WaitEnd WaitMilliseconds(DWORD milliseconds, const std::function<bool()>& done = {});

} // namespace tavimo
