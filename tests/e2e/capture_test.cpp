// The capture switches as a script runs them. PrintScreen puts nothing on the clipboard under Wine, so
// print_screen.exe plays the system's part: it sees the injected key and puts a known picture there.
#include "tavimo_driver.h"

#include "picture_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <optional>
#include <vector>

namespace e2e {
namespace {

using tavimo::test_support::NearColour;
using tavimo::test_support::ReadPictureFile;

class PrintScreenStandIn {
  public:
    // "hold": a program that has the clipboard open across the key instead, and puts nothing there.
    explicit PrintScreenStandIn(const std::wstring& readyFile, const wchar_t* mode = L"") {
        process_ = Launch(BinDir() + L"\\print_screen.exe", L"\"" + readyFile + L"\" " + mode);
        ready_ = WaitFor([&] { return FileExists(readyFile); });
    }
    ~PrintScreenStandIn() { process_.Kill(); }
    PrintScreenStandIn(const PrintScreenStandIn&) = delete;
    PrintScreenStandIn& operator=(const PrintScreenStandIn&) = delete;
    bool Ready() const { return ready_; }

  private:
    Process process_;
    bool ready_ = false;
};

// The picture files in the folder (names only).
std::vector<std::wstring> Captures(const std::wstring& folder) {
    std::vector<std::wstring> names;
    for (const wchar_t* pattern : {L"\\*.jpg", L"\\*.bmp"}) {
        WIN32_FIND_DATAW found;
        HANDLE search = ::FindFirstFileW((folder + pattern).c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) {
            continue;
        }
        do {
            names.push_back(found.cFileName);
        } while (::FindNextFileW(search, &found));
        ::FindClose(search);
    }
    return names;
}

// "yymmdd_hhmmss" of the local time `t`, `secondsAhead` later.
std::wstring Stamp(SYSTEMTIME t, int secondsAhead = 0) {
    FILETIME file;
    ::SystemTimeToFileTime(&t, &file);
    ULARGE_INTEGER ticks{{file.dwLowDateTime, file.dwHighDateTime}};
    ticks.QuadPart += 10'000'000ULL * static_cast<unsigned>(secondsAhead);
    file = {ticks.LowPart, ticks.HighPart};
    ::FileTimeToSystemTime(&file, &t);
    wchar_t stamp[16];
    swprintf(stamp, 16, L"%02u%02u%02u_%02u%02u%02u", t.wYear % 100u, t.wMonth, t.wDay, t.wHour, t.wMinute,
             t.wSecond);
    return stamp;
}

std::wstring LocalStamp() {
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    return Stamp(now);
}

bool IsStampShaped(const std::wstring& stem) {
    if (stem.size() != 13 || stem[6] != L'_') {
        return false;
    }
    for (size_t i = 0; i < stem.size(); ++i) {
        if (i != 6 && !std::iswdigit(stem[i])) {
            return false;
        }
    }
    return true;
}

TEST(Capture_Switches, SaveTheClipboardPictureNamedAfterTheTimeIntoTheFolderOrBesideTheExe) {
    TavimoFolder folder;
    const std::wstring shots = folder.File(L"shots");
    ASSERT_TRUE(::CreateDirectoryW(shots.c_str(), nullptr));
    PrintScreenStandIn standIn(folder.File(L"stand-in.ready"));
    ASSERT_TRUE(standIn.Ready());

    struct Case {
        std::wstring arguments;
        bool intoShots; // else beside the exe
        const wchar_t* extension;
        UINT width, height; // 64 x 48 the screen, 40 x 30 the active window
    };
    const Case cases[] = {
        {L"/bmp /\"" + shots + L"\"", true, L".bmp", 64, 48},
        {L"/bmpa /\"" + shots + L"\\\"", true, L".bmp", 40, 30},
        {L"/jpeg /\"" + folder.File(L"missing") + L"\"", false, L".jpg", 64, 48},
        {L"/jpega", false, L".jpg", 40, 30},
        {L"/JPEG /\"" + shots + L"\"", true, L".jpg", 64, 48},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.arguments.begin(), c.arguments.end()));
        const std::wstring target = c.intoShots ? shots : folder.Path();
        const std::wstring before = LocalStamp();
        Process tavimo = Launch(folder.Exe(), c.arguments);
        EXPECT_EQ(tavimo.Wait(20s), std::optional<DWORD>(0));
        const std::wstring after = LocalStamp();

