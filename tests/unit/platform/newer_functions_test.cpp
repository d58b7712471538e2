// The functions newer than Windows 7 SP1 and their fallbacks: with the newer function taken away (as
// on the older Windows) each fallback must give what the newer function gives, and a system DLL must
// never come from anywhere but the system folder.
#include "platform/newer_functions.h"
#include "platform/paths.h"
#include "platform/process_start.h"
#include "platform/text.h"

#include "sandbox.h"
#include "seam.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace tavimo {
namespace {

using test_support::ScopedOverride;

// As on Windows 7: none of the newer functions.
NewerFunctions Windows7() {
    return {};
}

// As on Windows 8.1: the monitor's DPI, nothing of Windows 10.
NewerFunctions Windows81(HRESULT(WINAPI* getDpiForMonitor)(HMONITOR, int, UINT*, UINT*)) {
    NewerFunctions functions;
    functions.GetDpiForMonitor = getDpiForMonitor;
    return functions;
}

UINT ScreenDpi() {
    const HDC screen = ::GetDC(nullptr);
    const int dpi = ::GetDeviceCaps(screen, LOGPIXELSX);
    ::ReleaseDC(nullptr, screen);
    return static_cast<UINT>(dpi);
}

class OwnWindow {
  public:
    OwnWindow() {
        window = ::CreateWindowExW(0, L"STATIC", L"dpi", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr,
                                   ::GetModuleHandleW(nullptr), nullptr);
    }
    ~OwnWindow() { ::DestroyWindow(window); }
    OwnWindow(const OwnWindow&) = delete;
    OwnWindow& operator=(const OwnWindow&) = delete;
    HWND window;
};

HMONITOR g_askedMonitor;
UINT g_monitorDpi;
HRESULT WINAPI FakeGetDpiForMonitor(HMONITOR monitor, int type, UINT* x, UINT* y) {
    g_askedMonitor = monitor;
    if (type != 0 || !g_monitorDpi) { // only the effective DPI
        return E_INVALIDARG;
    }
    *x = *y = g_monitorDpi;
    return S_OK;
}

TEST(NewerFunctions_Dpi, WindowDpiTakesTheWindowsThenTheMonitorsThenTheSystemDpi) {
    // Wine has every newer function, so the table as found is the newest Windows.
    ASSERT_NE(Newer().GetDpiForWindow, nullptr);
    const OwnWindow own;
    ASSERT_NE(own.window, nullptr);
    EXPECT_EQ(WindowDpi(own.window), Newer().GetDpiForWindow(own.window));
    EXPECT_EQ(WindowDpi(nullptr), Newer().GetDpiForSystem());

    {
        const ScopedOverride windows81(Newer(), Windows81(&FakeGetDpiForMonitor));
        g_monitorDpi = 144;
        g_askedMonitor = nullptr;
        EXPECT_EQ(WindowDpi(own.window), 144u);
        EXPECT_EQ(g_askedMonitor, ::MonitorFromWindow(own.window, MONITOR_DEFAULTTONEAREST));
        g_monitorDpi = 0; // the monitor can't tell: the system's
        EXPECT_EQ(WindowDpi(own.window), ScreenDpi());
        EXPECT_EQ(WindowDpi(nullptr), ScreenDpi());
    }
    const ScopedOverride windows7(Newer(), Windows7());
    EXPECT_EQ(SystemDpi(), ScreenDpi());
    EXPECT_EQ(WindowDpi(own.window), ScreenDpi());
}

TEST(NewerFunctions_Dpi, FallbacksScaleTheSystemValuesAsTheNewerFunctionsDo) {
    const NewerFunctions newest = Newer();
    ASSERT_NE(newest.GetSystemMetricsForDpi, nullptr);
    ASSERT_NE(newest.SystemParametersInfoForDpi, nullptr);
    const ScopedOverride windows7(Newer(), Windows7());
    for (const UINT dpi : {96u, 120u, 144u, 192u}) {
        for (const int metric : {SM_CXSMICON, SM_CYSMICON, SM_CXICON, SM_CXVSCROLL}) {
            EXPECT_EQ(SystemMetricsForDpi(metric, dpi), newest.GetSystemMetricsForDpi(metric, dpi))
                << "metric " << metric << " at " << dpi;
        }
        NONCLIENTMETRICSW expected{};
        expected.cbSize = sizeof(expected);
        ASSERT_TRUE(
            newest.SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof(expected), &expected, 0, dpi));
        NONCLIENTMETRICSW got{};
        ASSERT_TRUE(NonClientMetricsForDpi(got, dpi));
        EXPECT_EQ(got.lfMessageFont.lfHeight, expected.lfMessageFont.lfHeight) << dpi;
        EXPECT_EQ(got.lfMenuFont.lfHeight, expected.lfMenuFont.lfHeight) << dpi;
        EXPECT_EQ(got.iScrollWidth, expected.iScrollWidth) << dpi;
        EXPECT_EQ(got.iMenuHeight, expected.iMenuHeight) << dpi;
        EXPECT_EQ(std::wstring(got.lfMessageFont.lfFaceName), expected.lfMessageFont.lfFaceName) << dpi;
    }
}

