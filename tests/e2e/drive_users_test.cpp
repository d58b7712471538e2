// The drive menu's "使用中のプログラム(&P)..." as a user gets it: a right-click on a drive row, the item
// picked from the real popup, the dialog read, and a program asked to close from it.
#include "tavimo_driver.h"

#include "app/drive_users_dialog.h"
#include "app/drive_users_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace e2e {
namespace {

using Cells = std::vector<std::vector<std::wstring>>;

// Right-clicks the list's first row and chooses "使用中のプログラム(&P)...", the menu's last item (not by
// its key: Wine's shell labels its properties verb "プロパティ(&P)", so P alone would stop there first);
// the dialog that opens, or null.
HWND OpenDriveUsers(const Running& run, int listId, const std::wstring& title) {
    if (!BringToFront(run.window) || !OpenDriveMenu(run, ::GetDlgItem(run.window, listId), 0)) {
        return nullptr;
    }
    TypeKeys({VK_UP, VK_RETURN}); // with no item chosen yet, Up goes to the last one
    return WaitForWindow(run.process.Id(), L"#32770", title.c_str(), 10s);
}

std::wstring ItemText(HWND dialog, int id) {
    return WindowText(::GetDlgItem(dialog, id));
}

// The search has ended once the count of processes not inspected is shown.
bool SearchDone(HWND dialog) {
    return ItemText(dialog, tavimo::kDriveUsersCountId).starts_with(tavimo::drive_users_texts::kUninspected);
}

std::vector<std::wstring> ButtonCaptions(HWND dialog) {
    std::vector<std::wstring> captions;
    for (HWND child = ::GetWindow(dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        wchar_t cls[64] = {};
        ::GetClassNameW(child, cls, 64);
        if (_wcsicmp(cls, L"Button") == 0) {
            captions.push_back(WindowText(child));
        }
    }
    return captions;
}

// A program holding E: through an open file that agrees to close, and one run from E: that refuses.
TEST(DriveUsers_Dialog, ListsBothHoldersAndAPoliteCloseEndsOnlyTheOneThatAgrees) {
    ASSERT_EQ(::GetDriveTypeW(L"E:\\"), static_cast<UINT>(DRIVE_REMOVABLE)) << "needs the test drive E:";
    TavimoFolder folder;
    folder.WriteDevices("1\tE\tディスク ドライブ\tUSB DISK\t1001\t0\n");
    // Each with its own log: two programs appending to one file at once would lose a line.
    const std::wstring agreesLog = folder.File(L"agrees.log");
    const std::wstring stubbornLog = folder.File(L"stubborn.log");
    const std::wstring report = L"E:\\report.txt";
    const std::wstring stubbornExe = L"E:\\stubborn.exe";
    ASSERT_TRUE(::CopyFileW((BinDir() + L"\\drive_holder.exe").c_str(), stubbornExe.c_str(), FALSE));
    struct Cleanup {
        std::vector<std::wstring> files;
        ~Cleanup() {
            for (const std::wstring& file : files) {
                WaitFor([&] { return ::DeleteFileW(file.c_str()) || !FileExists(file); });
            }
        }
    } cleanup{{report, stubbornExe}};

    const Process agrees =
        Launch(BinDir() + L"\\drive_holder.exe", L"\"" + agreesLog + L"\" agrees hold " + report);
    const Process stubborn = Launch(stubbornExe, L"\"" + stubbornLog + L"\" stubborn refuse");
    ASSERT_TRUE(WaitFor([&] { return ReadFileBytes(agreesLog) == "agrees ready\n"; }, 20s));
    ASSERT_TRUE(WaitFor([&] { return ReadFileBytes(stubbornLog) == "stubborn ready\n"; }, 20s));

    const Running run = StartWindow(folder);
    ASSERT_NE(run.window, nullptr);
    const HWND dialog = OpenDriveUsers(run, kDeviceListId, L"使用中のプログラム (E:)");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(::GetWindow(dialog, GW_OWNER), run.window);
    EXPECT_FALSE(::IsWindowEnabled(run.window)) << "modal over the main window";
    ASSERT_TRUE(WaitFor(std::bind(SearchDone, dialog), 20s));

    const HWND list = ::GetDlgItem(dialog, tavimo::kDriveUsersListId);
    const Cells both = {
        {L"drive_holder.exe", std::to_wstring(agrees.Id()), report},
        {L"stubborn.exe", std::to_wstring(stubborn.Id()), stubbornExe},
    };
    EXPECT_EQ(ListCells(list, 3), both);
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(dialog, tavimo::kDriveUsersNoneId)));
    EXPECT_EQ(ButtonCaptions(dialog), (std::vector<std::wstring>{L"終了を依頼(&Q)", L"閉じる"}));
    EXPECT_EQ(ItemText(dialog, IDCANCEL), L"閉じる");
    const HWND askToClose = ::GetDlgItem(dialog, tavimo::kDriveUsersAskToCloseId);
    EXPECT_FALSE(::IsWindowEnabled(askToClose)) << "nothing chosen yet";
    EXPECT_FALSE(SaveScreenshot(dialog, L"drive_users").empty());

