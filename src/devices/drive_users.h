#pragma once
// Which programs hold a drive: every process with an open file or folder on the drive's volume (from
// the system's handle list), and every process whose program file or a loaded module lives there. The
// search only reads: it changes, closes and ends nothing.

#include <windows.h>

#include "platform/unique_handle.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tavimo {

// How a program holds the drive, most telling first; the path shown is one of the first kind found.
enum class DriveUseKind { ProgramFile, Module, OpenFile, OpenFolder };

struct DriveUser {
    std::wstring program; // the program file's name, such as "notepad.exe"
    DWORD processId = 0;
    std::wstring path; // one path on the drive that it holds
    DriveUseKind kind = DriveUseKind::OpenFile;
    ULONGLONG started = 0; // the process's creation time: with the id, which process this was
};

struct DriveUsers {
    std::vector<DriveUser> users; // by program name, then process id; never this process
    // Processes that could not be opened or looked through before the deadline: not guessed at, counted.
    int uninspected = 0;
    bool complete = false; // every process was looked at before the deadline
};

// The whole search's deadline: it has to answer while the user waits at the drive's menu.
inline constexpr DWORD kDriveUsersDeadlineMs = 5000;

// Searches on a worker while this thread waits with its window messages running, and returns once the
// search is done, `deadlineMs` have passed or `stop` (when given) says so. Whatever was not reached by
// then counts as not inspected. `driveRoot` is the drive's root, such as "E:\".
DriveUsers FindDriveUsers(const std::wstring& driveRoot, DWORD deadlineMs = kDriveUsersDeadlineMs,
                          const std::function<bool()>& stop = {});

// The process the search found, while it still runs: the same id and start time, so a later
// process given the freed id is never taken for it. Open for waiting on its end and querying; while
// the handle is held, the id can't pass to another process. Null when it has ended.
unique_handle OpenSameProcess(const DriveUser& user);

// What the search learns from one handle duplicated into this process.
struct HandleFacts {
    bool disk = false;     // a file or folder on a disk (not a pipe, console or device)
    std::wstring guidPath; // "\\?\Volume{...}\dir\file", or empty
    std::wstring dosPath;  // "\\?\E:\dir\file"; asked only when the handle may be on the drive
    bool folder = false;
};

// The per-handle query: GetFileType first, then the names only of a disk file. `driveGuid` is the
// drive's volume name ("\\?\Volume{...}\"), empty when unknown; a handle whose own volume name differs
// from it gets no DOS name. Called on a probe thread that is abandoned if it blocks.
using DescribeHandleFn = HandleFacts (*)(HANDLE handle, const std::wstring& driveGuid);
using OpenProcessFn = HANDLE(WINAPI*)(DWORD access, BOOL inherit, DWORD processId);

// OpenProcess and the per-handle query, replaceable by tests (a process that may not be opened, a
// handle whose query never returns).
struct DriveUsersApi {
    OpenProcessFn openProcess;
    DescribeHandleFn describeHandle;
};
DriveUsersApi DefaultDriveUsersApi();
extern DriveUsersApi g_driveUsers;

// A query on the probe thread that makes no progress for this long is taken as blocked: the thread is
// left to finish on its own and that process counts as not inspected, unless found otherwise.
inline constexpr DWORD kHandleStallMs = 250;

// "\\?\E:\a" gives "E:\a", "\\?\UNC\server\share\a" gives "\\server\share\a"; other paths as given.
std::wstring WithoutLongPathPrefix(std::wstring_view path);

// True when `path` is `root` ("E:\", "\\?\Volume{...}\") or lies below it, letters compared without
// case. A root without its closing backslash is taken with one.
bool PathIsUnder(std::wstring_view path, std::wstring_view root);

// The order the dialog lists programs in: by name without case, then by process id.
bool ListsBefore(const DriveUser& a, const DriveUser& b);

} // namespace tavimo