        EXPECT_TRUE(Captures(c.intoShots ? folder.Path() : shots).empty());
        const auto names = Captures(target);
        ASSERT_EQ(names.size(), 1u);
        const std::wstring& name = names[0];
        const std::wstring stem = name.substr(0, name.find(L'.'));
        EXPECT_TRUE(IsStampShaped(stem)) << "yymmdd_hhmmss";
        EXPECT_TRUE(before <= stem && stem <= after) << "the local time of the capture";
        EXPECT_EQ(name.substr(stem.size()), c.extension);

        const std::wstring path = target + L"\\" + name;
        const auto picture = ReadPictureFile(path);
        ASSERT_TRUE(picture.has_value());
        EXPECT_EQ(picture->width, c.width);
        EXPECT_EQ(picture->height, c.height);
        const int tolerance = name.ends_with(L".jpg") ? 40 : 0;
        EXPECT_TRUE(NearColour(picture->top, RGB(220, 30, 30), tolerance)) << picture->top;
        EXPECT_TRUE(NearColour(picture->bottom, RGB(30, 30, 220), tolerance)) << picture->bottom;
        ::DeleteFileW(path.c_str());
    }
}

TEST(Capture_Switches, NeverReplaceAFileTheCaptureTakesTheNextFreeName) {
    TavimoFolder folder;
    const std::wstring shots = folder.File(L"shots");
    ASSERT_TRUE(::CreateDirectoryW(shots.c_str(), nullptr));
    const std::wstring victim = folder.File(L"victim.txt");
    WriteFileBytes(victim, "the victim's own data");
    PrintScreenStandIn standIn(folder.File(L"stand-in.ready"));
    ASSERT_TRUE(standIn.Ready());

    // Every name the capture could get in the next seconds is taken: by a file of another program under
    // the plain .bmp name, and by a hard link to the victim under "_2.bmp" and the plain .jpg name.
    constexpr int kSeconds = 60;
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    std::vector<std::wstring> stamps;
    for (int ahead = 0; ahead < kSeconds; ++ahead) {
        const std::wstring stamp = Stamp(now, ahead);
        stamps.push_back(stamp);
        WriteFileBytes(shots + L"\\" + stamp + L".bmp", "another program's picture " + std::to_string(ahead));
        ASSERT_TRUE(::CreateHardLinkW((shots + L"\\" + stamp + L"_2.bmp").c_str(), victim.c_str(), nullptr));
        ASSERT_TRUE(::CreateHardLinkW((shots + L"\\" + stamp + L".jpg").c_str(), victim.c_str(), nullptr));
    }
    const auto planted = Captures(shots);

    struct Case {
        const wchar_t* arguments;
        const wchar_t* ending; // of the new file's name, after the stamp
    };
    for (const Case c : {Case{L"/bmp", L"_3.bmp"}, Case{L"/jpeg", L"_2.jpg"}}) {
        SCOPED_TRACE(std::string(c.arguments, c.arguments + wcslen(c.arguments)));
        Process tavimo = Launch(folder.Exe(), std::wstring(c.arguments) + L" /\"" + shots + L"\"");
        EXPECT_EQ(tavimo.Wait(20s), std::optional<DWORD>(0));

        std::vector<std::wstring> added;
        for (const auto& name : Captures(shots)) {
            if (std::find(planted.begin(), planted.end(), name) == planted.end()) {
                added.push_back(name);
            }
        }
        ASSERT_EQ(added.size(), 1u);
        const std::wstring& name = added[0];
        ASSERT_TRUE(name.size() > 13 && name.ends_with(c.ending));
        EXPECT_NE(std::find(stamps.begin(), stamps.end(), name.substr(0, 13)), stamps.end());
        const auto picture = ReadPictureFile(shots + L"\\" + name);
        ASSERT_TRUE(picture.has_value());
        EXPECT_EQ(picture->width, 64u);
        ::DeleteFileW((shots + L"\\" + name).c_str());
    }
    EXPECT_EQ(ReadFileBytes(victim), "the victim's own data");
    for (int ahead = 0; ahead < kSeconds; ++ahead) {
        EXPECT_EQ(ReadFileBytes(shots + L"\\" + stamps[ahead] + L".bmp"),
                  "another program's picture " + std::to_string(ahead));
    }
}

