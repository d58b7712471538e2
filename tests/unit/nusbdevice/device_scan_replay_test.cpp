// The real library's nine exports over device trees written as Windows presents them: each tree is
// replayed through the scan's seam and read the way Tavimo reads a snapshot.

#include "nusb_api.h"
#include "replayed_system.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace tavimo::nusb::test {
namespace {

// Capability bits as the bus drivers report them. A USB port is removable, so the bit sits on the
// USB device; the disks USBSTOR and UAS make below it never carry it. Neither do internal disks,
// unless their SATA port is hot-pluggable.
constexpr ULONG kOnUsbPort = CM_DEVCAP_REMOVABLE | CM_DEVCAP_UNIQUEID | CM_DEVCAP_SURPRISEREMOVALOK;
constexpr ULONG kOnUsbPortNoSerial = CM_DEVCAP_REMOVABLE | CM_DEVCAP_SURPRISEREMOVALOK;
constexpr ULONG kUsbFunction = CM_DEVCAP_SURPRISEREMOVALOK;
constexpr ULONG kUsbDisk = CM_DEVCAP_UNIQUEID | CM_DEVCAP_SILENTINSTALL | CM_DEVCAP_SURPRISEREMOVALOK;
constexpr ULONG kFixedDisk = CM_DEVCAP_SILENTINSTALL;
constexpr ULONG kHotPlugDisk = CM_DEVCAP_REMOVABLE | CM_DEVCAP_SILENTINSTALL;

const wchar_t* const kDiskDrive = L"ディスク ドライブ";
// How a description stored by its INF can come back.
const wchar_t* const kDiskDriveIndirect = L"@disk.inf,%disk_devdesc%;ディスク ドライブ";
const wchar_t* const kUsbStorage = L"USB 大容量記憶装置";

// Every tree is this machine with something attached: a system SSD behind the SATA controller (C:,
// and a recovery partition without a letter) and a USB 3 root hub.
RecordedTree Machine(std::vector<RecordedNode> nodes, std::vector<RecordedDisk> disks,
                     std::vector<RecordedVolume> volumes) {
    RecordedTree tree{
        {
            // id, parent, instance id, class, capabilities, description, friendly name
            {1, 0, L"HTREE\\ROOT\\0", kSystemClass, 0, nullptr, nullptr},
            {2, 1, L"ACPI\\PNP0A08\\0", kSystemClass, 0, L"PCI Express ルート コンプレックス", nullptr},
            {3, 2, L"PCI\\VEN_8086&DEV_A12F&SUBSYS_86941043&REV_31\\3&11583659&0&A0", kUsbClass, 0,
             L"USB xHCI 準拠ホスト コントローラー", nullptr},
            {4, 3, L"USB\\ROOT_HUB30\\4&1E4D5F3B&0&0", kUsbClass, 0, L"USB ルート ハブ (USB 3.0)", nullptr},
            {5, 2, L"PCI\\VEN_8086&DEV_A102&SUBSYS_86941043&REV_31\\3&11583659&0&B8", kHdcClass, 0,
             L"標準 SATA AHCI コントローラー", nullptr},
            {6, 5, L"SCSI\\DISK&VEN_&PROD_SAMSUNG_SSD_860\\4&2B4B8D8C&0&000000", kDiskDriveClass, kFixedDisk,
             kDiskDrive, L"Samsung SSD 860 EVO 500GB"},
        },
        {{6, 0}},
        {
            {L"{3f6e0b1c-8a2d-4c1e-9b7a-5d2e8f4c6a10}", {0}, {L"C:\\"}},
            {L"{a4c2e7d9-1b3f-4e6a-8c5d-7f9e2b1a3c40}", {0}, {}},
        },
    };
    tree.nodes.insert(tree.nodes.end(), nodes.begin(), nodes.end());
    tree.disks.insert(tree.disks.end(), disks.begin(), disks.end());
    tree.volumes.insert(tree.volumes.end(), volumes.begin(), volumes.end());
    return tree;
}

// What the exports answer for one device number: NUsbCheckRemovableNo, NUsbGetDriveLetterA,
// NUsbGetDescriptionA, NUsbGetFriendlyNameA, NUsbGetDeviceHandle, NUsbGetImageListIndex.
struct Answer {
    int removable;
    std::wstring letter;
    std::wstring description;
    std::wstring friendlyName;
    int handle;
    int image;

