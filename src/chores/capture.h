#pragma once
// Screen capture: the system puts the screen (PrintScreen) or the active window (Alt+PrintScreen) on
// the clipboard, and that bitmap is saved as a JPEG or BMP file named after the local time.

#include <windows.h>

#include <functional>
#include <string>

namespace tavimo {

enum class CaptureArea { Screen, ActiveWindow };
enum class ImageType { Jpeg, Bmp };

// Names tried within one second: the plain name, then "_2" up to this. A burst of captures fits; past
// it the capture fails rather than replace a file.
inline constexpr unsigned kMaxCaptureNumber = 100;

// "yymmdd_hhmmss": two digits each, hours 00-23.
std::wstring CaptureBaseName(const SYSTEMTIME& localTime);

// Where the `number`th capture taken in the second of `localTime` goes: `folder` when it exists, else
// `fallbackFolder`, joined by one backslash with the base name, "_<number>" from the second capture on,
// and ".jpg" or ".bmp".
std::wstring CaptureFilePath(const std::wstring& folder, bool folderExists,
                             const std::wstring& fallbackFolder, const SYSTEMTIME& localTime, ImageType type,
                             unsigned number);

// Creates the capture's file in `folder` (the program's folder when that is empty or missing) under
// the first free name of CaptureFilePath's numbers 1 to kMaxCaptureNumber; a name that exists in any
// form (file, folder, hard or symbolic link) is never opened. `write` fills the new file through its
// handle; when it fails, the file is deleted through that same handle, so nothing but what this call
// created can go. The path written, or empty when nothing was written.
std::wstring WriteCaptureFile(const std::wstring& folder, const SYSTEMTIME& localTime, ImageType type,
                              const std::function<bool(HANDLE file)>& write);

// JPEG quality as saved: at most 100.
ULONG ClampJpegQuality(BYTE quality);

// Encode the bitmap through GDI+ (started and shut down within each call; the bitmap stays the caller's)
// and write the bytes to `file`, an open file handle positioned where they go. Both answer a GDI+
// status: 0 when the picture was written, 13 (unknown image format) without a bitmap, 7 (Win32 error)
// when the file refused the bytes.
int SaveJpeg(HBITMAP picture, HANDLE file, BYTE quality);
int SaveBmp(HBITMAP picture, HANDLE file);

// One capture into `folder` (the program's folder when that is empty or missing). Only a bitmap that
// the system put on the clipboard after the key counts; true when a file was written. The clipboard
// keeps the bitmap.
bool CaptureScreen(const std::wstring& folder, CaptureArea area, ImageType type);

} // namespace tavimo
