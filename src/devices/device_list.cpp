#include "devices/device_list.h"

#include "devices/usb_library.h"
#include "platform/text.h"

#include <commctrl.h>

namespace tavimo {

namespace {

template <typename Call> std::wstring ReadLibraryText(Call call, int number) {
    char buffer[kLibraryTextBufferSize] = {};
    call(number, buffer, kLibraryTextBufferSize);
    return std::wstring(TrimNull(AnsiToWide(LibraryText(buffer, sizeof buffer))));
}

} // namespace

std::wstring CdRowText(const CdDrive& drive) {
    if (!drive.ready) {
        return L"CD-ROM ドライブ (" + drive.path + L")";
    }
    if (drive.volumeName.empty()) {
        return L"CD-ROM ドライブ (" + drive.path + L") is ready";
    }
    return drive.volumeName + L" (" + drive.path + L") is ready";
}

std::vector<CdDrive> EnumerateCdDrives() {
    std::vector<CdDrive> drives;
    const DWORD mask = ::GetLogicalDrives();
    for (int i = 0; i < 26; ++i) {
        if ((mask & (1u << i)) == 0) {
            continue;
        }
        const wchar_t letter = static_cast<wchar_t>(L'A' + i);
        const wchar_t root[] = {letter, L':', L'\\', L'\0'};
        if (::GetDriveTypeW(root) != DRIVE_CDROM) {
            continue;
        }
        CdDrive drive;
        drive.path = std::wstring{letter, L':'};
        wchar_t volumeName[MAX_PATH + 1] = {};
        drive.ready = ::GetVolumeInformationW(root, volumeName, MAX_PATH + 1, nullptr, nullptr, nullptr,
                                              nullptr, 0) != FALSE;
        if (drive.ready) {
            drive.volumeName = volumeName;
        }
        drives.push_back(std::move(drive));
    }
    return drives;
}

int AddListRow(HWND list, const std::wstring& text, int image, LPARAM tag) {
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_IMAGE;
    item.iItem = ListView_GetItemCount(list);
    item.pszText = const_cast<wchar_t*>(text.c_str());
    item.iImage = image;
    item.lParam = tag;
    return ListView_InsertItem(list, &item);
}

LPARAM ListRowTag(HWND list, int index) {
    LVITEMW item{};
    item.mask = LVIF_PARAM;
    item.iItem = index;
    return ListView_GetItem(list, &item) ? item.lParam : 0;
}

std::wstring ListRowText(HWND list, int index) {
    wchar_t text[512] = {};
    ListView_GetItemText(list, index, 0, text, 512);
    return text;
}

std::wstring CdRowPath(HWND list, int index) {
    const auto letter = static_cast<wchar_t>(ListRowTag(list, index));
    return letter ? std::wstring{letter, L':'} : std::wstring();
}

std::optional<LibrarySnapshot> ReadDeviceLibrary() {
    const UsbLibraryApi* library = UsbLibrary();
    if (!library) {
        return std::nullopt;
    }
    LibrarySnapshot snapshot;
    const int last = DeviceNumbersToAsk(library->GetDeviceData(0));
    snapshot.images = library->GetImageListHandle();
    for (int number = 0; number < last; ++number) {
        if (!IsRemovableAnswer(library->CheckRemovableNo(number))) {
            continue;
        }
        LibraryDevice device;
        device.letter = ReadLibraryText(library->GetDriveLetterA, number);
        if (device.letter.empty()) {
            continue; // no volume: nothing the user could pick
        }
        device.description = ReadLibraryText(library->GetDescriptionA, number);
        device.friendlyName = ReadLibraryText(library->GetFriendlyNameA, number);
        device.handle = static_cast<LPARAM>(library->GetDeviceHandle(number));
        device.imageIndex = library->GetImageListIndex(number);
        snapshot.devices.push_back(std::move(device));
    }
    library->ReleaseDeviceData();
    return snapshot;
}

void sRefreshUsbList(HWND list) {
    ListView_DeleteAllItems(list);
    const std::optional<LibrarySnapshot> snapshot = ReadDeviceLibrary();
    if (!snapshot) {
        return; // no library, no devices; the CD list works on its own
    }
    ListView_SetImageList(list, snapshot->images, LVSIL_SMALL);
    for (const LibraryDevice& device : snapshot->devices) {
        const int row = AddListRow(
            list, DeviceRowText(device.friendlyName, device.description, device.letter), 0, device.handle);
        LVITEMW image{};
        image.mask = LVIF_IMAGE;
        image.iItem = row;
        image.iImage = device.imageIndex;
        ListView_SetItem(list, &image);
    }
}

void sRefreshCdList(HWND list) {
    ListView_DeleteAllItems(list);
    for (const CdDrive& drive : EnumerateCdDrives()) {
        AddListRow(list, CdRowText(drive), 0, static_cast<LPARAM>(drive.path[0]));
    }
}

} // namespace tavimo
