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
    {"one USB stick with one volume, E:; yesterday's stick is remembered but not present",
     Machine(
         {
             {10, 4, L"USB\\VID_0951&PID_1666\\60A44C413A8CF250F9F1003C", kUsbClass, kOnUsbPort, kUsbStorage,
              nullptr},
             {11, 10,
              L"USBSTOR\\DISK&VEN_KINGSTON&PROD_DATATRAVELER_3.0&REV_PMAP\\60A44C413A8CF250F9F1003C&0",
              kDiskDriveClass, kUsbDisk, kDiskDriveIndirect, L"Kingston DataTraveler 3.0 USB Device"},
             {12, 4, L"USB\\VID_0781&PID_5567\\4C530001230516117285", kUsbClass, kOnUsbPort, kUsbStorage,
              nullptr, false},
             {13, 12, L"USBSTOR\\DISK&VEN_SANDISK&PROD_CRUZER_BLADE&REV_1.00\\4C530001230516117285&0",
              kDiskDriveClass, kUsbDisk, kDiskDrive, L"SanDisk Cruzer Blade USB Device", false},
         },
         {{11, 1}, {13, 1}}, {{L"{e3b4c1d2-6f7a-11ee-9c3b-0800275e1a2f}", {1}, {L"E:\\"}}}),
     {
         kSystemDisk,
         {1, L"E", kDiskDrive, L"Kingston DataTraveler 3.0 USB Device", 10, kDiskDriveImage},
     }},

    {"a USB hard disk over UAS with two partitions: both letters, both removing the one device",
     Machine(
         {
             {10, 4, L"USB\\VID_174C&PID_55AA\\MSFT30123456789012", kScsiAdapterClass, kOnUsbPort,
              L"USB Attached SCSI (UAS) 互換デバイス", nullptr},
             {11, 10, L"SCSI\\DISK&VEN_WDC&PROD_WD10EZEX-00BN5A0\\7&2F1E1A6D&0&000000", kDiskDriveClass,
              kUsbDisk, kDiskDrive, L"WDC WD10EZEX-00BN5A0 SCSI Disk Device"},
         },
         {{11, 1}},
         {
             {L"{5a8e2c41-7b3d-4f69-a1e0-c2d4f6b8a9e1}", {1}, {L"F:\\"}},
             {L"{5a8e2c41-7b3d-4f69-a1e0-c2d4f6b8a9e0}", {1}, {L"E:\\"}},
         }),
     {
         kSystemDisk,
         {1, L"E", kDiskDrive, L"WDC WD10EZEX-00BN5A0 SCSI Disk Device", 10, kDiskDriveImage},
         {1, L"F", kDiskDrive, L"WDC WD10EZEX-00BN5A0 SCSI Disk Device", 10, kDiskDriveImage},
     }},

    // Windows gives every slot its volume and letter, empty or not.
    {"a card reader with four slots and a card in one: only that slot's letter",
     Machine(
         {
             {10, 4, L"USB\\VID_058F&PID_6366\\058F63666433", kUsbClass, kOnUsbPort, kUsbStorage, nullptr},
             {11, 10, L"USBSTOR\\DISK&VEN_GENERIC-&PROD_COMPACT_FLASH&REV_1.01\\058F63666433&0",
              kDiskDriveClass, kUsbDisk, kDiskDrive, L"Generic- Compact Flash USB Device"},
             {12, 10, L"USBSTOR\\DISK&VEN_GENERIC-&PROD_SD_MMC&REV_1.00\\058F63666433&1", kDiskDriveClass,
              kUsbDisk, kDiskDrive, L"Generic- SD/MMC USB Device"},
             {13, 10, L"USBSTOR\\DISK&VEN_GENERIC-&PROD_SM_XD-PICTURE&REV_1.02\\058F63666433&2",
              kDiskDriveClass, kUsbDisk, kDiskDrive, L"Generic- SM/xD-Picture USB Device"},
             {14, 10, L"USBSTOR\\DISK&VEN_GENERIC-&PROD_MS_MS-PRO&REV_1.03\\058F63666433&3", kDiskDriveClass,
              kUsbDisk, kDiskDrive, L"Generic- MS/MS-Pro USB Device"},
         },
         {{11, 1}, {12, 2}, {13, 3}, {14, 4}},
         {
             {L"{c1a2b3d4-0e5f-11ef-8a9b-806e6f6e6963}", {1}, {L"E:\\"}, true},
             {L"{c1a2b3d5-0e5f-11ef-8a9b-806e6f6e6963}", {2}, {L"F:\\"}},
             {L"{c1a2b3d6-0e5f-11ef-8a9b-806e6f6e6963}", {3}, {L"G:\\"}, true},
             {L"{c1a2b3d7-0e5f-11ef-8a9b-806e6f6e6963}", {4}, {L"H:\\"}, true},
         }),
     {
         kSystemDisk,
         {1, L"F", kDiskDrive, L"Generic- SD/MMC USB Device", 10, kDiskDriveImage},
     }},

    {"a stick without a drive letter and one mounted only in a folder: answered without a letter",
     Machine(
         {
             {10, 4, L"USB\\VID_0781&PID_5567\\4C530001230516117285", kUsbClass, kOnUsbPort, kUsbStorage,
              nullptr},
             {11, 10, L"USBSTOR\\DISK&VEN_SANDISK&PROD_CRUZER_BLADE&REV_1.00\\4C530001230516117285&0",
              kDiskDriveClass, kUsbDisk, kDiskDrive, L"SanDisk Cruzer Blade USB Device"},
             {12, 4, L"USB\\VID_0951&PID_1666\\60A44C413A8CF250F9F1003C", kUsbClass, kOnUsbPort, kUsbStorage,
              nullptr},
             {13, 12,
              L"USBSTOR\\DISK&VEN_KINGSTON&PROD_DATATRAVELER_3.0&REV_PMAP\\60A44C413A8CF250F9F1003C&0",
              kDiskDriveClass, kUsbDisk, kDiskDrive, L"Kingston DataTraveler 3.0 USB Device"},
         },
         {{11, 1}, {13, 2}},
         {
             {L"{8f0e1d2c-3b4a-11ee-9a8b-0800275e1a2f}", {1}, {}},
             {L"{8f0e1d2d-3b4a-11ee-9a8b-0800275e1a2f}", {2}, {L"C:\\Mount\\Kingston\\"}},
         }),
     {
         kSystemDisk,
         {1, L"", kDiskDrive, L"SanDisk Cruzer Blade USB Device", 10, kDiskDriveImage},
         {1, L"", kDiskDrive, L"Kingston DataTraveler 3.0 USB Device", 12, kDiskDriveImage},
     }},

    // A composite stick: the bit sits on the USB device, two levels up; the mass-storage function
    // between it and the disk has none.
    {"a stick whose removable capability sits on its USB parent, not on the disk node",
     Machine(
         {
             {10, 4, L"USB\\VID_18A5&PID_0302\\070B2605FB254D18", kUsbClass, kOnUsbPort,
              L"USB Composite Device", nullptr},
             {11, 10, L"USB\\VID_18A5&PID_0302&MI_00\\7&1C5F8B2&0&0000", kUsbClass, kUsbFunction, kUsbStorage,
              nullptr},
             {12, 11, L"USBSTOR\\DISK&VEN_VERBATIM&PROD_STORE_N_GO&REV_PMAP\\070B2605FB254D18&0",
              kDiskDriveClass, kUsbDisk, kDiskDrive, L"Verbatim STORE N GO USB Device"},
         },
         {{12, 1}}, {{L"{2d4f6a8c-1e3b-4d5f-9a7c-0b2d4f6a8c1e}", {1}, {L"E:\\"}}}),
     {
         kSystemDisk,
         {1, L"E", kDiskDrive, L"Verbatim STORE N GO USB Device", 10, kDiskDriveImage},
     }},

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

    // An external hub is itself removable; each stick behind it is the nearer removable device.
    {"two sticks behind one hub, found in the other order: answered by letter",
     Machine(
         {
             {10, 4, L"USB\\VID_05E3&PID_0610\\5&2F1A7C3D&0&2", kUsbClass, kOnUsbPortNoSerial,
              L"汎用 USB ハブ", nullptr},
             {11, 10, L"USB\\VID_0781&PID_5581\\4C530001120813108373", kUsbClass, kOnUsbPort, kUsbStorage,
              nullptr},
             {12, 11, L"USBSTOR\\DISK&VEN_SANDISK&PROD_ULTRA&REV_1.00\\4C530001120813108373&0",
              kDiskDriveClass, kUsbDisk, kDiskDrive, L"SanDisk Ultra USB Device"},
             {13, 10, L"USB\\VID_090C&PID_1000\\AA00000000011428", kUsbClass, kOnUsbPort, kUsbStorage,
              nullptr},
             {14, 13, L"USBSTOR\\DISK&VEN_SMI&PROD_USB_DISK&REV_1100\\AA00000000011428&0", kDiskDriveClass,
              kUsbDisk, kDiskDrive, L"SMI USB DISK USB Device"},
         },
         {{12, 1}, {14, 2}},
         {
             {L"{9e8d7c6b-5a4f-11ee-8e3d-0800275e1a2f}", {1}, {L"G:\\"}},
             {L"{9e8d7c6c-5a4f-11ee-8e3d-0800275e1a2f}", {2}, {L"E:\\"}},
         }),
     {
         kSystemDisk,
         {1, L"E", kDiskDrive, L"SMI USB DISK USB Device", 13, kDiskDriveImage},
         {1, L"G", kDiskDrive, L"SanDisk Ultra USB Device", 11, kDiskDriveImage},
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

    // Dynamic disks: D: spans a disk on a hot-plug SATA port (removable itself) and an internal one.
    // Removing the hot-plug disk would tear D: apart, so D: is neither disk's letter.
    {"a volume spanning two disks of different devices is no device's letter",
     Machine(
         {
             {20, 5, L"SCSI\\DISK&VEN_&PROD_ST1000DM010-2EP1\\4&2B4B8D8C&0&010000", kDiskDriveClass,
              kFixedDisk, kDiskDrive, L"ST1000DM010-2EP102"},
             {21, 5, L"SCSI\\DISK&VEN_&PROD_ST2000DM008-2FR1\\4&2B4B8D8C&0&020000", kDiskDriveClass,
              kHotPlugDisk, kDiskDrive, L"ST2000DM008-2FR102"},
         },
         {{20, 1}, {21, 2}},
         {
             {L"{6c5b4a39-2817-4f06-9e5d-4c3b2a190807}", {2, 1}, {L"D:\\"}},
             {L"{6c5b4a3a-2817-4f06-9e5d-4c3b2a190807}", {2}, {L"E:\\"}},
         }),
     {
         kSystemDisk,
         {1, L"E", kDiskDrive, L"ST2000DM008-2FR102", 21, kDiskDriveImage},
         {0, L"", kDiskDrive, L"ST1000DM010-2EP102", 20, kDiskDriveImage},
     }},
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