TEST(Capture_Switches, BackToBackCapturesEachKeepTheirOwnFile) {
    TavimoFolder folder;
    PrintScreenStandIn standIn(folder.File(L"stand-in.ready"));
    ASSERT_TRUE(standIn.Ready());
    constexpr int kRuns = 6; // a handful within a second or two: several share a second
    for (int run = 0; run < kRuns; ++run) {
        Process tavimo = Launch(folder.Exe(), L"/jpeg");
        EXPECT_EQ(tavimo.Wait(20s), std::optional<DWORD>(0)) << run;
    }
    const auto names = Captures(folder.Path());
    EXPECT_EQ(names.size(), static_cast<size_t>(kRuns));
    for (const auto& name : names) {
        EXPECT_TRUE(IsStampShaped(name.substr(0, 13))) << name.c_str();
        const auto picture = ReadPictureFile(folder.File(name));
        ASSERT_TRUE(picture.has_value());
        EXPECT_EQ(picture->width, 64u);
    }
}

// A 16 x 16 green picture, as a screen-compatible bitmap that the capture could save.
HBITMAP OldPicture() {
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 16, 16);
    const HGDIOBJ old = ::SelectObject(dc, bitmap);
    const RECT all{0, 0, 16, 16};
    HBRUSH green = ::CreateSolidBrush(RGB(30, 200, 30));
    ::FillRect(dc, &all, green);
    ::DeleteObject(green);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    ::ReleaseDC(nullptr, screen);
    return bitmap;
}

TEST(Capture_Switches, NoNewPictureFromTheSystemWritesNothingAndExitsWith1) {
    TavimoFolder folder;
    struct Case {
        const char* name;
        bool holder; // another program has the clipboard open across the key, so it is not emptied
        const wchar_t* arguments;
    };
    const Case cases[] = {
        {"nothing comes", false, L"/bmp"},
        {"nothing comes, active window", false, L"/jpega"},
        {"the clipboard held across the key", true, L"/bmp"},
        {"the clipboard held across the key, JPEG", true, L"/jpeg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A picture left from before is no capture.
        ASSERT_TRUE(::OpenClipboard(nullptr));
        ::EmptyClipboard();
        ::SetClipboardData(CF_BITMAP, OldPicture());
        ::CloseClipboard();
        ASSERT_TRUE(::IsClipboardFormatAvailable(CF_BITMAP));
        std::optional<PrintScreenStandIn> holder;
        if (c.holder) {
            const std::wstring ready = folder.File(L"holder.ready");
            ::DeleteFileW(ready.c_str());
            holder.emplace(ready, L"hold");
            ASSERT_TRUE(holder->Ready());
        }
        Process tavimo = Launch(folder.Exe(), c.arguments);
        EXPECT_EQ(tavimo.Wait(20s), std::optional<DWORD>(1));
        EXPECT_TRUE(Captures(folder.Path()).empty());
    }
}

} // namespace
} // namespace e2e
