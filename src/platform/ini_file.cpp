#include "platform/ini_file.h"

#include <windows.h>

#include <algorithm>
#include <string_view>

namespace tavimo {

std::wstring GetIniString(const wchar_t* section, const wchar_t* key, const std::wstring& path) {
    wchar_t buffer[1024] = {};
    ::GetPrivateProfileStringW(section, key, L"", buffer, 1024, path.c_str());
    return buffer;
}

bool SetIniString(const wchar_t* section, const wchar_t* key, const std::wstring& value,
                  const std::wstring& path) {
    return ::WritePrivateProfileStringW(section, key, value.c_str(), path.c_str()) != FALSE;
}

std::optional<std::wstring> GetIniStoredString(const wchar_t* section, const wchar_t* key,
                                               const std::wstring& path) {
    // The section's lines come as stored: a key's value read alone loses its quotes and is cut, and
    // an empty value can't be told from an absent key.
    std::wstring lines(4096, L'\0');
    for (;;) {
        const DWORD length = ::GetPrivateProfileSectionW(section, lines.data(),
                                                         static_cast<DWORD>(lines.size()), path.c_str());
        if (length + 2 < lines.size()) {
            lines.resize(length);
            break;
        }
        lines.resize(lines.size() * 2); // cut short: the system reports size - 2
    }
    const std::wstring_view wanted(key);
    for (size_t start = 0; start < lines.size();) {
        const size_t end = std::min(lines.find(L'\0', start), lines.size());
        const std::wstring_view line(lines.data() + start, end - start);
        const size_t equals = line.find(L'=');
        std::wstring_view name = line.substr(0, equals == std::wstring_view::npos ? 0 : equals);
        while (!name.empty() && (name.back() == L' ' || name.back() == L'\t')) {
            name.remove_suffix(1);
        }
        // The first line of the key counts, as for every reader of the file; names match in any case.
        if (!name.empty() && ::CompareStringOrdinal(name.data(), static_cast<int>(name.size()), wanted.data(),
                                                    static_cast<int>(wanted.size()), TRUE) == CSTR_EQUAL) {
            return std::wstring(line.substr(equals + 1));
        }
        start = end + 1;
    }
    return std::nullopt;
}

bool DeleteIniKey(const wchar_t* section, const wchar_t* key, const std::wstring& path) {
    return ::WritePrivateProfileStringW(section, key, nullptr, path.c_str()) != FALSE;
}

} // namespace tavimo
