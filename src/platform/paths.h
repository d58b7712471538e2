#pragma once
// The program's own file and folder, joining a folder with a name, and where an open file really is.

#include <windows.h>

#include <string>
#include <string_view>

namespace tavimo {

// The running executable's full path, and its folder without a trailing backslash.
std::wstring ExePath();
std::wstring ExeFolder();

// The folder and the name joined by exactly one backslash: none is added when the folder already
// ends with one.
std::wstring JoinPath(const std::wstring& folder, const std::wstring& name);

// Where an open file or folder really is (GetFinalPathNameByHandleW with `flags`); empty when the
// system cannot say.
std::wstring FinalPathOf(HANDLE file, DWORD flags = FILE_NAME_NORMALIZED);

// The same path or name, letter case aside, as the file system compares them.
bool SamePath(std::wstring_view a, std::wstring_view b);

} // namespace tavimo
