#include "app/app_main.h"
#include "app/command_line.h"

#include "platform/paths.h"
#include "platform/text.h"

#include <gtest/gtest.h>

namespace tavimo {
namespace {

TEST(CommandLine_CommandTail, DropsProgramNameAndSeparatingBlanksOnly) {
    struct Case {
        const wchar_t* line;
        const wchar_t* tail;
    };
    const Case cases[] = {
        {L"Tavimo.exe", L""},
        {L"\"C:\\Program Files\\Tavimo.exe\"", L""},
        {L"\"C:\\Program Files\\Tavimo.exe\" /version", L"/version"},
        {L"Tavimo.exe   /allclose ", L"/allclose "}, // trailing blank stays
        {L"C:\\t\\Tavimo.exe\t/jpeg /\"C:\\x\"", L"/jpeg /\"C:\\x\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CommandTail(c.line), c.tail) << c.line;
    }
}

TEST(CommandLine_SplitArguments, SplitsAtEverySpaceSlashExactly) {
    struct Case {
        const wchar_t* tail;
        std::vector<std::wstring> parts;
    };
    const Case cases[] = {
        {L"/version", {L"/version"}},
        {L"/jpeg /\"C:\\shots\"", {L"/jpeg", L"\"C:\\shots\""}},
        {L"/cdopen /", {L"/cdopen", L""}},
        {L"/jpeg  /\"C:\\x\"", {L"/jpeg ", L"\"C:\\x\""}},        // two spaces: element 0 keeps one
        {L"/jpeg C:\\x", {L"/jpeg C:\\x"}},                       // plain space is not a separator
        {L"/jpeg /\"C:\\a /b\"", {L"/jpeg", L"\"C:\\a", L"b\""}}, // a folder holding " /" is cut there
        {L"/allclose /x /y", {L"/allclose", L"x", L"y"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SplitArguments(c.tail), c.parts) << c.tail;
    }
}

// The switches a user or a script may type, in the order they are matched, and what each takes.
struct ExpectedSwitch {
    const wchar_t* key;
    SwitchArgument argument;
    bool usesCom;
};
constexpr ExpectedSwitch kExpectedSwitches[] = {
    {L"/allclose", SwitchArgument::None, false},      {L"/allclosef", SwitchArgument::None, false},
    {L"/jpega", SwitchArgument::CaptureFolder, true}, {L"/jpeg", SwitchArgument::CaptureFolder, true},
    {L"/bmpa", SwitchArgument::CaptureFolder, true},  {L"/bmp", SwitchArgument::CaptureFolder, true},
    {L"/cdopen", SwitchArgument::CdDrive, false},     {L"/desklist", SwitchArgument::None, false},
    {L"/recycle", SwitchArgument::None, true},        {L"/cashe", SwitchArgument::None, false},
    {L"/cookie", SwitchArgument::None, false},        {L"/history", SwitchArgument::None, true},
    {L"/time", SwitchArgument::None, false},          {L"/condlg", SwitchArgument::None, true},
    {L"/discondlg", SwitchArgument::None, true},      {L"/version", SwitchArgument::None, false},
    {L"/mute", SwitchArgument::None, false},          {L"/h", SwitchArgument::None, false},
    {L"/hotplug", SwitchArgument::None, false},       {L"/recent", SwitchArgument::None, false},
    {L"/remove", SwitchArgument::DriveLetter, false}, {L"/eject", SwitchArgument::WholeLine, false},
};

TEST(CommandLine_SwitchTable, HoldsEachSwitchWithItsArgumentAndComNeed) {
    const auto table = SwitchTable();
    ASSERT_EQ(table.size(), std::size(kExpectedSwitches));
    for (std::size_t i = 0; i < table.size(); ++i) {
        const ExpectedSwitch& expected = kExpectedSwitches[i];
        EXPECT_EQ(table[i].key, expected.key);
        EXPECT_EQ(table[i].argument, expected.argument) << expected.key;
        EXPECT_EQ(table[i].usesCom, expected.usesCom) << expected.key;
        EXPECT_NE(table[i].run, nullptr) << expected.key;
    }
    EXPECT_EQ(kEjectSwitch, L"/eject");
}

TEST(CommandLine_FindSwitch, MatchesWholeLowerCasedElementOnly) {
    struct Case {
        const wchar_t* tail;
        const wchar_t* key; // of the entry found; null for none
    };
    const Case cases[] = {
        {L"/allclose", L"/allclose"},
        {L"/ALLCLOSE", L"/allclose"},
        {L"/AllCloseF", L"/allclosef"},
        {L"/allclose ", nullptr}, // trailing space: the window opens instead
        {L"/allclose /anything", L"/allclose"},
        {L"/h", L"/h"},
        {L"/hotplug", L"/hotplug"},
        {L"/hot", nullptr},
        {L"/Eject", L"/eject"},
        {L"/eject /x", L"/eject"}, // the window then sees the whole line and opens normally
        {L"/jpeg  /\"C:\\x\"", nullptr},
        {L"/cashe", L"/cashe"},
        {L"/cache", nullptr},
        {L"／ｖｅｒｓｉｏｎ", nullptr}, // full-width letters are not the switch
    };
    for (const auto& c : cases) {
        const SwitchEntry* found = FindSwitch(SwitchTable(), SwitchKey(SplitArguments(c.tail)));
        EXPECT_EQ(found ? found->key : std::wstring_view(), c.key ? c.key : L"") << c.tail;
    }
}

TEST(CommandLine_SwitchArgumentText, EachKindTakesElementOneItsOwnWay) {
    struct Case {
        const wchar_t* tail;
        const wchar_t* argument;
    };
    const Case cases[] = {
        {L"/allclose /x", L""},       {L"/cdopen /E:", L"E:"}, {L"/cdopen", L"cdaudio"},
        {L"/eject /x", L"/eject /x"}, {L"/remove /e:", L"E"},  {L"/remove /EE:", L""},
    };
    for (const auto& c : cases) {
        const auto arguments = SplitArguments(c.tail);
        const SwitchEntry* entry = FindSwitch(SwitchTable(), SwitchKey(arguments));
        ASSERT_NE(entry, nullptr) << c.tail;
        EXPECT_EQ(SwitchArgumentText(*entry, c.tail, arguments), c.argument) << c.tail;
    }
    // A capture folder that does not exist is the executable's.
    const std::wstring missing = L"/jpeg /\"Z:\\no such folder\"";
    const auto arguments = SplitArguments(missing);
    EXPECT_EQ(SwitchArgumentText(*FindSwitch(SwitchTable(), L"/jpeg"), missing, arguments), ExeFolder());
}

TEST(CommandLine_CaptureFolder, QuotedExistingFolderElseExeFolder) {
    const std::wstring exe = L"C:\\app";
    const auto isDirectory = [](const std::wstring& path) { return path == L"C:\\shots"; };
    struct Case {
        const wchar_t* tail;
        const wchar_t* folder;
    };
    const Case cases[] = {
        {L"/jpeg", L""}, // no argument: saved beside the executable later
        {L"/jpeg /\"C:\\shots\"", L"C:\\shots"},
        {L"/jpeg /xC:\\shotsy", L"C:\\shots"}, // one character off each end, whatever it is
        {L"/jpeg /\"C:\\missing\"", L"C:\\app"},
        {L"/jpeg /x", L"C:\\app"}, // too short to hold a folder
        {L"/jpeg /", L"C:\\app"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CaptureFolder(SplitArguments(c.tail), exe, isDirectory), c.folder) << c.tail;
    }
}

TEST(CommandLine_CdOpenDrive, DefaultDeviceUnlessNamed) {
    struct Case {
        const wchar_t* tail;
        const wchar_t* drive;
    };
    const Case cases[] = {
        {L"/cdopen", L"cdaudio"},          {L"/cdopen /", L"cdaudio"},  {L"/cdopen /Default", L"cdaudio"},
        {L"/cdopen /default", L"default"}, // case-sensitive: passed on as a name
        {L"/cdopen /E:", L"E:"},           {L"/CDOPEN /E: /F:", L"E:"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CdOpenDrive(SplitArguments(c.tail)), c.drive) << c.tail;
    }
}

TEST(CommandLine_RemoveDriveLetter, OneLetterAndItsColonInEitherCase) {
    struct Case {
        const wchar_t* tail;
        wchar_t letter;
    };
    const Case cases[] = {
        {L"/remove /E:", L'E'}, {L"/remove /e:", L'E'}, {L"/remove /Z: /X:", L'Z'}, {L"/remove", 0},
        {L"/remove /", 0},      {L"/remove /E", 0},     {L"/remove /EE:", 0},       {L"/remove /E:\\", 0},
        {L"/remove /1:", 0},    {L"/remove /Ｅ:", 0}, // a full-width letter is no drive
        {L"/remove /:", 0},     {L"/remove / E:", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RemoveDriveLetter(SplitArguments(c.tail)), c.letter) << c.tail;
    }
}

} // namespace
} // namespace tavimo
