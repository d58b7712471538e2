#pragma once
// Makes Wine report another Windows to Tavimo.exe for the scope, through Wine's per-application
// defaults in the test prefix; whatever was reported before comes back at the end.

#include <windows.h>

#include <optional>
#include <string>

namespace e2e {

class ReportedWindows {
  public:
    // A Wine version name: "winxp64" (5.2), "win7" (6.1), "win81" (6.3), "win10".
    explicit ReportedWindows(const wchar_t* version) {
        wchar_t previous[32] = {};
        DWORD size = sizeof(previous);
        if (::RegGetValueW(HKEY_CURRENT_USER, kKey, L"Version", RRF_RT_REG_SZ, nullptr, previous, &size) ==
            ERROR_SUCCESS) {
            previous_ = previous;
        }
        Set(version);
    }
    ~ReportedWindows() {
        if (previous_) {
            Set(previous_->c_str());
        } else {
            ::RegDeleteKeyValueW(HKEY_CURRENT_USER, kKey, L"Version");
        }
    }
    ReportedWindows(const ReportedWindows&) = delete;
    ReportedWindows& operator=(const ReportedWindows&) = delete;

  private:
    static void Set(const wchar_t* version) {
        ::RegSetKeyValueW(HKEY_CURRENT_USER, kKey, L"Version", REG_SZ, version,
                          static_cast<DWORD>((std::wstring(version).size() + 1) * sizeof(wchar_t)));
    }

    static constexpr wchar_t kKey[] = L"Software\\Wine\\AppDefaults\\Tavimo.exe";
    std::optional<std::wstring> previous_;
};

// Windows 5.2: the older volume path runs whole.
class OlderWindows : public ReportedWindows {
  public:
    OlderWindows() : ReportedWindows(L"winxp64") {}
};

} // namespace e2e
