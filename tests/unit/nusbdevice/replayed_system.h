#pragma once
// A machine's device tree as Windows presents it to the device scan, and the system calls that
// replay it. While a ReplayedSystem lives, the scan's seam answers from its tree: the interface
// lists, the device properties, the devnode walk, the volumes' two queries and the drive letters,
// each with the return codes, buffer rules and errors of the real call.

#include "device_match.h"
#include "scan_system.h"

#include "seam.h"

#include <windows.h>
#include <commctrl.h>

#include <vector>

namespace tavimo::nusb::test {

// Device setup classes, as the nodes of a tree carry them.
inline constexpr GUID kSystemClass = {
    0x4d36e97d, 0xe325, 0x11ce, {0xbf, 0xc1, 0x08, 0x00, 0x2b, 0xe1, 0x03, 0x18}};
inline constexpr GUID kUsbClass = {
    0x36fc9e60, 0xc465, 0x11cf, {0x80, 0x56, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
inline constexpr GUID kHdcClass = {
    0x4d36e96a, 0xe325, 0x11ce, {0xbf, 0xc1, 0x08, 0x00, 0x2b, 0xe1, 0x03, 0x18}};
inline constexpr GUID kScsiAdapterClass = {
    0x4d36e97b, 0xe325, 0x11ce, {0xbf, 0xc1, 0x08, 0x00, 0x2b, 0xe1, 0x03, 0x18}};
inline constexpr GUID kDiskDriveClass = {
    0x4d36e967, 0xe325, 0x11ce, {0xbf, 0xc1, 0x08, 0x00, 0x2b, 0xe1, 0x03, 0x18}};
inline constexpr GUID kWpdClass = {
    0xeec5ad98, 0x8080, 0x425f, {0x92, 0x2a, 0xda, 0xbf, 0x3d, 0xe3, 0xf6, 0x9a}};

// Where each class's icon sits in the replayed class image list.
inline constexpr int kSystemImage = 24;
inline constexpr int kUsbImage = 22;
inline constexpr int kHdcImage = 11;
inline constexpr int kScsiAdapterImage = 20;
inline constexpr int kDiskDriveImage = 6;
inline constexpr int kWpdImage = 31;

// One devnode.
struct RecordedNode {
    NodeId id;
    NodeId parent; // 0: it is the root
    const wchar_t* instanceId;
    GUID classGuid;
    ULONG capabilities;          // CM_DEVCAP_* bits
    const wchar_t* description;  // SPDRP_DEVICEDESC
    const wchar_t* friendlyName; // SPDRP_FRIENDLYNAME; null when the node has none
    bool present = true;         // false: remembered from an earlier connection
};

// A disk device interface on a node, and the number IOCTL_STORAGE_GET_DEVICE_NUMBER gives it.
struct RecordedDisk {
    NodeId node;
    DWORD number;
};

// A volume device interface. Its name is \\?\Volume{guid}\.
struct RecordedVolume {
    const wchar_t* guid;
    std::vector<DWORD> extents;              // disk numbers, in extent order
    std::vector<const wchar_t*> mountPoints; // "E:\", "C:\Mount\Stick\"
    // An empty card-reader slot: the extents query answers "not ready", while the storage query
    // still names the disk in `extents`.
    bool noMedium = false;
};

struct RecordedTree {
    std::vector<RecordedNode> nodes;
    std::vector<RecordedDisk> disks;
    std::vector<RecordedVolume> volumes;
};

class ReplayedSystem {
  public:
    explicit ReplayedSystem(const RecordedTree& tree);
    ~ReplayedSystem();
    ReplayedSystem(const ReplayedSystem&) = delete;
    ReplayedSystem& operator=(const ReplayedSystem&) = delete;

    // The class image list the replayed SetupDiGetClassImageList hands out (one per process, as the
    // scan keeps it for the life of the process).
    static HIMAGELIST ClassImageList();

    // Device handles and device-information lists the scan opened and has not closed yet.
    int OpenFiles() const;
    int OpenInfoLists() const;

  private:
    test_support::ScopedOverride<ScanSystemApi> seam_;
};

} // namespace tavimo::nusb::test
