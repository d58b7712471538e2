#pragma once
// What Windows 7 SP1 lacks, taken at run time where the system has it, with the documented fallback
// where it does not. Never import these: the loader refuses to start an exe that imports a function
// its Windows does not export.

#include <windows.h>

namespace tavimo {

// The window's DPI functions as this system exports them; null where it does not. Tests null them to
// take the older paths. Looked up when first asked, which only the window does: on Windows 8.1 and the
// first Windows 10 that loads shcore, which no switch needs.
struct NewerFunctions {
    UINT(WINAPI* GetDpiForWindow)(HWND) = nullptr;            // user32, Windows 10 1607
    UINT(WINAPI* GetDpiForSystem)() = nullptr;                // user32, Windows 10 1607
    int(WINAPI* GetSystemMetricsForDpi)(int, UINT) = nullptr; // user32, Windows 10 1607
    BOOL(WINAPI* SystemParametersInfoForDpi)(UINT, UINT, PVOID, UINT, UINT) = nullptr; // the same
    HRESULT(WINAPI* GetDpiForMonitor)(HMONITOR, int, UINT*, UINT*) = nullptr;          // shcore, Windows 8.1
};

// The process's table, looked up on first use.
NewerFunctions& Newer();

// The DPI everything is drawn at on a system without per-monitor DPI: GetDpiForSystem, else the
// screen's logical pixels per inch.
UINT SystemDpi();

// The DPI `window` is drawn at: GetDpiForWindow; else (Windows 8.1, per-monitor aware from the
// manifest) its monitor's; else (Windows 7, system aware) the system DPI. The system DPI for no window.
UINT WindowDpi(HWND window);

// A size metric (an icon, a border, the smallest window) at `dpi`: GetSystemMetricsForDpi, else the
// system DPI's value scaled.
int SystemMetricsForDpi(int index, UINT dpi);

// The non-client metrics, the fonts among them, at `dpi`: SystemParametersInfoForDpi, else the
// system DPI's sizes and font heights scaled.
bool NonClientMetricsForDpi(NONCLIENTMETRICSW& metrics, UINT dpi);

// The current folder leaves the DLL search (SetDllDirectoryW(L"")), and DLLs loaded by name come from
// the system folder only where the system can say so (SetDefaultDllDirectories: Windows 8, or 7 with
// KB2533623). Where it cannot, the exe's folder stays in the search, so system DLLs must be loaded by
// full path (LoadSystemDll).
void RestrictDllSearchToSystem();

// The time now as a FILETIME: GetSystemTimePreciseAsFileTime (Windows 8, to the microsecond), else
// GetSystemTimeAsFileTime, whose reading moves in steps of the timer tick (15.6 ms as a rule).
FILETIME SystemTimeNow();

// Whether a DLL loaded late comes by name: those that side-by-side assemblies serve (common controls
// 6 from the manifest, GDI+), whose redirection comes before any folder. Any other comes by full path.
bool IsServedSideBySide(const char* dllName);

// `dllName` from the system folder by full path, its own imports looked for there first; null when
// it is served side by side (load it by name) or cannot be loaded.
HMODULE LoadSystemDll(const char* dllName);

} // namespace tavimo
