#include "scan_system.h"

namespace tavimo::nusb {

ScanSystemApi DefaultScanSystemApi() {
    return {
        &::SetupDiGetClassDevsW,
        &::SetupDiEnumDeviceInterfaces,
        &::SetupDiGetDeviceInterfaceDetailW,
        &::SetupDiCreateDeviceInfoList,
        &::SetupDiOpenDeviceInfoW,
        &::SetupDiGetDeviceRegistryPropertyW,
        &::SetupDiDestroyDeviceInfoList,
        &::SetupDiGetClassImageList,
        &::SetupDiGetClassImageIndex,
        &::CM_Get_Parent,
        &::CM_Get_Device_IDW,
        &::CM_Get_DevNode_Registry_PropertyW,
        &::CreateFileW,
        &::DeviceIoControl,
        &::CloseHandle,
        &::GetVolumeNameForVolumeMountPointW,
        &::GetLogicalDrives,
    };
}

ScanSystemApi g_scanSystem = DefaultScanSystemApi();

} // namespace tavimo::nusb
