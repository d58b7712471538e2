#pragma once
// Every system call of the device scan, in one table: the device-interface lists and device
// properties (SetupAPI), the device tree (configuration manager), and the volumes, their two queries
// and the drive letters. The defaults are the real functions; tests replay recorded device trees
// through it, since no test machine can present USB disks to the scan.

#include <windows.h>
#include <cfgmgr32.h>
#include <setupapi.h>

namespace tavimo::nusb {

struct ScanSystemApi {
    decltype(&::SetupDiGetClassDevsW) getClassDevs;
    decltype(&::SetupDiEnumDeviceInterfaces) enumDeviceInterfaces;
    decltype(&::SetupDiGetDeviceInterfaceDetailW) getDeviceInterfaceDetail;
    decltype(&::SetupDiCreateDeviceInfoList) createDeviceInfoList;
    decltype(&::SetupDiOpenDeviceInfoW) openDeviceInfo;
    decltype(&::SetupDiGetDeviceRegistryPropertyW) getDeviceRegistryProperty;
    decltype(&::SetupDiDestroyDeviceInfoList) destroyDeviceInfoList;
    decltype(&::SetupDiGetClassImageList) getClassImageList;
    decltype(&::SetupDiGetClassImageIndex) getClassImageIndex;

    decltype(&::CM_Get_Parent) getParent;
    decltype(&::CM_Get_Device_IDW) getDeviceId;
    decltype(&::CM_Get_DevNode_Registry_PropertyW) getDevNodeRegistryProperty;

    decltype(&::CreateFileW) createFile;
    decltype(&::DeviceIoControl) deviceIoControl;
    decltype(&::CloseHandle) closeHandle;
    decltype(&::GetVolumeNameForVolumeMountPointW) getVolumeNameForVolumeMountPoint;
    decltype(&::GetLogicalDrives) getLogicalDrives;
};

ScanSystemApi DefaultScanSystemApi();
extern ScanSystemApi g_scanSystem;

} // namespace tavimo::nusb
