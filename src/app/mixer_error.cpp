#include "app/mixer_error.h"

#include "platform/app_title.h"
#include "platform/ask.h"
#include "platform/busy.h"
#include "volume/mixer.h"

#include <string>

namespace tavimo {

void ShowMixerError(MMRESULT code, HWND owner) {
    if (code == MMSYSERR_NOERROR) {
        return;
    }
    const std::wstring text = MixerErrorText(code);
    // Volume handlers show this box without a busy flag of their own; without it, the box taking the
    // activation would close the window under it when "exit when inactive" is on.
    BusyScope busy;
    Ask(owner, text.c_str(), kAppTitle, MB_OK | MB_ICONEXCLAMATION);
}

} // namespace tavimo
