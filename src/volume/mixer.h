#pragma once
// Volume levels and the mute switch through the multimedia mixer (the volume path before Vista, and
// "/mute" on every version). Every operation opens mixer device 0, does its work and closes it again.

#include <windows.h>
#include <mmsystem.h>

#include <string>

namespace tavimo {

// The mixer calls, winmm's unless a test has put its own in: the test machine has no mixer, and
// levels set through a real one would leak out of the test.
struct MixerApi {
    decltype(&::mixerOpen) open;
    decltype(&::mixerClose) close;
    decltype(&::mixerGetLineInfoA) getLineInfo;
    decltype(&::mixerGetLineControlsA) getLineControls;
    decltype(&::mixerGetControlDetailsA) getControlDetails;
    decltype(&::mixerSetControlDetails) setControlDetails;
};
extern MixerApi g_mixerApi;

// Lines by component type, as the volume buttons use them.
inline constexpr DWORD kMixerSpeakers = MIXERLINE_COMPONENTTYPE_DST_SPEAKERS;       // 4
inline constexpr DWORD kMixerWaveOut = MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT;         // 0x1008
inline constexpr DWORD kMixerSynth = MIXERLINE_COMPONENTTYPE_SRC_SYNTHESIZER;       // 0x1004
inline constexpr DWORD kMixerCompactDisc = MIXERLINE_COMPONENTTYPE_SRC_COMPACTDISC; // 0x1005

// The first control of `controlType` on the line of `componentType`, copied into `control` on success.
// Returns the mixer error code (0 = found).
MMRESULT GetMixerControl(HMIXER mixer, DWORD componentType, DWORD controlType, MIXERCONTROLA& control);

// Writes one 32-bit value to all channels of a control; mixerSetControlDetails' error code.
MMRESULT SetMixerControlValue(HMIXER mixer, DWORD controlId, DWORD value);

// The line's volume in percent (ties to even); 0 on any failure, without a message.
int GetMixerVolume(DWORD componentType);

// Sets the line's volume (maximum * percent / 100, truncated); a missing line or control does nothing.
// The mixer's error code when it could not be opened, which the caller reports; else MMSYSERR_NOERROR.
MMRESULT SetMixerVolume(int percent, DWORD componentType);

struct MixerMute {
    MMRESULT openError = MMSYSERR_NOERROR; // the mixer could not be opened: nothing was read or changed
    int muted = 0;                         // 1 when the switch reads muted after the call, else 0
    bool toggled = false;                  // the switch reads otherwise than before the call
};

// Reads, and with `toggle` inverts, the mute switch of the speakers line (writing -1 for on, 0 for
// off). After a toggle the switch is read again, so a change the mixer refused or ignored shows as the
// state it kept. A failing query counts as not muted (after a toggle: as the write left it); a mixer
// without a mute on that line is left alone and reads 0.
MixerMute ToggleMixerMute(bool toggle);

// The error box's text for a mixer error code: "[code] " and the code's text; empty for 0.
std::wstring MixerErrorText(MMRESULT code);

} // namespace tavimo
