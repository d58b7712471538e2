// The two lists as a hand on the mouse and the keyboard works them: a click or Enter on a row removes
// its device or moves its drive's tray, a right click on a row offers the drive's shell verbs, and one
// beside the rows the File menu.
#include "tavimo_driver.h"
#include "wine_test_wrap.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

namespace e2e {
namespace {

constexpr char kThreeDevices[] = "1\tE\tディスク ドライブ\tUSB DISK\t1001\t0\n"
                                 "1\tF\tディスク ドライブ\tCARD\t1002\t0\n"
                                 "1\tG\tディスク ドライブ\tSTICK\t1003\t1\n";

enum class Act { Click, Enter };

const char* Name(Act act) {
    return act == Act::Click ? "click" : "Enter";
}

// Gives the list the focus with the window's key for it (U or C), selects the row with the keys and
// presses Enter. The pointer goes to the window's caption first: a list it rests on takes the focus and
// selects the row under it whenever the window under the pointer changes.
void EnterOnRow(HWND list, int row) {
    const HWND window = ::GetParent(list);
    RECT frame{};
    ::GetWindowRect(window, &frame);
    MovePointer(POINT{frame.left + 60, frame.top + 8});
    TypeKeys({::GetDlgCtrlID(list) == kCdListId ? WORD{'C'} : WORD{'U'}});
    ASSERT_TRUE(WaitFor([&] { return FocusOf(window) == list; }));
    TypeKeys({VK_HOME});
    for (int i = 0; i < row; ++i) {
        TypeKeys({VK_DOWN});
    }
    ASSERT_TRUE(WaitFor([&] { return SelectedRow(list) == row; }));
    TypeKeys({VK_RETURN});
}

void ActOnRow(Act act, HWND list, int row, int nudge) {
    if (act == Act::Click) {
        ClickRow(list, row, nudge);
    } else {
        EnterOnRow(list, row);
    }
}

// Acts on the row and gives the question that comes the answer.
void ActAndAnswer(const Running& run, HWND list, Act act, int row, int answer, const wchar_t* question) {
    ActOnRow(act, list, row, answer == IDYES ? 12 : 0);
    HWND box = WaitForMessageBox(run.process, L"Tavimo", 10s);
    ASSERT_NE(box, nullptr) << Name(act);
    EXPECT_EQ(MessageBoxText(box), question);
    ClickBoxButton(box, answer);
}

constexpr wchar_t kRemoveQuestion[] = L"選択したデバイスを取り外しますか？";
constexpr wchar_t kTrayQuestion[] = L"選択したディスクトレイを取り出しますか？";

TEST(DeviceList_Remove, ClickOrEnterRemovesThatRowsDeviceOnYesAndNothingOnNo) {
    struct Case {
        Act act;
        bool exitAfterRemoval;
    };
    for (const Case c : {Case{Act::Click, true}, Case{Act::Enter, false}}) {
        SCOPED_TRACE(Name(c.act));
        TavimoFolder folder;
        folder.WriteDevices(kThreeDevices);
        if (!c.exitAfterRemoval) {
            WriteFileBytes(folder.File(L"setting.ini"), "[Tavimo]\r\nAutoC=0\r\n");
        }
        Running run = StartWindow(folder);
        ASSERT_NE(run.window, nullptr);
        ASSERT_TRUE(BringToFront(run.window));
        HWND list = ::GetDlgItem(run.window, kDeviceListId);

        // The second row: F:, device 1002.
        ActAndAnswer(run, list, c.act, 1, IDNO, kRemoveQuestion);
        ASSERT_TRUE(WaitForIdle(run.window));
        EXPECT_EQ(ListRows(list).size(), 3u);
        ActAndAnswer(run, list, c.act, 1, IDYES, kRemoveQuestion);
        if (c.exitAfterRemoval) {
            EXPECT_EQ(run.process.Wait(), 0u);
            const std::string ini = ReadFileBytes(folder.File(L"setting.ini"));
            EXPECT_NE(ini.find("AutoC=-1\r\n"), std::string::npos) << ini;
            EXPECT_NE(ini.find("WinState=0\r\n"), std::string::npos) << ini;
        } else {
            EXPECT_TRUE(WaitFor([&] {
                return ListRows(list) == std::vector<std::wstring>{L"USB DISK (E:)", L"STICK (G:)"};
            }));
            EXPECT_TRUE(StillOpen(run.process, run.window));
            EXPECT_EQ(CloseAndWait(run.process, run.window), 0u);
        }
        // Once: the No asked the system nothing.
        EXPECT_EQ(folder.RemovalRequests(), std::vector<std::string>{"RequestDeviceEject 1002 removed"});
    }
}

TEST(DeviceList_Remove, ARefusedRemovalKeepsTheRowAndTheWindow) {
    TavimoFolder folder;
    folder.WriteDevices(kThreeDevices);
    folder.VetoRemoval({1002});
    Running run = StartWindow(folder); // "exit after removal" is on by default
    ASSERT_NE(run.window, nullptr);
    ASSERT_TRUE(BringToFront(run.window));
    HWND list = ::GetDlgItem(run.window, kDeviceListId);

    ActAndAnswer(run, list, Act::Click, 1, IDYES, kRemoveQuestion);
    ASSERT_TRUE(WaitFor([&] {
        return folder.RemovalRequests() == std::vector<std::string>{"RequestDeviceEject 1002 vetoed"};
    }));
    ASSERT_TRUE(WaitForIdle(run.window));
    EXPECT_EQ(ListRows(list), (std::vector<std::wstring>{L"USB DISK (E:)", L"CARD (F:)", L"STICK (G:)"}));
    EXPECT_TRUE(StillOpen(run.process, run.window)) << "the window closed after a refused removal";
    EXPECT_EQ(CloseAndWait(run.process, run.window), 0u);
}

TEST(CdList_Tray, ClickOrEnterMovesThatDrivesTrayOnYesAndNothingOnNo) {
    if (const std::wstring why = WineDebugLogMissing(); !why.empty()) {
        GTEST_SKIP() << kCannotRunHere << why;
    }
    for (const Act act : {Act::Click, Act::Enter}) {
        SCOPED_TRACE(Name(act));
        TavimoFolder folder;
        const WineDebugLog debug;
        Running run = StartWindow(folder, L"", WineDebugEnvironment(L"+mci"));
        ASSERT_NE(run.window, nullptr);
        ASSERT_TRUE(BringToFront(run.window));
        HWND cds = ::GetDlgItem(run.window, kCdListId);
        // The environment's one CD drive.
        const std::vector<std::wstring> rows = ListRows(cds);
        ASSERT_EQ(rows.size(), 1u);
        ASSERT_NE(rows[0].find(L"(D:)"), std::wstring::npos) << rows[0];

        ActAndAnswer(run, cds, act, 0, IDNO, kTrayQuestion);
        ASSERT_TRUE(WaitForIdle(run.window));
        ActAndAnswer(run, cds, act, 0, IDYES, kTrayQuestion);
        // "Exit after removal" closes the window once the tray has moved.
        EXPECT_EQ(run.process.Wait(), 0u);
        // One sequence: the No sent nothing.
        EXPECT_EQ(
            TrayCommands(debug.Find(run.process.Id(), kMciSent)),
            (std::vector<std::string>{"open D: type cdaudio alias CDD", "set CDD door open", "close CDD"}));
    }
}

// What Wine's shell channels say of a drive menu: the folders asked for, and each verb run. Wine's
// FolderItem::InvokeVerb is a stub that only names itself, so no folder window opens; the verb it was
// given is the text made for it just before, on the same thread.
struct ShellTrace {
    std::vector<std::string> folders;
    std::vector<std::string> verbs;
};

ShellTrace ReadShellTrace(const WineDebugLog& debug, DWORD process) {
    static const std::regex nameSpace(R"re(trace:shell:ShellDispatch_NameSpace \(.*\{VT_BSTR: (L".*")\})re");
    static const std::regex text(R"re(^trace:ole:SysAllocStringLen (L".*")$)re");
    static const std::regex invoke(R"re(^fixme:shell:FolderItemImpl_InvokeVerb )re");
    ShellTrace trace;
    std::map<DWORD, std::string> lastText; // by thread
    for (const WineDebugLine& line : debug.Lines()) {
        std::smatch match;
        if (line.process != process) {
            continue;
        }
        if (std::regex_search(line.text, match, nameSpace)) {
            trace.folders.push_back(match[1]);
        } else if (std::regex_search(line.text, match, text)) {
            lastText[line.thread] = match[1];
        } else if (std::regex_search(line.text, match, invoke)) {
            trace.verbs.push_back(lastText[line.thread]);
        }
    }
    return trace;
}

TEST(DriveMenu_Verbs, TheChosenVerbRunsOnTheRightClickedRowsDriveAndADismissedMenuRunsNone) {
    if (const std::wstring why = WineDebugLogMissing(); !why.empty()) {
        GTEST_SKIP() << kCannotRunHere << why;
    }
    struct Case {
        const char* name;
        int listId;
        std::wstring folder; // as the shell is asked for it
    };
    const Case cases[] = {
        {"device row E:", kDeviceListId, L"e:\\"}, // the environment's removable drive
        {"CD row D:", kCdListId, L"d:\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TavimoFolder folder;
        folder.WriteDevices("1\tE\tディスク ドライブ\tUSB DISK\t1001\t0\n");
        const WineDebugLog debug;
        Running run = StartWindow(folder, L"", WineDebugEnvironment(L"+shell,+ole"));
        ASSERT_NE(run.window, nullptr);
        ASSERT_TRUE(BringToFront(run.window));
        HWND list = ::GetDlgItem(run.window, c.listId);

        HWND menu = OpenDriveMenu(run, list, 0, 0);
        ASSERT_NE(menu, nullptr);
        TypeKeys({VK_ESCAPE});
        ASSERT_TRUE(WaitFor([&] { return !::IsWindowVisible(menu); }));
        menu = OpenDriveMenu(run, list, 0, 12);
        ASSERT_NE(menu, nullptr);
        TypeKeys({'O'}); // "開く(&O)"
        ASSERT_TRUE(WaitFor([&] { return !::IsWindowVisible(menu); }));
        ASSERT_TRUE(WaitForIdle(run.window));
        EXPECT_EQ(CloseAndWait(run.process, run.window), 0u);

        const ShellTrace trace = ReadShellTrace(debug, run.process.Id());
        const std::string asked = WineDebugText(c.folder);
        EXPECT_EQ(trace.folders, (std::vector<std::string>{asked, asked}));
        EXPECT_EQ(trace.verbs, std::vector<std::string>{WineDebugText(L"開く(&O)")});
    }
}

// Right-clicks the device list below its rows and waits for the File menu.
HWND OpenFileMenu(const Running& run) {
    HWND devices = ::GetDlgItem(run.window, kDeviceListId);
    RECT list{};
    ::GetWindowRect(devices, &list);
    Click(devices, POINT{list.left + 30, list.bottom - 12}, MouseButton::Right);
    return WaitForWindow(run.process.Id(), L"#32768", nullptr, 10s);
}

size_t Snapshots(const TavimoFolder& folder) {
    size_t count = 0;
    for (const std::string& call : folder.LibraryCalls()) {
        count += call.rfind("GetDeviceData ", 0) == 0 ? 1 : 0;
    }
    return count;
}

TEST(FileMenu_Items, RefreshReadsTheLibraryAgainAndExitClosesAndSaves) {
    TavimoFolder folder;
    folder.WriteDevices("1\tE\tディスク ドライブ\tUSB DISK\t1001\t0\n");
    Running run = StartWindow(folder);
    ASSERT_NE(run.window, nullptr);
    ASSERT_TRUE(BringToFront(run.window));
    HWND list = ::GetDlgItem(run.window, kDeviceListId);
    ASSERT_EQ(ListRows(list), std::vector<std::wstring>{L"USB DISK (E:)"});
    ASSERT_EQ(Snapshots(folder), 1u);

    folder.WriteDevices("1\tF\tディスク ドライブ\tCARD\t1002\t0\n"
                        "1\tE\tディスク ドライブ\tUSB DISK\t1001\t0\n");
    HWND menu = OpenFileMenu(run);
    ASSERT_NE(menu, nullptr);
    TypeKeys({'R'}); // "最新の情報に更新(&R)"
    EXPECT_TRUE(WaitFor([&] {
        return ListRows(list) == std::vector<std::wstring>{L"CARD (F:)", L"USB DISK (E:)"};
    })) << "the rows did not follow the library";
    EXPECT_EQ(Snapshots(folder), 2u);

    ASSERT_TRUE(WaitFor([&] { return !::IsWindowVisible(menu); }));
    ASSERT_NE(OpenFileMenu(run), nullptr);
    TypeKeys({'X'}); // "終了(&X)"
    EXPECT_EQ(run.process.Wait(), 0u);
    const std::string ini = ReadFileBytes(folder.File(L"setting.ini"));
    EXPECT_NE(ini.find("AutoC=-1\r\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("WinState=0\r\n"), std::string::npos) << ini;
}

} // namespace
} // namespace e2e