    // The one that agrees ends; the list read again shows only the other.
    ASSERT_TRUE(SelectListRow(list, 0));
    ASSERT_TRUE(WaitFor([&] { return ::IsWindowEnabled(askToClose) != FALSE; }));
    ClickButton(dialog, tavimo::kDriveUsersAskToCloseId);
    EXPECT_EQ(agrees.Wait(10s), 0u);
    const Cells stays = {both[1]};
    EXPECT_TRUE(WaitFor([&] { return SearchDone(dialog) && ListCells(list, 3) == stays; }, 20s));
    EXPECT_EQ(ReadFileBytes(agreesLog), "agrees ready\nagrees close\nagrees exit\n");

    // The one that refuses is asked, not ended: it stays, and so does its row once the list is read again
    // (the read clears the selection).
    ASSERT_TRUE(SelectListRow(list, 0));
    ASSERT_TRUE(WaitFor([&] { return ::IsWindowEnabled(askToClose) != FALSE; }));
    ClickButton(dialog, tavimo::kDriveUsersAskToCloseId);
    EXPECT_TRUE(WaitFor([&] { return ReadFileBytes(stubbornLog) == "stubborn ready\nstubborn close\n"; }));
    EXPECT_TRUE(WaitFor(
        [&] { return SearchDone(dialog) && SelectedRow(list) == -1 && ListCells(list, 3) == stays; }, 20s));
    EXPECT_FALSE(stubborn.Wait(0ms).has_value());
    EXPECT_EQ(ReadFileBytes(stubbornLog), "stubborn ready\nstubborn close\n");
    // Nothing on the drive was changed.
    EXPECT_TRUE(FileExists(report));
    EXPECT_TRUE(FileExists(stubbornExe));

    ClickBoxButton(dialog, IDCANCEL);
    EXPECT_TRUE(WaitFor([&] { return !::IsWindow(dialog); }));
    EXPECT_TRUE(::IsWindowEnabled(run.window));
    EXPECT_EQ(CloseAndWait(run.process, run.window), 0u);
}

TEST(DriveUsers_Dialog, ACdRowHasTheItemTooAndNothingFoundIsSaid) {
    TavimoFolder folder;
    folder.WriteDevices("");
    const Running run = StartWindow(folder);
    ASSERT_NE(run.window, nullptr);
    ASSERT_FALSE(ListRows(::GetDlgItem(run.window, kCdListId)).empty()) << "needs the test CD drive D:";
    const HWND dialog = OpenDriveUsers(run, kCdListId, L"使用中のプログラム (D:)");
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(WaitFor(std::bind(SearchDone, dialog), 20s));
    EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(dialog, tavimo::kDriveUsersNoneId)));
    EXPECT_EQ(ItemText(dialog, tavimo::kDriveUsersNoneId),
              L"このドライブを使用中のプログラムは見つかりませんでした");
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(dialog, tavimo::kDriveUsersListId)));
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dialog, tavimo::kDriveUsersAskToCloseId)));

    // Esc is the Cancel button's: the dialog closes and the window is usable again.
    ASSERT_TRUE(BringToFront(dialog));
    TypeKeys({VK_ESCAPE});
    EXPECT_TRUE(WaitFor([&] { return !::IsWindow(dialog); }));
    EXPECT_TRUE(::IsWindowEnabled(run.window));
    EXPECT_EQ(CloseAndWait(run.process, run.window), 0u);
}

} // namespace
} // namespace e2e
