#pragma once
// The two lists of the main window: removable devices (from the device library) and CD-ROM drives.

#include "devices/library_answers.h"

#include <windows.h>

#include <commctrl.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavimo {

struct CdDrive {
    std::wstring path; // "D:"
    bool ready = false;
    std::wstring volumeName;
};

std::wstring CdRowText(const CdDrive& drive);

// CD-ROM drives in drive-letter order; a drive whose state can't be read counts as not ready.
std::vector<CdDrive> EnumerateCdDrives();

// One device as the device list shows it: a removable device of the library that has a drive letter.
struct LibraryDevice {
    std::wstring letter; // without colon
    std::wstring description;
    std::wstring friendlyName;
    LPARAM handle = 0; // the device instance handle, as the library's 32-bit answer
    int imageIndex = 0;
};

struct LibrarySnapshot {
    HIMAGELIST images = nullptr; // the library's own, alive for the process's life
    std::vector<LibraryDevice> devices;
};

// One snapshot of the device library, asked in the device list's order: the count, the image list,
// then per device number the removable flag and, for a removable one, the letter and, when it has
// one, the description, friendly name, handle and icon index; the snapshot is released once. Empty
// when the library can't be loaded.
std::optional<LibrarySnapshot> ReadDeviceLibrary();

// Rebuild each list from scratch. A device row's lParam is its device instance handle; a CD row's
// lParam is its drive letter (the path is that letter and a colon).
void sRefreshUsbList(HWND list);
void sRefreshCdList(HWND list);

// Row access shared by the list handlers.
int AddListRow(HWND list, const std::wstring& text, int image, LPARAM tag);
LPARAM ListRowTag(HWND list, int index);
std::wstring ListRowText(HWND list, int index);
std::wstring CdRowPath(HWND list, int index);

} // namespace tavimo