    bool operator==(const Answer&) const = default;
};

void PrintTo(const Answer& a, std::ostream* out) {
    *out << "{" << a.removable << ", " << testing::PrintToString(a.letter) << ", "
         << testing::PrintToString(a.description) << ", " << testing::PrintToString(a.friendlyName) << ", "
         << a.handle << ", " << a.image << "}";
}

const Answer kSystemDisk{0, L"C", kDiskDrive, L"Samsung SSD 860 EVO 500GB", 6, kDiskDriveImage};

struct ReplayCase {
    const char* name;
    RecordedTree tree;
    std::vector<Answer> answers;
};

void PrintTo(const ReplayCase& c, std::ostream* out) {
    *out << c.name;
}

const ReplayCase kCases[] = {
    {"internal disks and an attached VHD are answered, never as removable",
     Machine(
         {
             {20, 5, L"SCSI\\DISK&VEN_&PROD_ST1000DM010-2EP1\\4&2B4B8D8C&0&010000", kDiskDriveClass,
              kFixedDisk, kDiskDrive, L"ST1000DM010-2EP102"},
             {21, 1, L"ROOT\\VDRVROOT\\0000", kSystemClass, 0, L"Microsoft 仮想ドライブ列挙子", nullptr},
             {22, 21, L"SCSI\\DISK&VEN_MSFT&PROD_VIRTUAL_DISK\\2&1F4ADFFE&0&000001", kDiskDriveClass,
              kFixedDisk, kDiskDrive, L"Msft Virtual Disk SCSI Disk Device"},
         },
         {{20, 1}, {22, 2}},
         {
             {L"{7d1e4a2b-3c5f-4e8d-9a6b-1c2d3e4f5a60}", {2}, {L"V:\\"}},
             {L"{0b9c8d7e-6f5a-4b3c-8d2e-1f0a9b8c7d60}", {1}, {L"D:\\"}},
         }),
     {
         kSystemDisk,
         {0, L"D", kDiskDrive, L"ST1000DM010-2EP102", 20, kDiskDriveImage},
         {0, L"V", kDiskDrive, L"Msft Virtual Disk SCSI Disk Device", 22, kDiskDriveImage},
     }},

    {"a phone over MTP has no disk and adds nothing",
     Machine(
         {
             {10, 4, L"USB\\VID_04E8&PID_6860\\R58M12ABCDE", kUsbClass, kOnUsbPort, L"USB Composite Device",
              nullptr},
             {11, 10, L"USB\\VID_04E8&PID_6860&MI_00\\7&2A6E7B3C&0&0000", kWpdClass, kUsbFunction,
              L"SM-G973F", L"Galaxy S10"},
         },
         {}, {}),
     {kSystemDisk}},
};

class DeviceScan_Replay : public testing::TestWithParam<ReplayCase> {};

// The caller's 256-byte buffer, read back up to its NUL, in UTF-16.
std::wstring Text(int(__stdcall* call)(int, char*, int), int number) {
    char buffer[256];
    call(number, buffer, sizeof(buffer));
    wchar_t wide[256] = {};
    ::MultiByteToWideChar(CP_ACP, 0, buffer, -1, wide, 256);
    return wide;
}

// The exports answer in the system code page: the expected texts take the same way there and back,
// so the table holds in any locale.
std::wstring ThroughCodePage(const std::wstring& text) {
    char ansi[256] = {};
    ::WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, ansi, sizeof(ansi), nullptr, nullptr);
    wchar_t wide[256] = {};
    ::MultiByteToWideChar(CP_ACP, 0, ansi, -1, wide, 256);
    return wide;
}

TEST_P(DeviceScan_Replay, TheNineExportsAnswerAsTheTreeShows) {
    const ReplayCase& c = GetParam();
    const ReplayedSystem system(c.tree);

    const int count = NUsbGetDeviceData(0);
    EXPECT_EQ(NUsbGetImageListHandle(), ReplayedSystem::ClassImageList());
    EXPECT_EQ(system.OpenFiles(), 0) << "a handle left open on a disk or volume would veto its removal";
    EXPECT_EQ(system.OpenInfoLists(), 0);

    std::vector<Answer> answers;
    for (int number = 0; number < count; ++number) {
        answers.push_back({NUsbCheckRemovableNo(number), Text(NUsbGetDriveLetterA, number),
                           Text(NUsbGetDescriptionA, number), Text(NUsbGetFriendlyNameA, number),
                           NUsbGetDeviceHandle(number), NUsbGetImageListIndex(number)});
    }
    NUsbReleaseDeviceData();

    std::vector<Answer> expected = c.answers;
    for (Answer& answer : expected) {
        answer.description = ThroughCodePage(answer.description);
        answer.friendlyName = ThroughCodePage(answer.friendlyName);
    }
    EXPECT_EQ(answers, expected);
    EXPECT_EQ(NUsbGetDeviceHandle(0), 0) << "the snapshot has ended";
}

INSTANTIATE_TEST_SUITE_P(Trees, DeviceScan_Replay, testing::ValuesIn(kCases));

} // namespace
} // namespace tavimo::nusb::test
