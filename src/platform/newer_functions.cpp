#include "platform/newer_functions.h"

#include "platform/process_start.h"
#include "platform/text.h"

#include <string.h>

namespace tavimo {

namespace {

constexpr int kEffectiveDpi = 0; // MDT_EFFECTIVE_DPI of shellscalingapi.h (Windows 8.1)

template <typename F> void Find(HMODULE module, const char* name, F& function) {
    // Through a plain function-pointer type: a direct cast from FARPROC trips -Wcast-function-type.
    function =
        module ? reinterpret_cast<F>(reinterpret_cast<void (*)()>(::GetProcAddress(module, name))) : nullptr;
}

NewerFunctions FindNewerFunctions() {
    NewerFunctions found;
    const HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
    Find(user32, "GetDpiForWindow", found.GetDpiForWindow);
    Find(user32, "GetDpiForSystem", found.GetDpiForSystem);
    Find(user32, "GetSystemMetricsForDpi", found.GetSystemMetricsForDpi);
    Find(user32, "SystemParametersInfoForDpi", found.SystemParametersInfoForDpi);
    // Only Windows 8.1 and the first Windows 10 need the monitor's DPI; Windows 7 has no shcore.
    // Kept loaded for the life of the process.
    if (!found.GetDpiForWindow) {
        Find(LoadSystemDll("shcore.dll"), "GetDpiForMonitor", found.GetDpiForMonitor);
    }
    return found;
}

int Scale(int value, UINT to, UINT from) {
    return ::MulDiv(value, static_cast<int>(to), static_cast<int>(from));
}

} // namespace

NewerFunctions& Newer() {
    static NewerFunctions functions = FindNewerFunctions();
    return functions;
}

UINT SystemDpi() {
    if (const auto get = Newer().GetDpiForSystem) {
        return get();
    }
    int dpi = 0;
    if (const HDC screen = ::GetDC(nullptr)) {
        dpi = ::GetDeviceCaps(screen, LOGPIXELSX);
        ::ReleaseDC(nullptr, screen);
    }
    return dpi > 0 ? static_cast<UINT>(dpi) : USER_DEFAULT_SCREEN_DPI;
}

UINT WindowDpi(HWND window) {
    const NewerFunctions& newer = Newer();
    if (newer.GetDpiForWindow) {
        if (const UINT dpi = newer.GetDpiForWindow(window)) {
            return dpi;
        }
    } else if (newer.GetDpiForMonitor && window) {
        UINT x = 0, y = 0;
        if (SUCCEEDED(newer.GetDpiForMonitor(::MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST),
                                             kEffectiveDpi, &x, &y)) &&
            x) {
            return x;
        }
    }
    return SystemDpi();
}

int SystemMetricsForDpi(int index, UINT dpi) {
    if (const auto get = Newer().GetSystemMetricsForDpi) {
        return get(index, dpi);
    }
    return Scale(::GetSystemMetrics(index), dpi, SystemDpi());
}

bool NonClientMetricsForDpi(NONCLIENTMETRICSW& metrics, UINT dpi) {
    metrics.cbSize = sizeof(metrics);
    if (const auto get = Newer().SystemParametersInfoForDpi;
        get && get(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0, dpi)) {
        return true;
    }
    if (!::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
        return false;
    }
    const UINT system = SystemDpi();
    for (int* size :
         {&metrics.iBorderWidth, &metrics.iScrollWidth, &metrics.iScrollHeight, &metrics.iCaptionWidth,
          &metrics.iCaptionHeight, &metrics.iSmCaptionWidth, &metrics.iSmCaptionHeight, &metrics.iMenuWidth,
          &metrics.iMenuHeight, &metrics.iPaddedBorderWidth}) {
        *size = Scale(*size, dpi, system);
    }
    for (LOGFONTW* font : {&metrics.lfCaptionFont, &metrics.lfSmCaptionFont, &metrics.lfMenuFont,
                           &metrics.lfStatusFont, &metrics.lfMessageFont}) {
        font->lfHeight = Scale(font->lfHeight, dpi, system);
        font->lfWidth = Scale(font->lfWidth, dpi, system);
    }
    return true;
}

void RestrictDllSearchToSystem() {
    // Also where the default directories take: a load with an altered search path still looks in the
    // current folder unless this takes it out.
    ::SetDllDirectoryW(L"");
    BOOL(WINAPI * setDefaultDirectories)(DWORD) = nullptr;
    Find(::GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories", setDefaultDirectories);
    if (setDefaultDirectories) {
        setDefaultDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
    }
}

FILETIME SystemTimeNow() {
    static const auto read = [] {
        void(WINAPI * precise)(LPFILETIME) = nullptr;
        Find(::GetModuleHandleW(L"kernel32.dll"), "GetSystemTimePreciseAsFileTime", precise);
        return precise ? precise : &::GetSystemTimeAsFileTime;
    }();
    FILETIME now{};
    read(&now);
    return now;
}

bool IsServedSideBySide(const char* dllName) {
    return dllName && (::_stricmp(dllName, "comctl32.dll") == 0 || ::_stricmp(dllName, "gdiplus.dll") == 0);
}

HMODULE LoadSystemDll(const char* dllName) {
    if (!dllName || IsServedSideBySide(dllName)) {
        return nullptr;
    }
    const std::wstring name = AnsiToWide(dllName);
    // A bare file name only: anything else would leave the system folder.
    if (name.empty() || name.find_first_of(L"\\/:") != std::wstring::npos || name == L"." || name == L"..") {
        return nullptr;
    }
    const std::wstring path = SystemProgramPath(name.c_str());
    // The DLL's own folder first for what it imports, even where the exe's folder is still searched.
    return path.empty() ? nullptr : ::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

} // namespace tavimo
