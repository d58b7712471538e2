// The file-deletion items as the menu and the switches run them, on the real system calls.
#include "chores/cleanup.h"
#include "chores/temp_files.h"

#include "sandbox.h"
#include "scoped_environment.h"
#include "user_traces.h"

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

TEST(CleanupItems, RecentDocumentsItemEmptiesTheList) {
    Sandbox sandbox;
    const std::wstring document = sandbox.Path(L"document.txt");
    WriteFileOfSize(document, 10);
    ::SHAddToRecentDocs(SHARD_PATHW, document.c_str());
    ASSERT_GT(test_support::RecentDocsCount(), 0u);

    EXPECT_TRUE(RunCleanup(CleanupItem::ClearRecentDocs));

    EXPECT_EQ(test_support::RecentDocsCount(), 0u);
}

} // namespace
} // namespace tavimo
