#pragma once
// The mixer's error box: the one message the program shows of its own about the sound hardware.

#include <windows.h>
#include <mmsystem.h>

namespace tavimo {

// Shows "[code] <text>" (exclamation, OK, the program's title) owned by `owner`, unless `code` is
// MMSYSERR_NOERROR.
void ShowMixerError(MMRESULT code, HWND owner);

} // namespace tavimo
