#pragma once
// The traces the file-deletion chores remove, made and looked up from a test: browser cache entries
// (cookies among them) and the shell's recent-documents list. Under Wine both live in the test's own
// prefix.

#include <windows.h>
#include <wininet.h>

#include <gtest/gtest.h>

namespace tavimo::test_support {

struct CacheEntry {
    const char* url;
    DWORD type;
    bool cookie; // holds "Cookie", case-sensitively: what the cookie items delete
};

// A page; a page whose URL holds "cookie" only in lower case, which the case-sensitive match leaves a
// page; and a cookie, which goes to the cookie container by its URL's prefix.
inline constexpr CacheEntry kCacheEntries[] = {
    {"http://tavimo.test/page.html", NORMAL_CACHE_ENTRY, false},
    {"http://tavimo.test/cookie/lower.html", NORMAL_CACHE_ENTRY, false},
    {"Cookie:user@tavimo.test/", NORMAL_CACHE_ENTRY | COOKIE_CACHE_ENTRY, true},
};

// Stores a small cached file under the entry's URL.
inline void AddCacheEntry(const CacheEntry& entry) {
    char file[MAX_PATH] = {};
    ASSERT_TRUE(::CreateUrlCacheEntryA(entry.url, 0, "txt", file, 0)) << entry.url << " " << ::GetLastError();
    HANDLE handle = ::CreateFileA(file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ::WriteFile(handle, "data", 4, &written, nullptr);
    ::CloseHandle(handle);
    FILETIME never{};
    ASSERT_TRUE(::CommitUrlCacheEntryA(entry.url, file, never, never, entry.type, nullptr, 0, "txt", nullptr))
        << entry.url << " " << ::GetLastError();
}

inline bool InCache(const char* url) {
    DWORD size = 0;
    if (::GetUrlCacheEntryInfoA(url, nullptr, &size)) {
        return true;
    }
    return ::GetLastError() == ERROR_INSUFFICIENT_BUFFER;
}

// How many documents the shell lists as recently used: the values of its RecentDocs key (Wine keeps
// the list there and leaves the shortcut files when it is cleared; Windows removes both).
inline DWORD RecentDocsCount() {
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER,
                        L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\RecentDocs", 0, KEY_READ,
                        &key) != ERROR_SUCCESS) {
        return 0;
    }
    DWORD values = 0;
    ::RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr,
                       nullptr, nullptr);
    ::RegCloseKey(key);
    return values;
}

} // namespace tavimo::test_support
