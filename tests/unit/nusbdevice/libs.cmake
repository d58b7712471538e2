list(APPEND extra_libs nusb_logic scripted_usb_script tavimo_devices comctl32 setupapi cfgmgr32)
# The boundary tests load bin/nUsbDevice.dll and bin/scripted/nUsbDevice.dll; the test target is
# created right after this file is read, so the dependency is added once the folder is done.
cmake_language(DEFER CALL add_dependencies unit_nusbdevice nUsbDevice scripted_nusb)
# The replay tests call the real library's exports and scan, built in, over recorded device trees.
cmake_language(DEFER CALL target_sources unit_nusbdevice PRIVATE
    ${PROJECT_SOURCE_DIR}/nusbdevice/nusb_exports.cpp
    ${PROJECT_SOURCE_DIR}/nusbdevice/device_scan.cpp
    ${PROJECT_SOURCE_DIR}/nusbdevice/scan_system.cpp)
