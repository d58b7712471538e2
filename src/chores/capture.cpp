#include "chores/capture.h"

#include "platform/clipboard.h"
#include "platform/key_chords.h"
#include "platform/message_pump.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "platform/unique_handle.h"

#include <objbase.h>
#include <wrl/client.h>

#include <algorithm>
#include <iterator>

// The GDI+ headers use min and max, which NOMINMAX keeps out of windows.h.
namespace Gdiplus {
using std::max;
using std::min;
} // namespace Gdiplus
#include <gdiplus.h>

namespace tavimo {

namespace {

namespace gp = Gdiplus::DllExports;

// {557CF401-1A04-11D3-9A73-0000F81EF32E} and {557CF400-...}: GDI+'s built-in JPEG and BMP encoders.
constexpr CLSID kJpegEncoder = {0x557CF401, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
constexpr CLSID kBmpEncoder = {0x557CF400, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
// EncoderQuality {1D5BE4B5-FA4A-452D-9CDD-5DB35105E7EB}.
constexpr GUID kEncoderQuality = {
    0x1D5BE4B5, 0xFA4A, 0x452D, {0x9C, 0xDD, 0x5D, 0xB3, 0x51, 0x05, 0xE7, 0xEB}};

constexpr WORD kPrintScreen = VK_SNAPSHOT;
constexpr WORD kAlt = VK_MENU;

// How long the system may take to put the picture on the clipboard after the key. The wait ends as
// soon as the picture is there; only a capture that gets none waits this long.
constexpr DWORD kPictureWaitMs = 500;

class GdiplusSession {
  public:
    GdiplusSession() {
        const Gdiplus::GdiplusStartupInput input; // version 1, no debug callback, nothing suppressed
        status_ = Gdiplus::GdiplusStartup(&token_, &input, nullptr);
    }
    ~GdiplusSession() {
        if (status_ == Gdiplus::Ok) {
            Gdiplus::GdiplusShutdown(token_);
        }
    }
    GdiplusSession(const GdiplusSession&) = delete;
    GdiplusSession& operator=(const GdiplusSession&) = delete;
    Gdiplus::Status Status() const { return status_; }

  private:
    ULONG_PTR token_ = 0;
    Gdiplus::Status status_ = Gdiplus::GenericError;
};

void DisposeImage(Gdiplus::GpBitmap* bitmap) noexcept {
    gp::GdipDisposeImage(bitmap);
}
using unique_gpbitmap = unique_any<Gdiplus::GpBitmap*, DisposeImage>;

bool WriteAll(HANDLE file, const BYTE* bytes, std::size_t size) {
    while (size > 0) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
        DWORD written = 0;
        if (!::WriteFile(file, bytes, chunk, &written, nullptr) || written == 0) {
            return false;
        }
        bytes += written;
        size -= written;
    }
    return true;
}

// GDI+ writes a file only by name, replacing whatever is there: the encoder writes into memory instead,
// and the bytes go out through the handle that created the file.
int SaveThroughGdiplus(HBITMAP picture, HANDLE file, const CLSID& encoder,
                       const Gdiplus::EncoderParameters* parameters) {
    if (!picture) {
        return Gdiplus::UnknownImageFormat;
    }
    const GdiplusSession session;
    if (session.Status() != Gdiplus::Ok) {
        return session.Status();
    }
    unique_gpbitmap bitmap;
    const Gdiplus::Status made = gp::GdipCreateBitmapFromHBITMAP(picture, nullptr, bitmap.put());
    if (made != Gdiplus::Ok) {
        return made;
    }
    Microsoft::WRL::ComPtr<IStream> memory;
    if (FAILED(::CreateStreamOnHGlobal(nullptr, TRUE, &memory))) {
        return Gdiplus::OutOfMemory;
    }
    const Gdiplus::Status saved = gp::GdipSaveImageToStream(bitmap.get(), memory.Get(), &encoder, parameters);
    if (saved != Gdiplus::Ok) {
        return saved;
    }
    ULARGE_INTEGER size{};
    HGLOBAL block = nullptr;
    if (FAILED(memory->Seek({}, STREAM_SEEK_END, &size)) ||
        FAILED(::GetHGlobalFromStream(memory.Get(), &block))) {
        return Gdiplus::GenericError;
    }
    const void* bytes = ::GlobalLock(block);
    if (!bytes) {
        return Gdiplus::GenericError;
    }
    const bool written =
        WriteAll(file, static_cast<const BYTE*>(bytes), static_cast<std::size_t>(size.QuadPart));
    ::GlobalUnlock(block);
    return written ? Gdiplus::Ok : Gdiplus::Win32Error;
}

bool FolderExists(const std::wstring& folder) {
    const DWORD attributes = ::GetFileAttributesW(folder.c_str());
    return !folder.empty() && attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The name belongs to something else (or is on its way out): another name may still be free.
bool NameTaken(DWORD error) {
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS || error == ERROR_ACCESS_DENIED;
}

// Marks the file for deletion when its handle closes. Through the handle, not the name: the handle can
// only ever reach the file this program created, whatever the name leads to by then.
void DeleteOnClose(HANDLE file) {
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = TRUE;
    ::SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition);
}

} // namespace

std::wstring CaptureBaseName(const SYSTEMTIME& t) {
    // yymmdd_hhmmss, each part as two digits.
    const unsigned parts[] = {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond};
    std::wstring name;
    for (std::size_t i = 0; i < std::size(parts); ++i) {
        if (i == 3) {
            name += L'_';
        }
        name += static_cast<wchar_t>(L'0' + parts[i] % 100 / 10);
        name += static_cast<wchar_t>(L'0' + parts[i] % 10);
    }
    return name;
}

std::wstring CaptureFilePath(const std::wstring& folder, bool folderExists,
                             const std::wstring& fallbackFolder, const SYSTEMTIME& localTime, ImageType type,
                             unsigned number) {
    std::wstring name = CaptureBaseName(localTime);
    if (number > 1) {
        name += L'_';
        name += DecimalText(number);
    }
    name += type == ImageType::Jpeg ? L".jpg" : L".bmp";
    return JoinPath(folderExists ? folder : fallbackFolder, name);
}

std::wstring WriteCaptureFile(const std::wstring& folder, const SYSTEMTIME& localTime, ImageType type,
                              const std::function<bool(HANDLE file)>& write) {
    const bool folderExists = FolderExists(folder);
    const std::wstring fallback = folderExists ? std::wstring() : ExeFolder();
    for (unsigned number = 1; number <= kMaxCaptureNumber; ++number) {
        std::wstring path = CaptureFilePath(folder, folderExists, fallback, localTime, type, number);
        // CREATE_NEW fails on any existing name, a link's included, so nothing is written through one.
        // No sharing: nobody reads a half-written picture, or renames or deletes it meanwhile.
        const unique_file file(::CreateFileW(path.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                             FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) {
            if (NameTaken(::GetLastError())) {
                continue;
            }
            return {};
        }
        if (!write(file.get())) {
            DeleteOnClose(file.get());
            return {};
        }
        return path;
    }
    return {};
}

ULONG ClampJpegQuality(BYTE quality) {
    return std::min<ULONG>(quality, 100);
}

int SaveJpeg(HBITMAP picture, HANDLE file, BYTE quality) {
    ULONG value = ClampJpegQuality(quality);
    Gdiplus::EncoderParameters parameters{};
    parameters.Count = 1;
    parameters.Parameter[0].Guid = kEncoderQuality;
    parameters.Parameter[0].NumberOfValues = 1;
    parameters.Parameter[0].Type = Gdiplus::EncoderParameterValueTypeLong; // 4: 32-bit unsigned
    parameters.Parameter[0].Value = &value;
    return SaveThroughGdiplus(picture, file, kJpegEncoder, &parameters);
}

int SaveBmp(HBITMAP picture, HANDLE file) {
    return SaveThroughGdiplus(picture, file, kBmpEncoder, nullptr);
}

bool CaptureScreen(const std::wstring& folder, CaptureArea area, ImageType type) {
    ClearClipboard();
    // The capture is the first bitmap put there after this count. When another program held the
    // clipboard, it was not emptied, and the picture still on it is an old one.
    const DWORD before = ::GetClipboardSequenceNumber();
    const bool sent =
        area == CaptureArea::ActiveWindow ? SendKeyChord(kAlt, kPrintScreen) : SendKeyChord(kPrintScreen);
    if (!sent) {
        return false;
    }
    bool opened = false;
    const auto pictureArrived = [&] {
        if (::GetClipboardSequenceNumber() == before || !::IsClipboardFormatAvailable(CF_BITMAP)) {
            return false;
        }
        // The program that put it there may still hold the clipboard for a moment.
        opened = ::OpenClipboard(nullptr) != FALSE;
        return opened;
    };
    WaitMilliseconds(kPictureWaitMs, pictureArrived);
    if (!opened) {
        return false;
    }
    // The bitmap belongs to the clipboard: read, never deleted, and the clipboard closed on every path.
    scope_exit close([] { ::CloseClipboard(); });
    const HBITMAP picture = static_cast<HBITMAP>(::GetClipboardData(CF_BITMAP));
    if (!picture) {
        return false; // emptied again between the look and the open
    }
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    const auto save = [&](HANDLE file) {
        const int status = type == ImageType::Jpeg ? SaveJpeg(picture, file, 100) : SaveBmp(picture, file);
        return status == Gdiplus::Ok;
    };
    return !WriteCaptureFile(folder, now, type, save).empty();
}

} // namespace tavimo
