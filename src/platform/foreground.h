#pragma once
// Bringing a window to the foreground even when another process owns the foreground.

#include <windows.h>

namespace tavimo {

// Attaches this thread's input to the foreground window's thread for the moment of SetForegroundWindow,
// and detaches again on every path; then has the window's own thread bring it to the top, without
// waiting for that thread, so a window that has stopped answering never holds the caller. Nothing
// happens when there is no foreground window (or its thread can't be told). True when `window` is the
// foreground window afterwards (the move posted to its thread may make it so a moment later).
bool ForceForeground(HWND window);

} // namespace tavimo
