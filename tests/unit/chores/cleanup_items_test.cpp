// The file-deletion items as the menu and the switches run them, on the real system calls.
#include "chores/cleanup.h"
#include "chores/temp_files.h"

#include "sandbox.h"
#include "scoped_environment.h"

#include <shlobj.h>

#include <gtest/gtest.h>

namespace tavimo {
namespace {

using test_support::Exists;
using test_support::Sandbox;
using test_support::WriteFileOfSize;

TEST(CleanupItems, TemporaryFilesItemEmptiesTheTemporaryFolder) {
    // The process's own TMP decides the folder, so the real temporary folder is not touched.
    Sandbox sandbox;
    const std::wstring temp = sandbox.Folder(L"temp");
    WriteFileOfSize(temp + L"\\old.tmp", 10);
    {
        test_support::ScopedEnvironment tmp(L"TMP", temp.c_str());
        ASSERT_EQ(GetTempFolder(), temp + L"\\");
        EXPECT_TRUE(RunCleanup(CleanupItem::DeleteTempFiles));
    }
    EXPECT_FALSE(Exists(temp + L"\\old.tmp"));
    EXPECT_TRUE(Exists(temp));
}

// The shell keeps the list as the RecentDocs key (Wine leaves the shortcut files; Windows removes both).
TEST(CleanupItems, RecentDocumentsItemEmptiesTheList) {
    Sandbox sandbox;
    const std::wstring document = sandbox.Path(L"document.txt");
    WriteFileOfSize(document, 10);
    ::SHAddToRecentDocs(SHARD_PATHW, document.c_str());
    const wchar_t* const list = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\RecentDocs";
    const auto listed = [list] {
        HKEY key = nullptr;
        if (::RegOpenKeyExW(HKEY_CURRENT_USER, list, 0, KEY_READ, &key) != ERROR_SUCCESS) {
            return false;
        }
        DWORD values = 0;
        ::RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr,
                           nullptr, nullptr, nullptr);
        ::RegCloseKey(key);
        return values > 0;
    };
    ASSERT_TRUE(listed());

    EXPECT_TRUE(RunCleanup(CleanupItem::ClearRecentDocs));

    EXPECT_FALSE(listed());
}

} // namespace
} // namespace tavimo
