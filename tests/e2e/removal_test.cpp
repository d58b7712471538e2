// Removing devices and opening trays as a user and a script would.
#include "tavimo_driver.h"
#include "wine_test_wrap.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace e2e {
namespace {

constexpr char kThreeDevices[] = "1\tE\tディスク ドライブ\tUSB DISK\t1001\t0\n"
                                 "1\tF\tディスク ドライブ\tCARD\t1002\t0\n"
                                 "1\tG\tディスク ドライブ\tSTICK\t1003\t1\n";

enum class Trigger { Button, FileMenuItem, EjectSwitch };

const char* Name(Trigger trigger) {
    switch (trigger) {
    case Trigger::Button:
        return "button";
    case Trigger::FileMenuItem:
        return "File menu item";
    case Trigger::EjectSwitch:
        return "/eject";
    }
    return "";
}

// Starts remove-all as the trigger does; its question comes next. "/eject" shows no window.
Running StartRemoveAll(const TavimoFolder& folder, Trigger trigger) {
    Running run;
    if (trigger == Trigger::EjectSwitch) {
        run.process = Launch(folder.Exe(), L"/eject");
    } else {
        run = StartWindow(folder);
        EXPECT_NE(run.window, nullptr);
        if (trigger == Trigger::Button) {
            ClickButton(run.window, kRemoveAllButtonId);
        } else {
            ::PostMessageW(run.window, WM_COMMAND, tavimo::MenuCommand(tavimo::MenuId::File, 0), 0);
        }
    }
    return run;
}

void AnswerRemoveAll(const Process& process, int answer) {
    HWND box = WaitForMessageBox(process, L"Tavimo");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(MessageBoxText(box), L"全てのデバイスを取り外しますか？");
    ClickBoxButton(box, answer);
}

// Each pass removes the first row; a 3-second pause follows each pass but the last.
TEST(Removal_RemoveAll, EveryTriggerRemovesEachDeviceInTurnThenClosesOrStays) {
    struct Case {
        Trigger trigger;
        bool exitAfterRemoval;
    };
    const Case cases[] = {
        {Trigger::Button, false},
        {Trigger::FileMenuItem, true},
        {Trigger::EjectSwitch, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Name(c.trigger));
        TavimoFolder folder;
        folder.WriteDevices(kThreeDevices);
        if (!c.exitAfterRemoval) {
            WriteFileBytes(folder.File(L"setting.ini"), "[Tavimo]\r\nAutoC=0\r\n");
        }
        Running run = StartRemoveAll(folder, c.trigger);
        HWND list = ::GetDlgItem(run.window, kDeviceListId);
        if (!c.exitAfterRemoval) {
            AnswerRemoveAll(run.process, IDNO);
            ASSERT_TRUE(WaitForIdle(run.window));
            EXPECT_EQ(ListRows(list).size(), 3u);
            ClickButton(run.window, kRemoveAllButtonId);
        }
        AnswerRemoveAll(run.process, IDYES);
        if (c.exitAfterRemoval) {
            EXPECT_EQ(run.process.Wait(30s), 0u);
            const std::string ini = ReadFileBytes(folder.File(L"setting.ini"));
            EXPECT_NE(ini.find("AutoC=-1\r\n"), std::string::npos) << ini;
        } else {
            EXPECT_TRUE(WaitFor([&] { return ListRows(list).empty(); }, 30s));
            EXPECT_TRUE(WaitFor([&] { return ::IsWindowEnabled(run.window) != FALSE; }));
            EXPECT_TRUE(StillOpen(run.process, run.window));
            EXPECT_EQ(CloseAndWait(run.process, run.window), 0u);
        }
        // The No asked the system nothing.
        EXPECT_EQ(folder.RemovalRequests(), (std::vector<std::string>{"RequestDeviceEject 1001 removed",
                                                                      "RequestDeviceEject 1002 removed",
                                                                      "RequestDeviceEject 1003 removed"}));
    }
}

// The number of passes is fixed at the start and each tries the first row: behind a device that
// refuses, no other is tried. "Exit after removal" closes the window whatever the passes achieved;
// "/eject" tells a script with its exit code.
TEST(Removal_RemoveAll, AFirstDeviceThatRefusesIsTriedByEveryPassAndEveryRowStays) {
    for (const Trigger trigger : {Trigger::Button, Trigger::EjectSwitch}) {
        SCOPED_TRACE(Name(trigger));
        TavimoFolder folder;
        folder.WriteDevices(kThreeDevices);
        folder.VetoRemoval({1001});
        Running run = StartRemoveAll(folder, trigger);
        AnswerRemoveAll(run.process, IDYES);
        const std::vector<std::string> threeTries(3, "RequestDeviceEject 1001 vetoed");
        if (trigger == Trigger::Button) {
            // Read during the pause after the last pass.
            EXPECT_TRUE(WaitFor([&] { return folder.RemovalRequests() == threeTries; }, 30s));
            EXPECT_EQ(ListRows(::GetDlgItem(run.window, kDeviceListId)),
                      (std::vector<std::wstring>{L"USB DISK (E:)", L"CARD (F:)", L"STICK (G:)"}));
        }
        EXPECT_EQ(run.process.Wait(30s), trigger == Trigger::EjectSwitch ? 1u : 0u);
        EXPECT_EQ(folder.RemovalRequests(), threeTries);
    }
}

TEST(Removal_EjectSwitch, EmptyListEndsAtOnceAndSavesWithoutShowingTheWindow) {
    TavimoFolder folder;
    folder.WriteDevices("");
    Process process = Launch(folder.Exe(), L"/EJECT");
    EXPECT_EQ(process.Wait(15s), 0u);
    EXPECT_TRUE(FileExists(folder.File(L"setting.ini")));
}

// The window was never shown, so nothing about its placement changed: a maximised window stays
// maximised, with the normal placement it had.
TEST(Removal_EjectSwitch, KeepsTheStoredPlacementOfAWindowItNeverShowed) {
    for (const std::string placement : {"WinState=2\r\nX=1500\r\nY=900\r\nW=12000\r\nH=4500\r\n",
                                        "WinState=0\r\nX=1500\r\nY=900\r\nW=12000\r\nH=4500\r\n"}) {
        TavimoFolder folder;
        folder.WriteDevices("");
        const std::string stored = "[Tavimo]\r\n" + placement;
        WriteFileBytes(folder.File(L"setting.ini"), stored);
        Process process = Launch(folder.Exe(), L"/eject");
        EXPECT_EQ(process.Wait(15s), 0u);
        EXPECT_EQ(ReadFileBytes(folder.File(L"setting.ini")),
                  stored + "Eject=0\r\nAutoC=-1\r\nCenter=0\r\nTop=0\r\nActivate=0\r\n");
    }
}

TEST(Removal_EjectSwitch, AsksWithoutShowingTheWindowAndTheAnswerDecidesTheExitCode) {
    struct Case {
        int answer;
        DWORD exitCode;
    };
    for (const Case c : {Case{IDYES, 0}, Case{IDNO, 1}}) {
        TavimoFolder folder;
        folder.WriteDevices("1\tE\tディスク ドライブ\tUSB DISK\t1001\t0\n");
        Process process = Launch(folder.Exe(), L"/eject");
        HWND box = WaitForMessageBox(process, L"Tavimo");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(MessageBoxText(box), L"全てのデバイスを取り外しますか？");
        EXPECT_EQ(WaitForMainWindow(process, 0ms), nullptr); // never shown in this mode
        ClickBoxButton(box, c.answer);
        EXPECT_EQ(process.Wait(15s), c.exitCode) << c.answer;
        EXPECT_EQ(folder.RemovalRequests().size(), c.answer == IDYES ? 1u : 0u) << c.answer;
    }
}

// "/remove /<letter>:" for scripts: the one device holding the letter, no window, no question; the exit
// code tells removed (0), refused (1) and a wrong letter (2) apart.
TEST(Removal_RemoveSwitch, RemovesOnlyTheDeviceOfTheLetterAndTellsWhatHappened) {
    // D: is the environment's CD drive: listed here as a removable device by a lying library.
    constexpr char kDevices[] = "1\tE\tディスク ドライブ\tUSB DISK\t1001\t0\n"
                                "1\tF\tディスク ドライブ\tCARD\t1002\t0\n"
                                "0\tG\tディスク ドライブ\tINTERNAL\t1003\t0\n"
                                "1\tD\tディスク ドライブ\tNOT A CD\t1004\t0\n";
    struct Case {
        const wchar_t* arguments;
        DWORD exitCode;
        std::vector<std::string> requests;
    };
    const Case cases[] = {
        {L"/remove /E:", 0, {"RequestDeviceEject 1001 removed"}},
        {L"/REMOVE /f:", 1, {"RequestDeviceEject 1002 vetoed"}},
        {L"/remove /G:", 2, {}}, // not removable
        {L"/remove /H:", 2, {}}, // no device has it
        {L"/remove /D:", 2, {}}, // a CD drive, whatever the library says
        {L"/remove", 2, {}},
        {L"/remove /E", 2, {}},
        {L"/remove /EE:", 2, {}},
        {L"/remove /E:\\", 2, {}},
    };
    for (const Case& c : cases) {
        TavimoFolder folder;
        folder.WriteDevices(kDevices);
        folder.VetoRemoval({1002});
        Process process = Launch(folder.Exe(), c.arguments);
        EXPECT_EQ(process.Wait(15s), c.exitCode) << c.arguments;
        EXPECT_EQ(folder.RemovalRequests(), c.requests) << c.arguments;
        EXPECT_EQ(WaitForMainWindow(process, 0ms), nullptr) << c.arguments;
        EXPECT_FALSE(FileExists(folder.File(L"setting.ini"))) << c.arguments; // no window was loaded
    }
}

// "/cdopen" moves the default CD audio device's tray, or the named drive's through the alias CDD. Only
// "Default" written so names the default device; any other argument is a drive.
TEST(Removal_CdOpen, TheDefaultDeviceOrTheNamedDriveGetsTheTrayCommands) {
    if (const std::wstring why = WineDebugLogMissing(); !why.empty()) {
        GTEST_SKIP() << kCannotRunHere << why;
    }
    const std::vector<std::string> byDefault{"set cdaudio door open"};
    const auto byAlias = [](const std::string& drive) {
        return std::vector<std::string>{"open " + drive + " type cdaudio alias CDD", "set CDD door open",
                                        "close CDD"};
    };
    struct Case {
        const wchar_t* arguments;
        std::optional<DWORD> exitCode; // none where only Wine's leniency decides it
        std::vector<std::string> commands;
    };
    const Case cases[] = {
        {L"/cdopen", 0, byDefault},                              // no argument
        {L"/cdopen /", 0, byDefault},                            // an empty one
        {L"/cdopen /Default", 0, byDefault},                     // the default's own name
        {L"/cdopen /default", std::nullopt, byAlias("default")}, // any other text is a drive
        {L"/cdopen /D:", 0, byAlias("D:")},                      // the environment's CD drive
        {L"/CDOPEN /Q:", 1, byAlias("Q:")},                      // no such drive: MCI refuses
    };
    TavimoFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const WineDebugLog debug;
        Process process = Launch(folder.Exe(), c.arguments, WineDebugEnvironment(L"+mci"));
        const std::optional<DWORD> exitCode = process.Wait(15s);
        ASSERT_TRUE(exitCode.has_value());
        if (c.exitCode) {
            EXPECT_EQ(*exitCode, *c.exitCode);
        }
        EXPECT_EQ(TrayCommands(debug.Find(process.Id(), kMciSent)), c.commands);
    }
}

// "/hotplug", in any letter case, hands the system's safe-removal dialog to rundll32 and does not wait
// for it.
TEST(Removal_HotPlugSwitch, StartsTheSafeRemovalDialogThroughTheSystemsRundll32) {
    SystemProgramStandIn rundll32(L"rundll32.exe");
    ASSERT_TRUE(rundll32.Installed());
    const std::wstring expected =
        L"command \"" + rundll32.Path() + L"\" shell32.dll,Control_RunDLL hotplug.dll\nshow 1\n";
    for (const wchar_t* arguments : {L"/hotplug", L"/HotPlug"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(arguments)));
        TavimoFolder folder;
        Process process = Launch(folder.Exe(), arguments);
        EXPECT_EQ(process.Wait(), 0u);
        EXPECT_EQ(WaitForMainWindow(process, 0ms), nullptr);
        const std::wstring log = folder.File(L"rundll32.log");
        EXPECT_TRUE(WaitFor([&] { return ReadFileUtf8(log) == expected; })) << ReadFileUtf8(log);
    }
}

} // namespace
} // namespace e2e
