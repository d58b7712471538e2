#include "chores/screen_saver.h"

#include "platform/app_title.h"
#include "platform/ini_file.h"
#include "platform/process_start.h"
#include "platform/registry.h"

#include <optional>
#include <variant>

namespace tavimo {

ScreenSaverSetting ReadScreenSaver() {
    const RegReadResult read =
        ReadRegValue(HKEY_CURRENT_USER, kScreenSaverKey, kScreenSaverValue, std::wstring());
    const auto* text = std::get_if<std::wstring>(&read);
    if (!text) {
        return {ScreenSaverState::Unreadable, {}};
    }
    if (!text->empty()) {
        return {ScreenSaverState::Chosen, *text};
    }
    // A value too long for the read comes back as the same "" as a missing one.
    const auto size = RegValueSize(HKEY_CURRENT_USER, kScreenSaverKey, kScreenSaverValue);
    return {size && *size > kRegReadBytes ? ScreenSaverState::Unreadable : ScreenSaverState::None, {}};
}

void ToggleScreenSaver(bool switchOn, const std::wstring& settingsPath) {
    if (!switchOn) {
        const ScreenSaverSetting current = ReadScreenSaver();
        if (current.state != ScreenSaverState::Chosen) {
            return; // nothing the program could bring back later
        }
        // The file may be unwritable or unable to hold every character of the path: the value goes only
        // once its copy is known to be there. A copy that didn't take is undone, so the path saved by an
        // earlier switch-off is not replaced by a mangled one.
        const std::optional<std::wstring> previous = GetIniStoredString(kAppTitle, kScPathKey, settingsPath);
        SetIniString(kAppTitle, kScPathKey, current.path, settingsPath);
        if (GetIniString(kAppTitle, kScPathKey, settingsPath) != current.path) {
            if (previous) {
                SetIniString(kAppTitle, kScPathKey, *previous, settingsPath);
            } else {
                DeleteIniKey(kAppTitle, kScPathKey, settingsPath);
            }
            return;
        }
        DeleteRegValue(HKEY_CURRENT_USER, kScreenSaverKey, kScreenSaverValue);
        return;
    }
    const std::wstring saved = GetIniString(kAppTitle, kScPathKey, settingsPath);
    if (!saved.empty()) {
        WriteRegValue(HKEY_CURRENT_USER, kScreenSaverKey, kScreenSaverValue, saved);
        return;
    }
    StartProgram(SystemProgramPath(L"control.exe"), L"desk.cpl,screensaver,@screensaver", SW_SHOWMINIMIZED);
}

void StartScreenSaver(HWND window) {
    ::SendMessageW(window, WM_SYSCOMMAND, SC_SCREENSAVE, 0);
}

} // namespace tavimo
