#include "replayed_system.h"

#include <winioctl.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <cwctype>
#include <map>
#include <optional>
#include <string>

namespace tavimo::nusb::test {

namespace {

constexpr GUID kDiskInterface = {
    0x53f56307, 0xb6bf, 0x11d0, {0x94, 0xf2, 0x00, 0xa0, 0xc9, 0x1e, 0xfb, 0x8b}};
constexpr GUID kVolumeInterface = {
    0x53f5630d, 0xb6bf, 0x11d0, {0x94, 0xf2, 0x00, 0xa0, 0xc9, 0x1e, 0xfb, 0x8b}};
constexpr GUID kVolumeClass = {0x71a27cdd, 0x812a, 0x11d0, {0xbe, 0xc7, 0x08, 0x00, 0x2b, 0xe2, 0x09, 0x2f}};

// Volume devnodes are not part of a recorded tree (the scan never walks them); they get ids here.
constexpr NodeId kFirstVolumeNode = 0x8000;

bool SameText(const std::wstring& a, const std::wstring& b) {
    return ::CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

// "USBSTOR\DISK&VEN_X\1&0" -> "\\?\usbstor#disk&ven_x#1&0#{53f56307-...}", as the system names it.
std::wstring DiskInterfacePath(const wchar_t* instanceId) {
    std::wstring path = L"\\\\?\\";
    for (const wchar_t* c = instanceId; *c; ++c) {
        path += *c == L'\\' ? L'#' : static_cast<wchar_t>(std::towlower(*c));
    }
    return path + L"#{53f56307-b6bf-11d0-94f2-00a0c91efb8b}";
}

struct Interface {
    std::wstring path;
    NodeId node;
    GUID classGuid;
    const RecordedDisk* disk = nullptr;
    const RecordedVolume* volume = nullptr;
};

struct InfoList {
    std::vector<Interface> interfaces;
    std::vector<NodeId> opened; // devices added by SetupDiOpenDeviceInfoW
};

struct Replay {
    const RecordedTree* tree = nullptr;
    std::map<HDEVINFO, InfoList> lists;
    std::map<HANDLE, Interface> files;
    std::uintptr_t nextHandle = 0x4000;
};

Replay g_replay;

// A node that is not present is as good as absent, except to a list made without DIGCF_PRESENT.
const RecordedNode* NodeById(NodeId id, bool presentOnly = true) {
    for (const RecordedNode& node : g_replay.tree->nodes) {
        if (node.id == id && (node.present || !presentOnly)) {
            return &node;
        }
    }
    return nullptr;
}

std::wstring VolumeName(const RecordedVolume& volume) {
    return std::wstring(L"\\\\?\\Volume") + volume.guid + L"\\";
}

std::vector<Interface> InterfacesOf(const GUID& kind, bool presentOnly) {
    std::vector<Interface> found;
    if (IsEqualGUID(kind, kDiskInterface)) {
        for (const RecordedDisk& disk : g_replay.tree->disks) {
            if (const RecordedNode* node = NodeById(disk.node, presentOnly)) {
                found.push_back(
                    {DiskInterfacePath(node->instanceId), node->id, node->classGuid, &disk, nullptr});
            }
        }
    } else if (IsEqualGUID(kind, kVolumeInterface)) {
        NodeId id = kFirstVolumeNode;
        for (const RecordedVolume& volume : g_replay.tree->volumes) {
            const std::wstring path = std::wstring(L"\\\\?\\STORAGE#Volume#") + volume.guid +
                                      L"#0000000000100000#{53f5630d-b6bf-11d0-94f2-00a0c91efb8b}";
            found.push_back({path, id++, kVolumeClass, nullptr, &volume});
        }
    }
    return found;
}

BOOL Fail(DWORD error) {
    ::SetLastError(error);
    return FALSE;
}

InfoList* ListOf(HDEVINFO set) {
    const auto it = g_replay.lists.find(set);
    return it == g_replay.lists.end() ? nullptr : &it->second;
}

HDEVINFO NewList(std::vector<Interface> interfaces) {
    const auto set = reinterpret_cast<HDEVINFO>(g_replay.nextHandle += 4);
    g_replay.lists[set] = {std::move(interfaces), {}};
    return set;
}

HDEVINFO WINAPI GetClassDevs(const GUID* kind, PCWSTR enumerator, HWND, DWORD flags) {
    if (!kind || enumerator || !(flags & DIGCF_DEVICEINTERFACE)) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    return NewList(InterfacesOf(*kind, (flags & DIGCF_PRESENT) != 0));
}

BOOL WINAPI EnumDeviceInterfaces(HDEVINFO set, PSP_DEVINFO_DATA device, const GUID* kind, DWORD index,
                                 PSP_DEVICE_INTERFACE_DATA item) {
    const InfoList* list = ListOf(set);
    if (!list) {
        return Fail(ERROR_INVALID_HANDLE);
    }
    if (device || !kind || !item || item->cbSize != sizeof(SP_DEVICE_INTERFACE_DATA)) {
        return Fail(ERROR_INVALID_USER_BUFFER);
    }
    if (index >= list->interfaces.size()) {
        return Fail(ERROR_NO_MORE_ITEMS);
    }
    item->InterfaceClassGuid = *kind;
    item->Flags = SPINT_ACTIVE;
    item->Reserved = index + 1;
    return TRUE;
}

BOOL WINAPI GetDeviceInterfaceDetail(HDEVINFO set, PSP_DEVICE_INTERFACE_DATA item,
                                     PSP_DEVICE_INTERFACE_DETAIL_DATA_W detail, DWORD detailSize,
                                     PDWORD requiredSize, PSP_DEVINFO_DATA device) {
    const InfoList* list = ListOf(set);
    if (!list) {
        return Fail(ERROR_INVALID_HANDLE);
    }
    if (!item || item->Reserved == 0 || item->Reserved > list->interfaces.size()) {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    const Interface& found = list->interfaces[item->Reserved - 1];
    const DWORD required = static_cast<DWORD>(offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_W, DevicePath) +
                                              (found.path.size() + 1) * sizeof(wchar_t));
    if (requiredSize) {
        *requiredSize = required;
    }
    if (!detail) {
        return Fail(detailSize == 0 ? ERROR_INSUFFICIENT_BUFFER : ERROR_INVALID_USER_BUFFER);
    }
    if (detail->cbSize != sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W)) {
        return Fail(ERROR_INVALID_USER_BUFFER);
    }
    if (detailSize < required) {
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    }
    std::memcpy(detail->DevicePath, found.path.c_str(), (found.path.size() + 1) * sizeof(wchar_t));
    if (device) {
        if (device->cbSize != sizeof(SP_DEVINFO_DATA)) {
            return Fail(ERROR_INVALID_USER_BUFFER);
        }
        device->ClassGuid = found.classGuid;
        device->DevInst = found.node;
    }
    return TRUE;
}

HDEVINFO WINAPI CreateDeviceInfoList(const GUID*, HWND) {
    return NewList({});
}

BOOL WINAPI OpenDeviceInfo(HDEVINFO set, PCWSTR instanceId, HWND, DWORD, PSP_DEVINFO_DATA device) {
    InfoList* list = ListOf(set);
    if (!list) {
        return Fail(ERROR_INVALID_HANDLE);
    }
    if (device && device->cbSize != sizeof(SP_DEVINFO_DATA)) {
        return Fail(ERROR_INVALID_USER_BUFFER);
    }
    for (const RecordedNode& node : g_replay.tree->nodes) {
        if (node.present && instanceId && SameText(node.instanceId, instanceId)) {
            list->opened.push_back(node.id);
            if (device) {
                device->ClassGuid = node.classGuid;
                device->DevInst = node.id;
            }
            return TRUE;
        }
    }
    return Fail(ERROR_NO_SUCH_DEVINST);
}

BOOL WINAPI GetDeviceRegistryProperty(HDEVINFO set, PSP_DEVINFO_DATA device, DWORD property, PDWORD type,
                                      PBYTE buffer, DWORD size, PDWORD requiredSize) {
    const InfoList* list = ListOf(set);
    if (!list) {
        return Fail(ERROR_INVALID_HANDLE);
    }
    if (!device || device->cbSize != sizeof(SP_DEVINFO_DATA) ||
        std::find(list->opened.begin(), list->opened.end(), device->DevInst) == list->opened.end()) {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    const RecordedNode* node = NodeById(device->DevInst);
    const wchar_t* text = !node                            ? nullptr
                          : property == SPDRP_DEVICEDESC   ? node->description
                          : property == SPDRP_FRIENDLYNAME ? node->friendlyName
                                                           : nullptr;
    if (!text) {
        return Fail(ERROR_INVALID_DATA);
    }
    const DWORD required = static_cast<DWORD>((std::wcslen(text) + 1) * sizeof(wchar_t));
    if (requiredSize) {
        *requiredSize = required;
    }
    if (type) {
        *type = REG_SZ;
    }
    if (!buffer || size < required) {
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    }
    std::memcpy(buffer, text, required);
    return TRUE;
}

BOOL WINAPI DestroyDeviceInfoList(HDEVINFO set) {
    return g_replay.lists.erase(set) ? TRUE : Fail(ERROR_INVALID_HANDLE);
}

BOOL WINAPI GetClassImageList(PSP_CLASSIMAGELIST_DATA data) {
    if (!data || data->cbSize != sizeof(SP_CLASSIMAGELIST_DATA)) {
        return Fail(ERROR_INVALID_USER_BUFFER);
    }
    data->ImageList = ReplayedSystem::ClassImageList();
    data->Reserved = 0;
    return TRUE;
}

BOOL WINAPI GetClassImageIndex(PSP_CLASSIMAGELIST_DATA data, const GUID* classGuid, PINT index) {
    struct ClassImage {
        const GUID& classGuid;
        int index;
    };
    static const ClassImage kImages[] = {
        {kSystemClass, kSystemImage},
        {kUsbClass, kUsbImage},
        {kHdcClass, kHdcImage},
        {kScsiAdapterClass, kScsiAdapterImage},
        {kDiskDriveClass, kDiskDriveImage},
        {kWpdClass, kWpdImage},
    };
    if (!data || data->cbSize != sizeof(SP_CLASSIMAGELIST_DATA) ||
        data->ImageList != ReplayedSystem::ClassImageList() || !classGuid || !index) {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    for (const ClassImage& image : kImages) {
        if (IsEqualGUID(image.classGuid, *classGuid)) {
            *index = image.index;
            return TRUE;
        }
    }
    return Fail(ERROR_INVALID_CLASS);
}

// The checks the configuration manager makes before it looks at a devnode; `node` is set on success.
CONFIGRET CheckedNode(const void* out, ULONG flags, DEVINST device, const RecordedNode*& node) {
    if (!out) {
        return CR_INVALID_POINTER;
    }
    if (flags != 0) {
        return CR_INVALID_FLAG;
    }
    node = NodeById(device);
    return node ? CR_SUCCESS : CR_INVALID_DEVNODE;
}

CONFIGRET WINAPI ParentNode(PDEVINST parent, DEVINST device, ULONG flags) {
    const RecordedNode* node = nullptr;
    if (const CONFIGRET checked = CheckedNode(parent, flags, device, node); checked != CR_SUCCESS) {
        return checked;
    }
    if (node->parent == 0) {
        return CR_NO_SUCH_DEVNODE;
    }
    *parent = node->parent;
    return CR_SUCCESS;
}

CONFIGRET WINAPI GetDeviceId(DEVINST device, PWCHAR buffer, ULONG length, ULONG flags) {
    const RecordedNode* node = nullptr;
    if (const CONFIGRET checked = CheckedNode(buffer, flags, device, node); checked != CR_SUCCESS) {
        return checked;
    }
    const std::size_t size = std::wcslen(node->instanceId);
    if (length <= size) {
        return CR_BUFFER_SMALL;
    }
    std::wmemcpy(buffer, node->instanceId, size + 1);
    return CR_SUCCESS;
}

CONFIGRET WINAPI GetDevNodeRegistryProperty(DEVINST device, ULONG property, PULONG type, PVOID buffer,
                                            PULONG length, ULONG flags) {
    const RecordedNode* node = nullptr;
    if (const CONFIGRET checked = CheckedNode(length, flags, device, node); checked != CR_SUCCESS) {
        return checked;
    }
    if (property != CM_DRP_CAPABILITIES) {
        return CR_NO_SUCH_VALUE;
    }
    if (type) {
        *type = REG_DWORD;
    }
    if (!buffer || *length < sizeof(ULONG)) {
        *length = sizeof(ULONG);
        return CR_BUFFER_SMALL;
    }
    std::memcpy(buffer, &node->capabilities, sizeof(ULONG));
    *length = sizeof(ULONG);
    return CR_SUCCESS;
}

HANDLE WINAPI OpenInterface(LPCWSTR path, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD disposition, DWORD,
                            HANDLE) {
    if (path && disposition == OPEN_EXISTING) {
        for (const GUID* kind : {&kDiskInterface, &kVolumeInterface}) {
            for (const Interface& candidate : InterfacesOf(*kind, true)) {
                if (SameText(candidate.path, path)) {
                    const auto handle = reinterpret_cast<HANDLE>(g_replay.nextHandle += 4);
                    g_replay.files[handle] = candidate;
                    return handle;
                }
            }
        }
    }
    ::SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
}

BOOL StorageNumberOf(std::optional<DWORD> number, DWORD partition, void* out, DWORD outSize,
                     LPDWORD returned) {
    if (!number) {
        return Fail(ERROR_INVALID_FUNCTION);
    }
    if (!out || outSize < sizeof(STORAGE_DEVICE_NUMBER)) {
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    }
    const STORAGE_DEVICE_NUMBER answer{FILE_DEVICE_DISK, *number, partition};
    std::memcpy(out, &answer, sizeof(answer));
    if (returned) {
        *returned = sizeof(answer);
    }
    return TRUE;
}

BOOL ExtentsOf(const RecordedVolume& volume, void* out, DWORD outSize, LPDWORD returned) {
    if (volume.noMedium) {
        return Fail(ERROR_NOT_READY);
    }
    if (!out || outSize < sizeof(VOLUME_DISK_EXTENTS)) {
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    }
    const std::size_t room = 1 + (outSize - sizeof(VOLUME_DISK_EXTENTS)) / sizeof(DISK_EXTENT);
    auto* answer = static_cast<VOLUME_DISK_EXTENTS*>(out);
    answer->NumberOfDiskExtents = static_cast<DWORD>(volume.extents.size());
    // Extents of 1 GiB each, one after another on their disks; the scan reads only the numbers.
    const std::size_t filled = std::min(room, volume.extents.size());
    for (std::size_t i = 0; i < filled; ++i) {
        answer->Extents[i].DiskNumber = volume.extents[i];
        answer->Extents[i].StartingOffset.QuadPart = 0x100000;
        answer->Extents[i].ExtentLength.QuadPart = 0x40000000;
    }
    if (returned) {
        *returned = static_cast<DWORD>(offsetof(VOLUME_DISK_EXTENTS, Extents) + filled * sizeof(DISK_EXTENT));
    }
    return filled < volume.extents.size() ? Fail(ERROR_MORE_DATA) : TRUE;
}

BOOL WINAPI Query(HANDLE handle, DWORD code, LPVOID, DWORD, LPVOID out, DWORD outSize, LPDWORD returned,
                  LPOVERLAPPED) {
    const auto it = g_replay.files.find(handle);
    if (it == g_replay.files.end()) {
        return Fail(ERROR_INVALID_HANDLE);
    }
    const Interface& opened = it->second;
    if (code == IOCTL_STORAGE_GET_DEVICE_NUMBER) {
        if (opened.disk) {
            return StorageNumberOf(opened.disk->number, 0, out, outSize, returned);
        }
        // A volume on one disk answers as its partition; one spanning disks has no single number.
        const std::vector<DWORD>& extents = opened.volume->extents;
        return StorageNumberOf(extents.size() == 1 ? std::optional<DWORD>(extents[0]) : std::nullopt, 1, out,
                               outSize, returned);
    }
    if (code == IOCTL_VOLUME_GET_VOLUME_DISK_EXTENTS && opened.volume) {
        return ExtentsOf(*opened.volume, out, outSize, returned);
    }
    return Fail(ERROR_INVALID_FUNCTION);
}

BOOL WINAPI CloseFile(HANDLE handle) {
    return g_replay.files.erase(handle) ? TRUE : Fail(ERROR_INVALID_HANDLE);
}

BOOL WINAPI VolumeNameFor(LPCWSTR mountPoint, LPWSTR name, DWORD length) {
    const std::wstring asked = mountPoint ? mountPoint : L"";
    if (asked.empty() || asked.back() != L'\\') {
        return Fail(ERROR_INVALID_NAME);
    }
    const std::vector<Interface> volumes = InterfacesOf(kVolumeInterface, true);
    for (const Interface& volume : volumes) {
        const std::vector<const wchar_t*>& points = volume.volume->mountPoints;
        const bool isMountPoint = std::any_of(points.begin(), points.end(),
                                              [&](const wchar_t* point) { return SameText(point, asked); });
        if (isMountPoint || SameText(volume.path + L"\\", asked)) {
            const std::wstring answer = VolumeName(*volume.volume);
            if (!name || length <= answer.size()) {
                return Fail(ERROR_FILENAME_EXCED_RANGE);
            }
            std::wmemcpy(name, answer.c_str(), answer.size() + 1);
            return TRUE;
        }
    }
    return Fail(ERROR_NOT_A_REPARSE_POINT);
}

DWORD WINAPI LogicalDrives() {
    DWORD drives = 0;
    for (const RecordedVolume& volume : g_replay.tree->volumes) {
        for (const wchar_t* point : volume.mountPoints) {
            const wchar_t letter = static_cast<wchar_t>(std::towupper(point[0]));
            if (std::wcslen(point) == 3 && letter >= L'A' && letter <= L'Z') {
                drives |= 1u << (letter - L'A');
            }
        }
    }
    return drives;
}

constexpr ScanSystemApi kReplayedApi = {
    &GetClassDevs,
    &EnumDeviceInterfaces,
    &GetDeviceInterfaceDetail,
    &CreateDeviceInfoList,
    &OpenDeviceInfo,
    &GetDeviceRegistryProperty,
    &DestroyDeviceInfoList,
    &GetClassImageList,
    &GetClassImageIndex,
    &ParentNode,
    &GetDeviceId,
    &GetDevNodeRegistryProperty,
    &OpenInterface,
    &Query,
    &CloseFile,
    &VolumeNameFor,
    &LogicalDrives,
};

} // namespace

ReplayedSystem::ReplayedSystem(const RecordedTree& tree) : seam_(g_scanSystem, kReplayedApi) {
    g_replay = {};
    g_replay.tree = &tree;
}

ReplayedSystem::~ReplayedSystem() {
    g_replay = {};
}

HIMAGELIST ReplayedSystem::ClassImageList() {
    static const HIMAGELIST list = [] {
        const HIMAGELIST created = ::ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 32, 0);
        ::ImageList_SetImageCount(created, 32);
        return created;
    }();
    return list;
}

int ReplayedSystem::OpenFiles() const {
    return static_cast<int>(g_replay.files.size());
}

int ReplayedSystem::OpenInfoLists() const {
    return static_cast<int>(g_replay.lists.size());
}

} // namespace tavimo::nusb::test
