#include "app/app_main.h"

#include "app/app_info.h"
#include "app/frm_device.h"
#include "app/mixer_error.h"
#include "chores/capture.h"
#include "chores/cleanup.h"
#include "chores/desktop_view.h"
#include "chores/time_sync.h"
#include "chores/close_windows.h"
#include "devices/cd_tray.h"
#include "devices/removal.h"
#include "devices/tray_click.h"
#include "platform/com_apartment.h"
#include "platform/paths.h"
#include "platform/process_start.h"
#include "platform/text.h"
#include "volume/mixer.h"

#include <windows.h>
#include <shlwapi.h>
#include <winnetwk.h>

#include <optional>

namespace tavimo {

namespace {

int ExitCode(bool succeeded) {
    return succeeded ? 0 : 1;
}

// The rows' handlers: each gets element 1 as its row's SwitchArgument made it.
template <bool (*chore)()> int Chore(const std::wstring&) {
    return ExitCode(chore());
}

template <CloseMode mode> int CloseAll(const std::wstring&) {
    CloseAllWindows(mode);
    return 0; // a window that stays open is its program's or its user's choice, not a failure
}

template <CaptureArea area, ImageType type> int Capture(const std::wstring& folder) {
    return ExitCode(CaptureScreen(folder, area, type));
}

template <CleanupItem item> int Cleanup(const std::wstring&) {
    return ExitCode(RunCleanup(item));
}

int CdDoor(const std::wstring& drive) {
    return ExitCode(fCdDoor(drive));
}

int Time(const std::wstring&) {
    return ExitCode(SyncTimeNtp());
}

// The network drive dialogs answer -1 when the user cancels; that is not a failure. (Not a template over
// the two: an imported function's address is no constant for MSVC.)
int NetDialogExitCode(DWORD result) {
    return ExitCode(result == NO_ERROR || result == static_cast<DWORD>(-1));
}

int ConnectDialog(const std::wstring&) {
    return NetDialogExitCode(::WNetConnectionDialog(nullptr, RESOURCETYPE_DISK));
}

int DisconnectDialog(const std::wstring&) {
    return NetDialogExitCode(::WNetDisconnectDialog(nullptr, RESOURCETYPE_DISK));
}

// "/mute": succeeds only when the switch reads otherwise afterwards; a mixer that won't open says why.
int Mute(const std::wstring&) {
    const MixerMute mute = ToggleMixerMute(true);
    ShowMixerError(mute.openError, nullptr);
    return ExitCode(mute.toggled);
}

int Version(const std::wstring&) {
    ShowVersionMessage(nullptr);
    return 0;
}

int HotPlug(const std::wstring&) {
    return ExitCode(StartProgram(SystemProgramPath(L"rundll32.exe"),
                                 L"shell32.dll,Control_RunDLL hotplug.dll", SW_SHOWNORMAL));
}

// "/remove /E:": exit 2 tells a script that the letter was wrong (malformed, a CD drive, or no removable
// device has it), apart from 1, a removal that was refused or failed.
int RemoveDrive(const std::wstring& letter) {
    if (letter.empty()) {
        return 2;
    }
    const wchar_t root[] = {letter[0], L':', L'\\', L'\0'};
    if (::GetDriveTypeW(root) == DRIVE_CDROM) {
        return 2; // never a CD drive, whatever the library says of the letter
    }
    switch (RemoveDeviceOfLetter(letter[0])) {
    case LetterRemoval::Removed:
        return 0;
    case LetterRemoval::NoSuchDevice:
        return 2;
    case LetterRemoval::Refused:
    case LetterRemoval::NoLibrary:
        break;
    }
    return 1;
}

// Not a chore: the window opens, and decides from the whole line whether this is its remove-all run.
int RemoveAllWindow(const std::wstring& line) {
    return RunMainWindow(line);
}

// Keys are matched in this order; equality makes the order matter for speed only ("/h" never matches
// "/hotplug"). `usesCom`: the chore creates COM objects, or system code it calls may (GDI+'s encoders,
// the shell's recycle bin and network dialogs); the others never load COM, which is most of a short
// run's cost. The window starts COM itself.
constexpr SwitchArgument kNone = SwitchArgument::None;
constexpr SwitchArgument kFolder = SwitchArgument::CaptureFolder;
const SwitchEntry kSwitches[] = {
    {L"/allclose", kNone, false, &CloseAll<CloseMode::Normal>},
    {L"/allclosef", kNone, false, &CloseAll<CloseMode::Forced>},
    {L"/jpega", kFolder, true, &Capture<CaptureArea::ActiveWindow, ImageType::Jpeg>},
    {L"/jpeg", kFolder, true, &Capture<CaptureArea::Screen, ImageType::Jpeg>},
    {L"/bmpa", kFolder, true, &Capture<CaptureArea::ActiveWindow, ImageType::Bmp>},
    {L"/bmp", kFolder, true, &Capture<CaptureArea::Screen, ImageType::Bmp>},
    {L"/cdopen", SwitchArgument::CdDrive, false, &CdDoor},
    {L"/desklist", kNone, false, &Chore<ToggleDesktopView>},
    {L"/recycle", kNone, true, &Cleanup<CleanupItem::EmptyRecycleBin>},
    {L"/cashe", kNone, false, &Cleanup<CleanupItem::ClearCache>},
    {L"/cookie", kNone, false, &Cleanup<CleanupItem::ClearCookies>},
    {L"/history", kNone, true, &Cleanup<CleanupItem::ClearHistory>},
    {L"/time", kNone, false, &Time},
    {L"/condlg", kNone, true, &ConnectDialog},
    {L"/discondlg", kNone, true, &DisconnectDialog},
    {L"/version", kNone, false, &Version},
    {L"/mute", kNone, false, &Mute},
    {L"/h", kNone, false, &Chore<sClickSafelyRemove>},
    {L"/hotplug", kNone, false, &HotPlug},
    {L"/recent", kNone, false, &Cleanup<CleanupItem::ClearRecentDocs>},
    {L"/remove", SwitchArgument::DriveLetter, false, &RemoveDrive},
    {kEjectSwitch, SwitchArgument::WholeLine, false, &RemoveAllWindow},
};

} // namespace

std::span<const SwitchEntry> SwitchTable() {
    return kSwitches;
}

std::wstring SwitchKey(const std::vector<std::wstring>& arguments) {
    return arguments.empty() ? std::wstring() : ToLower(arguments.front());
}

std::wstring SwitchArgumentText(const SwitchEntry& entry, const std::wstring& commandTail,
                                const std::vector<std::wstring>& arguments) {
    switch (entry.argument) {
    case SwitchArgument::None:
        break;
    case SwitchArgument::CaptureFolder:
        return CaptureFolder(arguments, ExeFolder(), [](const std::wstring& path) {
            return ::PathIsDirectoryW(path.c_str()) != FALSE;
        });
    case SwitchArgument::CdDrive:
        return CdOpenDrive(arguments);
    case SwitchArgument::DriveLetter:
        if (const wchar_t letter = RemoveDriveLetter(arguments)) {
            return std::wstring(1, letter);
        }
        break;
    case SwitchArgument::WholeLine:
        return commandTail;
    }
    return {};
}

int RunSwitch(const std::wstring& commandTail) {
    const auto arguments = SplitArguments(commandTail);
    const SwitchEntry* entry = FindSwitch(SwitchTable(), SwitchKey(arguments));
    if (!entry) {
        return RunMainWindow(commandTail); // anything that is not a switch opens the window
    }
    std::optional<ComApartment> com;
    if (entry->usesCom) {
        com.emplace();
    }
    return entry->run(SwitchArgumentText(*entry, commandTail, arguments));
}

int Main() {
    SetSettingsPath(JoinPath(ExeFolder(), L"setting.ini"));
    SetReadMePath(JoinPath(ExeFolder(), L"ReadMe.txt"));

    const std::wstring tail = CommandTail(::GetCommandLineW());
    return tail.empty() ? RunMainWindow(tail) : RunSwitch(tail);
}

} // namespace tavimo
