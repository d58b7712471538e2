#include "app/app_main.h"
#include "platform/newer_functions.h"

#include <windows.h>
#include <delayimp.h>

namespace {

// Before anything is loaded late: DLLs that load on first use come from the system folder only, never
// from the exe's folder (a download or a USB stick) or the current one; on Windows 8, and on 7 with
// KB2533623, so do the ones those load by name (without the update, SetDllDirectoryW(L"") takes out
// only the current folder). nUsbDevice.dll is loaded from the exe's folder by its full path. Stop on
// heap corruption rather than run on.
void HardenProcess() {
    ::HeapSetInformation(nullptr, HeapEnableTerminationOnCorruption, nullptr, 0);
    tavimo::RestrictDllSearchToSystem();
    // No "insert a disk" boxes when an empty CD drive is probed.
    ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
}

// The delay-load helper would load a DLL by bare name, and a Windows 7 without SetDefaultDllDirectories
// looks in the exe's folder first: hand it the system folder's copy instead.
FARPROC WINAPI LoadLateDll(unsigned notification, PDelayLoadInfo info) {
    if (notification != dliNotePreLoadLibrary || !info) {
        return nullptr;
    }
    try {
        return reinterpret_cast<FARPROC>(tavimo::LoadSystemDll(info->szDll));
    } catch (...) {
        return nullptr;
    }
}

} // namespace

// The helper reads this hook; MSVC's header declares it const, MinGW's writable.
#if defined(_MSC_VER)
ExternC const PfnDliHook __pfnDliNotifyHook2 = LoadLateDll;
#else
extern "C" {
PfnDliHook __pfnDliNotifyHook2 = LoadLateDll;
}
#endif

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    HardenProcess();
    try {
        return tavimo::Main();
    } catch (...) {
        // Whatever threw has put back what its scopes held; the run failed.
        return 1;
    }
}
