#include "devices/drive_users.h"

#include "platform/paths.h"
#include "platform/unique_handle.h"

#include "sandbox.h"
#include "seam.h"

#include <gtest/gtest.h>

#include <atomic>

#include <algorithm>
#include <string>
#include <vector>

namespace tavimo {
namespace {

TEST(DriveUsers_Paths, LongPathPrefixGoesUncKeepsItsTwoBackslashes) {
    struct Case {
        const wchar_t* path;
        const wchar_t* shown;
    };
    const Case cases[] = {
        {L"\\\\?\\E:\\report.txt", L"E:\\report.txt"},
        {L"\\\\?\\E:\\", L"E:\\"},
        {L"\\\\?\\UNC\\server\\share\\a.txt", L"\\\\server\\share\\a.txt"},
        {L"\\\\?\\unc\\server\\share", L"\\\\server\\share"},
        {L"\\\\?\\Volume{0000-45}\\a", L"Volume{0000-45}\\a"},
        {L"E:\\report.txt", L"E:\\report.txt"},
        {L"\\\\server\\share", L"\\\\server\\share"},
        {L"", L""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WithoutLongPathPrefix(c.path), c.shown) << c.path;
    }
}

TEST(DriveUsers_Paths, UnderTheRootWithoutCaseAndOnlyAtASeparator) {
    struct Case {
        const wchar_t* path;
        const wchar_t* root;
        bool under;
    };
    const Case cases[] = {
        {L"E:\\report.txt", L"E:\\", true},
        {L"e:\\Dir\\report.txt", L"E:\\", true},
        {L"E:\\", L"E:\\", true},
        {L"E:", L"E:\\", true},
        {L"F:\\report.txt", L"E:\\", false},
        {L"C:\\mnt\\stick\\a.txt", L"C:\\mnt\\stick\\", true},
        {L"C:\\mnt\\sticky\\a.txt", L"C:\\mnt\\stick\\", false},
        {L"C:\\mnt\\sticky\\a.txt", L"C:\\mnt\\stick", false},
        {L"\\\\?\\Volume{0000-45}\\report.txt", L"\\\\?\\volume{0000-45}\\", true},
        {L"\\\\?\\Volume{0000-451}\\report.txt", L"\\\\?\\Volume{0000-45}\\", false},
        {L"E:\\report.txt", L"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PathIsUnder(c.path, c.root), c.under) << c.path << L" under " << c.root;
    }
}

TEST(DriveUsers_Order, ByProgramNameWithoutCaseThenByProcessId) {
    std::vector<DriveUser> users = {
        {L"b.exe", 7, L"E:\\", DriveUseKind::OpenFolder},
        {L"A.exe", 30, L"E:\\x", DriveUseKind::OpenFile},
        {L"a.exe", 12, L"E:\\a.exe", DriveUseKind::ProgramFile},
    };
    std::sort(users.begin(), users.end(), &ListsBefore);
    EXPECT_EQ(users[0].processId, 12u);
    EXPECT_EQ(users[1].processId, 30u);
    EXPECT_EQ(users[2].processId, 7u);
}

// The scratch folder on the test environment's removable drive F:, emptied at the end.
class DriveFolder {
  public:
    DriveFolder() : root_(L"F:\\tavimo-drive-users-" + std::to_wstring(::GetCurrentProcessId())) {
        ::CreateDirectoryW(root_.c_str(), nullptr);
    }
    ~DriveFolder() {
        // A holder's file goes once its process has ended, which can take a moment.
        for (const std::wstring& file : files_) {
            test_support::WaitFor([&] { return ::DeleteFileW(file.c_str()) || !test_support::Exists(file); });
        }
        ::RemoveDirectoryW(root_.c_str());
    }
    DriveFolder(const DriveFolder&) = delete;
    DriveFolder& operator=(const DriveFolder&) = delete;

    std::wstring File(const std::wstring& name) {
        files_.push_back(root_ + L"\\" + name);
        return files_.back();
    }

  private:
    std::wstring root_;
    std::vector<std::wstring> files_;
};

// A drive_holder process, up once its log says so and ended with the test.
class Holder {
  public:
    Holder(const std::wstring& exe, const std::wstring& log, const std::wstring& name,
           const std::wstring& how) {
        std::wstring commandLine = L"\"" + exe + L"\" \"" + log + L"\" " + name + L" " + how;
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION info{};
        if (::CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &startup, &info)) {
            ::CloseHandle(info.hThread);
            process_ = info.hProcess;
            id_ = info.dwProcessId;
        }
        const std::string ready = std::string(name.begin(), name.end()) + " ready";
        up_ = process_ && test_support::WaitFor(
                              [&] { return test_support::ReadBytes(log).find(ready) != std::string::npos; });
    }
    ~Holder() {
        if (process_) {
            ::TerminateProcess(process_, 0);
            ::WaitForSingleObject(process_, 5000);
            ::CloseHandle(process_);
        }
    }
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;

    bool Up() const { return up_; }
    DWORD Id() const { return id_; }

  private:
    HANDLE process_ = nullptr;
    DWORD id_ = 0;
    bool up_ = false;
};

const DriveUser* UserOf(const DriveUsers& found, DWORD processId) {
    for (const DriveUser& user : found.users) {
        if (user.processId == processId) {
            return &user;
        }
    }
    return nullptr;
}

// Three ways of holding F: (an open file, the program file, a loaded library) and one process holding
// nothing there; this test process keeps a file of its own open on F: as well.
class DriveUsersSearch : public ::testing::Test {
  protected:
    void SetUp() override {
        if (::GetDriveTypeW(L"F:\\") != DRIVE_REMOVABLE || ::GetDriveTypeW(L"E:\\") != DRIVE_REMOVABLE) {
            GTEST_SKIP() << "needs the test environment's removable drives E: and F:";
        }
        heldFile_ = drive_.File(L"held.txt");
        runner_ = drive_.File(L"runner.exe");
        plugin_ = drive_.File(L"plugin.dll");
        ASSERT_TRUE(::CopyFileW(JoinPath(ExeFolder(), L"drive_holder.exe").c_str(), runner_.c_str(), FALSE));
        ASSERT_TRUE(::CopyFileW(JoinPath(ExeFolder(), L"planted_dll.dll").c_str(), plugin_.c_str(), FALSE));
        drive_.File(L"planted.loaded"); // the library leaves it beside itself
        own_.reset(::CreateFileW(drive_.File(L"own.txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(own_);
    }

    // Each with its own log: two programs appending to one file at once would lose a line.
    Holder Start(const std::wstring& name, const std::wstring& how, const std::wstring& exe = {}) {
        return Holder(exe.empty() ? JoinPath(ExeFolder(), L"drive_holder.exe") : exe,
                      sandbox_.Path(name + L".log"), name, how);
    }

    test_support::Sandbox sandbox_;
    DriveFolder drive_;
    std::wstring heldFile_, runner_, plugin_;
    unique_file own_;
};

TEST_F(DriveUsersSearch, FindsAnOpenFileTheProgramFileAndALibraryOnTheDriveButNeverThisProcess) {
    const Holder file = Start(L"file", L"hold \"" + heldFile_ + L"\"");
    const Holder program = Start(L"program", L"", runner_);
    const Holder library = Start(L"library", L"load \"" + plugin_ + L"\"");
    const Holder elsewhere = Start(L"elsewhere", L"hold \"" + sandbox_.Path(L"elsewhere.txt") + L"\"");
    ASSERT_TRUE(file.Up() && program.Up() && library.Up() && elsewhere.Up());

    // Any letter case, with or without the backslash: the same drive.
    for (const std::wstring root : {L"F:\\", L"f:"}) {
        const DriveUsers found = FindDriveUsers(root);
        EXPECT_TRUE(found.complete) << root;
        ASSERT_EQ(found.users.size(), 3u) << root;
        const DriveUser* byFile = UserOf(found, file.Id());
        ASSERT_NE(byFile, nullptr) << root;
        EXPECT_EQ(byFile->program, L"drive_holder.exe");
        EXPECT_EQ(byFile->path, heldFile_);
        EXPECT_EQ(byFile->kind, DriveUseKind::OpenFile);
        const DriveUser* byProgram = UserOf(found, program.Id());
        ASSERT_NE(byProgram, nullptr) << root;
        EXPECT_EQ(byProgram->program, L"runner.exe");
        EXPECT_EQ(byProgram->path, runner_);
        EXPECT_EQ(byProgram->kind, DriveUseKind::ProgramFile);
        const DriveUser* byLibrary = UserOf(found, library.Id());
        ASSERT_NE(byLibrary, nullptr) << root;
        EXPECT_EQ(byLibrary->path, plugin_);
        EXPECT_EQ(byLibrary->kind, DriveUseKind::Module);
        EXPECT_EQ(UserOf(found, ::GetCurrentProcessId()), nullptr);
    }

    // E: is another volume, even though Wine keeps both drives on one Linux file system.
    const DriveUsers onE = FindDriveUsers(L"E:\\");
    for (const DWORD id : {file.Id(), program.Id(), library.Id(), elsewhere.Id()}) {
        EXPECT_EQ(UserOf(onE, id), nullptr) << id;
    }
}

TEST_F(DriveUsersSearch, OpensOnlyTheVeryProcessThatWasFoundWhileItRuns) {
    DriveUser user;
    {
        const Holder file = Start(L"file", L"hold \"" + heldFile_ + L"\"");
        ASSERT_TRUE(file.Up());
        const DriveUsers found = FindDriveUsers(L"F:\\");
        ASSERT_NE(UserOf(found, file.Id()), nullptr);
        user = *UserOf(found, file.Id());
        EXPECT_TRUE(OpenSameProcess(user));
        // Another process given the same id started at another time.
        DriveUser later = user;
        later.started += 1;
        EXPECT_FALSE(OpenSameProcess(later));
    }
    EXPECT_FALSE(OpenSameProcess(user)) << "it has ended";
}

DWORD g_deniedProcess = 0;

HANDLE WINAPI OpenAllButDenied(DWORD access, BOOL inherit, DWORD processId) {
    if (processId == g_deniedProcess) {
        ::SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    return ::OpenProcess(access, inherit, processId);
}

TEST_F(DriveUsersSearch, AProcessThatMayNotBeOpenedIsCountedNotListed) {
    const Holder program = Start(L"program", L"", runner_);
    const Holder file = Start(L"file", L"hold \"" + heldFile_ + L"\"");
    ASSERT_TRUE(program.Up() && file.Up());
    const DriveUsers open = FindDriveUsers(L"F:\\");
    ASSERT_NE(UserOf(open, program.Id()), nullptr);

    g_deniedProcess = program.Id();
    DriveUsersApi api = g_driveUsers;
    api.openProcess = &OpenAllButDenied;
    const test_support::ScopedOverride<DriveUsersApi> seam(g_driveUsers, api);
    const DriveUsers denied = FindDriveUsers(L"F:\\");
    // Its program file is on the drive, but nothing may be read of it: not listed, and counted.
    EXPECT_EQ(UserOf(denied, program.Id()), nullptr);
    EXPECT_NE(UserOf(denied, file.Id()), nullptr);
    EXPECT_EQ(denied.uninspected, open.uninspected + 1);
}

// A name query that never returns on its own, as one on a synchronous pipe may: released by the test.
HANDLE g_release = nullptr;
std::atomic<HANDLE> g_stuckCopy{nullptr};

HandleFacts BlockOnTheBlockedFile(HANDLE handle, const std::wstring& driveGuid) {
    HandleFacts facts = DefaultDriveUsersApi().describeHandle(handle, driveGuid);
    if (facts.dosPath.find(L"blocked.txt") != std::wstring::npos) {
        g_stuckCopy.store(handle);
        ::WaitForSingleObject(g_release, INFINITE);
    }
    return facts;
}

TEST_F(DriveUsersSearch, AHandleWhoseQueryBlocksCostsOnlyItsStallAndItsProcessIsCounted) {
    const Holder blocked = Start(L"blocked", L"hold \"" + drive_.File(L"blocked.txt") + L"\"");
    const Holder file = Start(L"file", L"hold \"" + heldFile_ + L"\"");
    ASSERT_TRUE(blocked.Up() && file.Up());
    static const unique_handle release(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    g_release = release.get();
    ::ResetEvent(g_release);
    DriveUsersApi api = g_driveUsers;
    api.describeHandle = &BlockOnTheBlockedFile;
    const test_support::ScopedOverride<DriveUsersApi> seam(g_driveUsers, api);

    const ULONGLONG start = ::GetTickCount64();
    const DriveUsers found = FindDriveUsers(L"F:\\");
    const ULONGLONG spent = ::GetTickCount64() - start;
    // The stuck query is left to its thread; the search goes on with the next process.
    EXPECT_TRUE(found.complete);
    EXPECT_LT(spent, kDriveUsersDeadlineMs / 2);
    EXPECT_EQ(UserOf(found, blocked.Id()), nullptr);
    EXPECT_NE(UserOf(found, file.Id()), nullptr);
    EXPECT_GE(found.uninspected, 1);
    // Our copy of the file's handle does not stay open with the stuck query: the drive could not be
    // removed while this program runs.
    const HANDLE copy = g_stuckCopy.load();
    ASSERT_NE(copy, nullptr);
    DWORD flags = 0;
    EXPECT_TRUE(test_support::WaitFor([&] { return !::GetHandleInformation(copy, &flags); }));
    ::SetEvent(g_release); // the abandoned thread finishes into memory it still owns
}

HandleFacts SlowDescribe(HANDLE handle, const std::wstring& driveGuid) {
    ::Sleep(40); // slow but never stalled: only the deadline stops it
    return DefaultDriveUsersApi().describeHandle(handle, driveGuid);
}

int g_postedSeen = 0;

LRESULT CALLBACK CountPosted(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_APP) {
        ++g_postedSeen;
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

TEST_F(DriveUsersSearch, TheDeadlineEndsTheSearchWithTheRestCountedAndMessagesRanMeanwhile) {
    const Holder file = Start(L"file", L"hold \"" + heldFile_ + L"\"");
    ASSERT_TRUE(file.Up());
    WNDCLASSW wc{};
    wc.lpfnWndProc = &CountPosted;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"TavimoDriveUsersTestWindow";
    ::RegisterClassW(&wc);
    const unique_hwnd window(::CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                               wc.hInstance, nullptr));
    g_postedSeen = 0;
    ::PostMessageW(window.get(), WM_APP, 0, 0);
    DriveUsersApi api = g_driveUsers;
    api.describeHandle = &SlowDescribe;
    const test_support::ScopedOverride<DriveUsersApi> seam(g_driveUsers, api);

    constexpr DWORD kDeadline = 300;
    const ULONGLONG start = ::GetTickCount64();
    const DriveUsers found = FindDriveUsers(L"F:\\", kDeadline);
    const ULONGLONG spent = ::GetTickCount64() - start;
    EXPECT_FALSE(found.complete);
    EXPECT_GE(found.uninspected, 1);
    EXPECT_GE(spent, kDeadline);
    EXPECT_LT(spent, kDeadline + 500);
    EXPECT_EQ(g_postedSeen, 1);
}

} // namespace
} // namespace tavimo