// A DLL that exists only in the current folder: a search by name finds it, a system-folder load must not.
class DllSearch : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(::CopyFileW(JoinPath(ExeFolder(), L"planted_dll.dll").c_str(),
                                sandbox_.Path(kPlanted).c_str(), FALSE));
        ::GetCurrentDirectoryW(MAX_PATH, previous_);
        ASSERT_TRUE(::SetCurrentDirectoryW(sandbox_.Path(L"").c_str()));
    }
    void TearDown() override { ::SetCurrentDirectoryW(previous_); }
    bool Loaded() const {
        return ::GetFileAttributesW(sandbox_.Path(L"planted.loaded").c_str()) != INVALID_FILE_ATTRIBUTES;
    }

    static constexpr wchar_t kPlanted[] = L"tavimo_planted.dll";
    test_support::Sandbox sandbox_;
    wchar_t previous_[MAX_PATH] = {};
};

TEST_F(DllSearch, SystemDllsComeByFullPathFromTheSystemFolderOnly) {
    const HMODULE version = LoadSystemDll("VERSION.dll");
    ASSERT_NE(version, nullptr);
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(version, path, MAX_PATH);
    EXPECT_EQ(::CompareStringOrdinal(path, -1, SystemProgramPath(L"version.dll").c_str(), -1, TRUE),
              CSTR_EQUAL)
        << path;

    // Neither by bare name nor by a name that climbs out of the system folder to the planted file.
    const std::wstring planted = sandbox_.Path(kPlanted);
    ASSERT_EQ(planted.substr(0, 3), SystemProgramPath(L"").substr(0, 3)); // both on the same drive
    const std::string climbing = "..\\..\\..\\..\\..\\" + WideToAnsi(planted.substr(3));
    for (const std::string& name :
         {std::string("tavimo_planted.dll"), climbing, std::string("C:") + climbing, std::string()}) {
        EXPECT_EQ(LoadSystemDll(name.c_str()), nullptr) << name;
    }
    EXPECT_EQ(LoadSystemDll(nullptr), nullptr);
    EXPECT_FALSE(Loaded());
}

TEST_F(DllSearch, SideBySideDllsAreLeftToTheirManifestRedirection) {
    for (const char* name : {"comctl32.dll", "COMCTL32.DLL", "gdiplus.dll", "GdiPlus.dll"}) {
        EXPECT_TRUE(IsServedSideBySide(name)) << name;
        EXPECT_EQ(LoadSystemDll(name), nullptr) << name;
    }
    for (const char* name :
         std::initializer_list<const char*>{"comctl32", "shell32.dll", "gdiplus.dll.dll", "", nullptr}) {
        EXPECT_FALSE(IsServedSideBySide(name)) << (name ? name : "(null)");
    }
}

} // namespace
} // namespace tavimo
