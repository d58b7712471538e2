#include "volume/volume_menu.h"

#include "platform/os_version.h"
#include "platform/window_geometry.h"

#include "volume/endpoint.h"
#include "volume/mixer.h"
#include "volume/volume_math.h"
#include "volume/volume_texts.h"
#include "platform/text.h"

#include <commctrl.h>

namespace tavimo {

namespace {

// The mixer line behind a volume target; anything but the WAVE, MIDI and CD buttons means the speakers.
DWORD ComponentOfTarget(int target) {
    switch (target) {
    case kWaveButton:
        return kMixerWaveOut;
    case kMidiButton:
        return kMixerSynth;
    case kCdButton:
        return kMixerCompactDisc;
    default:
        return kMixerSpeakers;
    }
}

std::wstring Caption(const wchar_t* prefix, int level) {
    return prefix + DecimalText(level);
}

} // namespace

VolumePath VolumePathNow() {
    return IsVistaOrLater() ? VolumePath::Endpoint : VolumePath::Mixer;
}

VolumeCaptions ReadVolumeCaptions(VolumePath path) {
    VolumeCaptions captions;
    if (path == VolumePath::Endpoint) {
        BOOL muted = FALSE;
        int level = 0;
        if (SUCCEEDED(EndpointMute(false, muted)) && SUCCEEDED(EndpointVolume(-1, level))) {
            captions.text[0] =
                Caption(muted == 1 ? volume_texts::kMutedPrefix : volume_texts::kMasterPrefix, level);
        }
        return captions;
    }
    const MixerMute mute = ToggleMixerMute(false);
    captions.mixerError = mute.openError;
    const wchar_t* master = mute.muted != 0 ? volume_texts::kMutedPrefix : volume_texts::kMasterPrefix;
    captions.text[0] = Caption(master, GetMixerVolume(kMixerSpeakers));
    captions.text[1] = Caption(volume_texts::kWavePrefix, GetMixerVolume(kMixerWaveOut));
    captions.text[2] = Caption(volume_texts::kMidiPrefix, GetMixerVolume(kMixerSynth));
    captions.text[3] = Caption(volume_texts::kCdPrefix, GetMixerVolume(kMixerCompactDisc));
    return captions;
}

void ApplyVolumeCaptions(const VolumeCaptions& captions, const HWND* buttons) {
    for (int i = 0; i < kVolumeButtonCount; ++i) {
        if (captions.text[i]) {
            ::SetWindowTextW(buttons[i], captions.text[i]->c_str());
        }
    }
}

MMRESULT UpdateVolumeCaptions(VolumePath path, const HWND* buttons) {
    const VolumeCaptions captions = ReadVolumeCaptions(path);
    ApplyVolumeCaptions(captions, buttons);
    return captions.mixerError;
}

VolumeMenuRequest VolumeButtonClick(int buttonIndex) {
    return {buttonIndex, buttonIndex == kMasterButton};
}

VolumeMenuAction ChooseVolumeMenuAction(int index, int target, VolumePath path) {
    using Kind = VolumeMenuAction::Kind;
    const bool mute = index == volume_texts::kMuteItem;
    if (path == VolumePath::Endpoint) {
        return mute ? VolumeMenuAction{Kind::EndpointMute}
                    : VolumeMenuAction{Kind::EndpointLevel, index * 10};
    }
    if (mute) {
        return {Kind::MixerMute, 0, 0, true};
    }
    return {Kind::MixerLevel, index * 10, ComponentOfTarget(target), true};
}

MMRESULT RunVolumeMenuAction(const VolumeMenuAction& action) {
    using Kind = VolumeMenuAction::Kind;
    switch (action.kind) {
    case Kind::EndpointMute: {
        BOOL muted = FALSE;
        EndpointMute(true, muted);
        break;
    }
    case Kind::EndpointLevel: {
        int ignored = 0;
        EndpointVolume(static_cast<short>(action.percent), ignored);
        break;
    }
    case Kind::MixerMute:
        return ToggleMixerMute(true).openError;
    case Kind::MixerLevel:
        return SetMixerVolume(action.percent, action.component);
    }
    return MMSYSERR_NOERROR;
}

MMRESULT DoVolumeMenuItem(int index, int& target, VolumePath path) {
    const VolumeMenuAction action = ChooseVolumeMenuAction(index, target, path);
    const MMRESULT result = RunVolumeMenuAction(action);
    if (action.clearTarget) {
        target = kNoVolumeTarget;
    }
    return result;
}

VolumeButtonLayout VolumeButtonLayoutOf(const HWND* buttons) {
    VolumeButtonLayout layout;
    layout.top = ChildRect(buttons[0]).top;
    for (int i = 0; i < kVolumeButtonCount; ++i) {
        layout.left[i] = ChildRect(buttons[i]).left;
    }
    return layout;
}

WheelHit HitVolumeButtons(POINT client, const VolumeButtonLayout& layout, VolumePath path) {
    if (!(layout.top < client.y)) {
        return {};
    }
    if (path == VolumePath::Endpoint) {
        return layout.left[0] < client.x ? WheelHit{true, std::nullopt} : WheelHit{};
    }
    static constexpr DWORD kLines[kVolumeButtonCount] = {kMixerSpeakers, kMixerWaveOut, kMixerSynth,
                                                         kMixerCompactDisc};
    for (int i = kVolumeButtonCount - 1; i >= 0; --i) {
        if (layout.left[i] < client.x) {
            return {true, kLines[i]};
        }
    }
    return {true, std::nullopt};
}

WheelStep WheelVolumeStep(POINT client, bool raise, const VolumeButtonLayout& layout, VolumePath path) {
    const WheelHit hit = HitVolumeButtons(client, layout, path);
    if (!hit.act) {
        return {};
    }
    if (path == VolumePath::Endpoint) {
        int level = 0;
        if (SUCCEEDED(EndpointVolume(-1, level))) {
            if (const auto next = WheelLevel(level, raise)) {
                int ignored = 0;
                EndpointVolume(static_cast<short>(*next), ignored);
            }
        }
    } else if (hit.component) {
        if (const auto next = WheelLevel(GetMixerVolume(*hit.component), raise)) {
            return {true, SetMixerVolume(*next, *hit.component)};
        }
    }
    return {true};
}

} // namespace tavimo
