#include "chores/capture.h"

#include "picture_file.h"
#include "platform/key_chords.h"
#include "platform/unique_handle.h"
#include "sandbox.h"
#include "seam.h"
#include "worker_thread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace tavimo {
namespace {

SYSTEMTIME Time(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second) {
    SYSTEMTIME t{};
    t.wYear = year;
    t.wMonth = month;
    t.wDay = day;
    t.wHour = hour;
    t.wMinute = minute;
    t.wSecond = second;
    return t;
}

TEST(Capture_Name, TwoDigitsEachFromTheLocalTime) {
    struct Case {
        SYSTEMTIME time;
        const wchar_t* name;
    };
    const Case cases[] = {
        {Time(2016, 6, 6, 0, 59, 52), L"160606_005952"},
        {Time(2000, 1, 1, 0, 0, 0), L"000101_000000"},
        {Time(2099, 12, 31, 23, 59, 59), L"991231_235959"},
        {Time(2105, 10, 9, 8, 7, 6), L"051009_080706"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CaptureBaseName(c.time), c.name);
    }
}

TEST(Capture_Name, FolderOrFallbackJoinedByOneBackslashNumberedFromTheSecondCapture) {
    const SYSTEMTIME t = Time(2016, 6, 6, 0, 59, 52);
    struct Case {
        const wchar_t* folder;
        bool exists;
        ImageType type;
        unsigned number;
        const wchar_t* path;
    };
    const Case cases[] = {
        {L"C:\\shots", true, ImageType::Jpeg, 1, L"C:\\shots\\160606_005952.jpg"},
        {L"C:\\shots\\", true, ImageType::Bmp, 1, L"C:\\shots\\160606_005952.bmp"},
        {L"C:\\gone", false, ImageType::Jpeg, 1, L"C:\\app\\160606_005952.jpg"},
        {L"", false, ImageType::Bmp, 1, L"C:\\app\\160606_005952.bmp"},
        {L"C:\\shots", true, ImageType::Jpeg, 2, L"C:\\shots\\160606_005952_2.jpg"},
        {L"", false, ImageType::Bmp, 10, L"C:\\app\\160606_005952_10.bmp"},
        {L"C:\\shots", true, ImageType::Bmp, kMaxCaptureNumber, L"C:\\shots\\160606_005952_100.bmp"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CaptureFilePath(c.folder, c.exists, L"C:\\app", t, c.type, c.number), c.path) << c.folder;
    }
}

TEST(Capture_Jpeg, QualityIsAtMost100) {
    const std::pair<BYTE, ULONG> cases[] = {{0, 0}, {1, 1}, {99, 99}, {100, 100}, {101, 100}, {255, 100}};
    for (const auto& [quality, saved] : cases) {
        EXPECT_EQ(ClampJpegQuality(quality), saved) << int{quality};
    }
}

// Red over blue, as a screen-compatible bitmap like the one PrintScreen leaves on the clipboard.
unique_gdi TwoColourBitmap(int width, int height) {
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    unique_gdi bitmap(::CreateCompatibleBitmap(screen, width, height));
    const HGDIOBJ old = ::SelectObject(dc, bitmap.get());
    const RECT top{0, 0, width, height / 2};
    const RECT bottom{0, height / 2, width, height};
    unique_gdi red(::CreateSolidBrush(RGB(220, 30, 30)));
    unique_gdi blue(::CreateSolidBrush(RGB(30, 30, 220)));
    ::FillRect(dc, &top, static_cast<HBRUSH>(red.get()));
    ::FillRect(dc, &bottom, static_cast<HBRUSH>(blue.get()));
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    ::ReleaseDC(nullptr, screen);
    return bitmap;
}

// A new file in the folder, for writing or (read-only) for a file that refuses every byte.
unique_file NewFile(const std::wstring& path, DWORD access = GENERIC_WRITE) {
    return unique_file(
        ::CreateFileW(path.c_str(), access, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
}

TEST(Capture_Save, WritesTheBitmapAsItIsAndReportsWhatWasNotWritten) {
    test_support::Sandbox folder;
    const unique_gdi bitmap = TwoColourBitmap(50, 20);
    const unique_gdi brush(::CreateSolidBrush(RGB(1, 2, 3))); // a GDI object, but no bitmap
    struct Case {
        const char* name;
        HBITMAP picture;
        bool jpeg;
        DWORD access;
        int status; // -1: any failure
    };
    const HBITMAP good = static_cast<HBITMAP>(bitmap.get());
    const Case cases[] = {
        {"jpeg", good, true, GENERIC_WRITE, 0},
        {"bmp", good, false, GENERIC_WRITE, 0},
        {"jpeg, no bitmap", nullptr, true, GENERIC_WRITE, 13},
        {"bmp, no bitmap", nullptr, false, GENERIC_WRITE, 13},
        {"jpeg, not a bitmap", static_cast<HBITMAP>(brush.get()), true, GENERIC_WRITE, -1},
        // As a full disk would: the file takes no bytes.
        {"bmp, the file refuses the bytes", good, false, GENERIC_READ, 7},
        {"jpeg, the file refuses the bytes", good, true, GENERIC_READ, 7},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring path = folder.Path(std::to_wstring(++n) + (c.jpeg ? L".jpg" : L".bmp"));
        int status = 0;
        {
            const unique_file file = NewFile(path, c.access);
            ASSERT_TRUE(file);
            status = c.jpeg ? SaveJpeg(c.picture, file.get(), 255) : SaveBmp(c.picture, file.get());
        }
        if (c.status >= 0) {
            EXPECT_EQ(status, c.status);
        } else {
            EXPECT_NE(status, 0);
        }
        const auto picture = test_support::ReadPictureFile(path);
        ASSERT_EQ(picture.has_value(), status == 0);
        if (picture) {
            EXPECT_EQ(picture->width, 50u);
            EXPECT_EQ(picture->height, 20u);
            const int tolerance = c.jpeg ? 40 : 0;
            EXPECT_TRUE(test_support::NearColour(picture->top, RGB(220, 30, 30), tolerance)) << picture->top;
            EXPECT_TRUE(test_support::NearColour(picture->bottom, RGB(30, 30, 220), tolerance))
                << picture->bottom;
        }
    }
}

// Writes `bytes` and answers `succeed`.
std::function<bool(HANDLE)> Writer(std::string bytes, bool succeed, int* calls = nullptr) {
    return [bytes = std::move(bytes), succeed, calls](HANDLE file) {
        if (calls) {
            ++*calls;
        }
        DWORD written = 0;
        ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        return succeed && written == bytes.size();
    };
}

std::vector<std::wstring> Entries(const std::wstring& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    const unique_find search(::FindFirstFileW((folder + L"\\*").c_str(), &found));
    if (search) {
        do {
            const std::wstring name = found.cFileName;
            if (name != L"." && name != L"..") {
                names.push_back(name);
            }
        } while (::FindNextFileW(search.get(), &found));
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(Capture_File, ANameThatIsTakenIsNeverOpenedTheNextFreeOneIsUsed) {
    test_support::Sandbox sandbox;
    const std::wstring victim = sandbox.Path(L"victim.txt");
    test_support::WriteBytes(victim, "the victim's own data");
    const std::wstring shots = sandbox.Folder(L"shots");
    const SYSTEMTIME t = Time(2016, 6, 6, 0, 59, 52);
    // Under each name something the capture must not write through or replace.
    test_support::WriteBytes(shots + L"\\160606_005952.bmp", "another program's picture");
    ASSERT_TRUE(::CreateHardLinkW((shots + L"\\160606_005952_2.bmp").c_str(), victim.c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryW((shots + L"\\160606_005952_3.bmp").c_str(), nullptr));
    ASSERT_TRUE(test_support::MakeSymlink(shots + L"\\160606_005952_4.bmp", victim, false));
    const std::wstring gone = sandbox.Path(L"gone.txt");
    test_support::WriteBytes(gone, "");
    ASSERT_TRUE(test_support::MakeSymlink(shots + L"\\160606_005952_5.bmp", gone, false));
    ASSERT_TRUE(::DeleteFileW(gone.c_str())); // the link now leads nowhere

    EXPECT_EQ(WriteCaptureFile(shots, t, ImageType::Bmp, Writer("capture", true)),
              shots + L"\\160606_005952_6.bmp");

    EXPECT_EQ(test_support::ReadBytes(shots + L"\\160606_005952_6.bmp"), "capture");
    EXPECT_EQ(test_support::ReadBytes(shots + L"\\160606_005952.bmp"), "another program's picture");
    EXPECT_EQ(test_support::ReadBytes(victim), "the victim's own data");
    EXPECT_FALSE(test_support::Exists(gone)) << "written through a dangling link";
}

TEST(Capture_File, AFailedWriteLeavesNothingAndEveryNameTakenWritesNothing) {
    test_support::Sandbox sandbox;
    const SYSTEMTIME t = Time(2016, 6, 6, 0, 59, 52);
    {
        SCOPED_TRACE("the write fails after part of the picture, on the plain name and on a suffixed one");
        const std::wstring shots = sandbox.Folder(L"failed");
        EXPECT_EQ(WriteCaptureFile(shots, t, ImageType::Jpeg, Writer("half a pic", false)), L"");
        EXPECT_TRUE(Entries(shots).empty());
        test_support::WriteBytes(shots + L"\\160606_005952.jpg", "earlier capture");
        EXPECT_EQ(WriteCaptureFile(shots, t, ImageType::Jpeg, Writer("half a pic", false)), L"");
        EXPECT_EQ(Entries(shots), std::vector<std::wstring>{L"160606_005952.jpg"});
        EXPECT_EQ(test_support::ReadBytes(shots + L"\\160606_005952.jpg"), "earlier capture");
    }
    {
        SCOPED_TRACE("every name of the second taken");
        const std::wstring shots = sandbox.Folder(L"full");
        for (unsigned number = 1; number <= kMaxCaptureNumber; ++number) {
            test_support::WriteBytes(CaptureFilePath(shots, true, L"", t, ImageType::Bmp, number), "taken");
        }
        int calls = 0;
        EXPECT_EQ(WriteCaptureFile(shots, t, ImageType::Bmp, Writer("capture", true, &calls)), L"");
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(Entries(shots).size(), kMaxCaptureNumber);
        EXPECT_EQ(test_support::ReadBytes(CaptureFilePath(shots, true, L"", t, ImageType::Bmp, 1)), "taken");
    }
}

// Plays the system's part for the key, and another program's, on a thread of its own: PrintScreen
// reaches it through the key seam.
struct ClipboardScript {
    bool holdAcrossKey = false; // has the clipboard open before the key, lets go `delayMs` after it
    DWORD delayMs = 0;
    UINT format = 0; // what it puts there after the key: CF_BITMAP, CF_UNICODETEXT, or 0 nothing
};
HANDLE g_keySent = nullptr;

UINT WINAPI SignalSendInput(UINT count, LPINPUT, int) {
    ::SetEvent(g_keySent);
    return count;
}

// A picture that could be saved, 8 pixels wide where the new one has 50.
void PutOldPicture() {
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    ::SetClipboardData(CF_BITMAP, TwoColourBitmap(8, 8).release());
    ::CloseClipboard();
}

void PlayScript(const ClipboardScript& script, HANDLE ready) {
    // Held for a window: Wine lets any thread open a clipboard that is open for no window.
    const unique_hwnd window(
        ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr));
    const bool held = script.holdAcrossKey && ::OpenClipboard(window.get());
    ::SetEvent(ready);
    if (::WaitForSingleObject(g_keySent, 5000) != WAIT_OBJECT_0) {
        ADD_FAILURE() << "no key came";
    }
    ::Sleep(script.delayMs);
    if (script.format != 0 && (held || ::OpenClipboard(window.get()))) {
        ::EmptyClipboard();
        if (script.format == CF_BITMAP) {
            ::SetClipboardData(CF_BITMAP, TwoColourBitmap(50, 20).release());
        } else {
            const HGLOBAL text = ::GlobalAlloc(GMEM_MOVEABLE, 2 * sizeof(wchar_t));
            static_cast<wchar_t*>(::GlobalLock(text))[0] = L'x';
            ::GlobalUnlock(text);
            ::SetClipboardData(CF_UNICODETEXT, text);
        }
        ::CloseClipboard();
    } else if (held) {
        ::CloseClipboard();
    }
}

TEST(Capture_Screen, SavesOnlyABitmapThatArrivedAfterTheKey) {
    const unique_handle keySent(::CreateEventW(nullptr, FALSE, FALSE, nullptr));
    g_keySent = keySent.get();
    const test_support::ScopedOverride<SendInputFunction> seam(g_sendInput, &SignalSendInput);
    struct Case {
        const char* name;
        ClipboardScript script;
        bool saved;
    };
    const Case cases[] = {
        {"the system's picture", {false, 0, CF_BITMAP}, true},
        {"the picture comes late", {false, 150, CF_BITMAP}, true},
        {"another program holds the clipboard across the key", {true, 40, 0}, false},
        {"text comes, no picture", {false, 0, CF_UNICODETEXT}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::Sandbox folder;
        PutOldPicture();
        ::ResetEvent(g_keySent);
        const unique_handle ready(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
        bool saved = false;
        {
            test_support::WorkerThread other([&] { PlayScript(c.script, ready.get()); });
            ASSERT_EQ(::WaitForSingleObject(ready.get(), 5000), WAIT_OBJECT_0);
            saved = CaptureScreen(folder.Root(), CaptureArea::Screen, ImageType::Bmp);
        }
        EXPECT_EQ(saved, c.saved);
        const auto names = Entries(folder.Root());
        EXPECT_EQ(names.size(), c.saved ? 1u : 0u);
        if (c.saved && names.size() == 1) {
            const auto picture = test_support::ReadPictureFile(folder.Path(names[0]));
            ASSERT_TRUE(picture.has_value());
            EXPECT_EQ(picture->width, 50u) << "the new picture, not the old one";
        }
    }
}

} // namespace
} // namespace tavimo
