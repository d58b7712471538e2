#pragma once
// A registry value exactly as stored, its type and bytes: read before a test changes it, compared, and
// written back as it was, whatever its type.

#include <windows.h>

#include <string>
#include <vector>

namespace tavimo::test_support {

struct RawValue {
    bool present = false;
    DWORD type = REG_NONE;
    std::vector<BYTE> bytes;
    bool operator==(const RawValue&) const = default;
};

inline RawValue ReadRawValue(HKEY root, const wchar_t* key, const wchar_t* name) {
    RawValue raw;
    DWORD size = 0;
    if (::RegGetValueW(root, key, name, RRF_RT_ANY | RRF_NOEXPAND, &raw.type, nullptr, &size) !=
        ERROR_SUCCESS) {
        return {};
    }
    raw.present = true;
    raw.bytes.resize(size);
    ::RegGetValueW(root, key, name, RRF_RT_ANY | RRF_NOEXPAND, nullptr, raw.bytes.data(), &size);
    raw.bytes.resize(size);
    return raw;
}

// Stores the value, or removes it when `raw` is not present; false when the registry refused.
inline bool WriteRawValue(HKEY root, const wchar_t* key, const wchar_t* name, const RawValue& raw) {
    if (!raw.present) {
        const LSTATUS status = ::RegDeleteKeyValueW(root, key, name);
        return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
    }
    return ::RegSetKeyValueW(root, key, name, raw.type, raw.bytes.data(),
                             static_cast<DWORD>(raw.bytes.size())) == ERROR_SUCCESS;
}

// A text value of type REG_SZ or REG_EXPAND_SZ, with its terminating NUL.
inline RawValue TextValue(DWORD type, const std::wstring& text) {
    const auto* first = reinterpret_cast<const BYTE*>(text.c_str());
    return {true, type, std::vector<BYTE>(first, first + (text.size() + 1) * sizeof(wchar_t))};
}

} // namespace tavimo::test_support
