#pragma once
// "Which program is using this drive?": a small dialog owned by the main window. It lists the programs
// that hold the drive (name, process id, one path each) and counts the processes it could not look at;
// "終了を依頼(&Q)" asks the chosen program to close as the close-all menu would, then looks again.

#include <windows.h>

#include <string>

namespace tavimo {

// Modal over `owner`, in the main window's font at the dialog's DPI. `driveRoot` is the drive's root,
// such as "E:\". Returns when the dialog is closed.
void ShowDriveUsersDialog(HWND owner, const std::wstring& driveRoot);

// The dialog's control ids, for the tests that read it from outside.
enum DriveUsersControl : int {
    kDriveUsersListId = 1001,
    kDriveUsersCountId = 1002,
    kDriveUsersNoneId = 1003,
    kDriveUsersAskToCloseId = 1004,
};

} // namespace tavimo
