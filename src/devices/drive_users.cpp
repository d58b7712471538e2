#include "devices/drive_users.h"

#include "devices/handle_table.h"
#include "platform/message_pump.h"
#include "platform/paths.h"
#include "platform/unique_handle.h"

#include <tlhelp32.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <span>

namespace tavimo {

namespace {

constexpr ULONG kSystemExtendedHandleInformation = 64;
constexpr LONG kStatusInfoLengthMismatch = static_cast<LONG>(0xC0000004);
// A busy system has a few hundred thousand handles at 40 bytes each; the list is not read beyond this.
constexpr size_t kFirstHandleBuffer = size_t{1} << 20;
constexpr size_t kLastHandleBuffer = size_t{256} << 20;
// How often the search looks at a probe's progress.
constexpr DWORD kProbePollMs = 20;

using NtQuerySystemInformationFn = LONG(NTAPI*)(ULONG infoClass, void* buffer, ULONG size, ULONG* needed);

std::wstring WithBackslash(std::wstring path) {
    if (!path.empty() && path.back() != L'\\') {
        path.push_back(L'\\');
    }
    return path;
}

HandleFacts RealDescribeHandle(HANDLE handle, const std::wstring& driveGuid) {
    HandleFacts facts;
    // Only disk files: the name query of a synchronous pipe can wait for ever.
    if (::GetFileType(handle) != FILE_TYPE_DISK) {
        return facts;
    }
    facts.disk = true;
    facts.guidPath = FinalPathOf(handle, FILE_NAME_NORMALIZED | VOLUME_NAME_GUID);
    if (!driveGuid.empty() && !facts.guidPath.empty() && !PathIsUnder(facts.guidPath, driveGuid)) {
        return facts; // another volume: its DOS name would cost a mount-manager query for nothing
    }
    facts.dosPath = FinalPathOf(handle, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    BY_HANDLE_FILE_INFORMATION info{};
    facts.folder = ::GetFileInformationByHandle(handle, &info) &&
                   (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    return facts;
}

// Where the drive's volume is, and whether a path or a handle is on it. Its volume name is its
// identity; the mount points (its letter, and any folder it is mounted in) find its DOS paths quickly.
class DriveMatch {
  public:
    explicit DriveMatch(std::wstring root) : root_(WithBackslash(std::move(root))) {
        wchar_t guid[64] = {};
        if (::GetVolumeNameForVolumeMountPointW(root_.c_str(), guid, 64)) {
            guid_ = guid;
            mountPoints_ = MountPointsOf(guid_);
        }
        if (std::none_of(mountPoints_.begin(), mountPoints_.end(),
                         [&](const std::wstring& m) { return SamePath(m, root_); })) {
            mountPoints_.push_back(root_);
        }
    }

    const std::wstring& Guid() const { return guid_; }

    // A DOS path: under one of the volume's mount points, and, where the system can tell, on no other
    // volume mounted below it.
    bool HoldsPath(const std::wstring& path) const {
        if (std::none_of(mountPoints_.begin(), mountPoints_.end(),
                         [&](const std::wstring& m) { return PathIsUnder(path, m); })) {
            return false;
        }
        if (guid_.empty()) {
            return true;
        }
        std::wstring mount(path.size() + 2, L'\0');
        wchar_t guid[64] = {};
        // Wine names only drive roots by volume: without an answer the mount point's verdict stands.
        if (!::GetVolumePathNameW(path.c_str(), mount.data(), static_cast<DWORD>(mount.size())) ||
            !::GetVolumeNameForVolumeMountPointW(mount.c_str(), guid, 64)) {
            return true;
        }
        return SamePath(guid, guid_);
    }

    bool HoldsHandle(const HandleFacts& facts) const {
        if (!facts.disk) {
            return false;
        }
        if (!guid_.empty() && !facts.guidPath.empty()) {
            return PathIsUnder(facts.guidPath, guid_);
        }
        return !facts.dosPath.empty() && HoldsPath(WithoutLongPathPrefix(facts.dosPath));
    }

  private:
    static std::vector<std::wstring> MountPointsOf(const std::wstring& guid) {
        std::vector<wchar_t> names(1024);
        DWORD needed = 0;
        if (!::GetVolumePathNamesForVolumeNameW(guid.c_str(), names.data(), static_cast<DWORD>(names.size()),
                                                &needed)) {
            if (::GetLastError() != ERROR_MORE_DATA || needed == 0) {
                return {};
            }
            names.assign(needed, L'\0');
            if (!::GetVolumePathNamesForVolumeNameW(guid.c_str(), names.data(),
                                                    static_cast<DWORD>(names.size()), &needed)) {
                return {};
            }
        }
        names.push_back(L'\0'); // the list ends with an empty name whatever the system wrote
        std::vector<std::wstring> points;
        for (const wchar_t* p = names.data(); *p; p += wcslen(p) + 1) {
            points.push_back(WithBackslash(p));
        }
        return points;
    }

    std::wstring root_;
    std::wstring guid_;
    std::vector<std::wstring> mountPoints_;
};

ULONGLONG StartTime(HANDLE process) {
    FILETIME created{}, exited{}, kernel{}, user{};
    if (!::GetProcessTimes(process, &created, &exited, &kernel, &user)) {
        return 0;
    }
    return ULARGE_INTEGER{{created.dwLowDateTime, created.dwHighDateTime}}.QuadPart;
}

struct ProcessEntry {
    DWORD id = 0;
    std::wstring name;
};

std::vector<ProcessEntry> ListProcesses() {
    std::vector<ProcessEntry> processes;
    unique_file snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) {
        return processes;
    }
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    const DWORD self = ::GetCurrentProcessId();
    for (BOOL more = ::Process32FirstW(snapshot.get(), &entry); more;
         more = ::Process32NextW(snapshot.get(), &entry)) {
        // The idle process is no program, and this one is never a holder to report.
        if (entry.th32ProcessID != 0 && entry.th32ProcessID != self) {
            processes.push_back({entry.th32ProcessID, entry.szExeFile});
        }
    }
    return processes;
}

// The system's handle list, or nothing when it can't be had (then no open file can be seen).
std::optional<std::vector<HandleEntry>> SnapshotHandles() {
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    // Through a plain function-pointer type: a direct cast from FARPROC trips -Wcast-function-type.
    const auto query = reinterpret_cast<NtQuerySystemInformationFn>(
        reinterpret_cast<void (*)()>(ntdll ? ::GetProcAddress(ntdll, "NtQuerySystemInformation") : nullptr));
    if (!query) {
        return std::nullopt;
    }
    for (size_t size = kFirstHandleBuffer; size <= kLastHandleBuffer;) {
        const auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(size);
        ULONG needed = 0;
        const LONG status =
            query(kSystemExtendedHandleInformation, buffer.get(), static_cast<ULONG>(size), &needed);
        if (status == kStatusInfoLengthMismatch) {
            // Handles come and go between two calls: ask for more than was said to be needed.
            size = std::max<size_t>(size * 2, size_t{needed} + needed / 4);
            continue;
        }
        if (status < 0) {
            return std::nullopt;
        }
        const size_t filled = needed > 0 && needed <= size ? needed : size;
        return DecodeHandleTable(std::span<const std::uint8_t>(buffer.get(), filled), sizeof(void*));
    }
    return std::nullopt;
}

// The type number the running system gives to file objects, read from a file handle of our own.
std::optional<std::uint16_t> FileTypeIndex(const std::vector<HandleEntry>& handles, HANDLE ownFile) {
    const std::uint64_t self = ::GetCurrentProcessId();
    const auto value = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(ownFile));
    for (const HandleEntry& entry : handles) {
        if (entry.processId == self && entry.handle == value) {
            return entry.typeIndex;
        }
    }
    return std::nullopt;
}

// One process's file handles, looked at on a thread of their own. The search watches `done`; when it
// stops moving, the search leaves, and this block lives on with the thread until its last query returns.
struct ProbeBatch {
    unique_handle process;
    std::vector<std::uint64_t> handles;
    std::wstring driveGuid;
    DescribeHandleFn describe = nullptr;
    std::vector<HandleFacts> facts; // facts[i] is final once done > i
    std::atomic<size_t> next{0};    // the next handle to claim
    std::atomic<size_t> done{0};    // handles looked at, in order
    // Our copy of the handle being looked at. Whoever takes it out closes it: the probe when its query
    // returns, or the search when it leaves a probe stuck in one, so that this program never keeps a
    // drive busy through a query that may not end.
    std::atomic<HANDLE> copy{nullptr};
};

DWORD WINAPI CloseThread(void* handle) {
    ::CloseHandle(handle);
    return 0;
}

// Closes a copy a stuck query still uses, on a thread of its own: the last close of a file a query is
// stuck on may itself wait for that query, and the search must not.
void CloseStuckCopy(ProbeBatch& batch) {
    if (const HANDLE stuck = batch.copy.exchange(nullptr)) {
        if (const HANDLE closer = ::CreateThread(nullptr, 0, &CloseThread, stuck, 0, nullptr)) {
            ::CloseHandle(closer);
        } else {
            ::CloseHandle(stuck); // no thread to spare: closed here rather than held for the process's life
        }
    }
}

DWORD WINAPI ProbeThread(void* parameter) {
    const std::unique_ptr<std::shared_ptr<ProbeBatch>> owner(
        static_cast<std::shared_ptr<ProbeBatch>*>(parameter));
    ProbeBatch& batch = **owner;
    const HANDLE self = ::GetCurrentProcess();
    for (;;) {
        const size_t i = batch.next.fetch_add(1);
        if (i >= batch.handles.size()) {
            break;
        }
        HANDLE copy = nullptr;
        const auto source = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(batch.handles[i]));
        if (::DuplicateHandle(batch.process.get(), source, self, &copy, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
            batch.copy.store(copy);
            try {
                batch.facts[i] = batch.describe(copy, batch.driveGuid);
            } catch (...) {
                // Left undescribed: a handle that can't be named is no holder to report.
            }
            // Closed at once, so that this program never keeps the drive busy itself; unless the search,
            // tired of waiting, has taken it to close already.
            if (const HANDLE mine = batch.copy.exchange(nullptr)) {
                ::CloseHandle(mine);
            }
        }
        batch.done.store(i + 1, std::memory_order_release);
    }
    return 0;
}

struct ProbeOutcome {
    std::vector<HandleFacts> facts; // those looked at
    bool complete = false;
};

// Looks at the handles on a probe thread, watched: a query that makes no progress for kHandleStallMs,
// or the deadline, ends the watch, and what was looked at by then is kept.
ProbeOutcome ProbeHandles(unique_handle process, std::vector<std::uint64_t> handles,
                          const std::wstring& driveGuid, DescribeHandleFn describe, ULONGLONG deadline,
                          const std::atomic<bool>& cancel) {
    auto batch = std::make_shared<ProbeBatch>();
    batch->process = std::move(process);
    batch->handles = std::move(handles);
    batch->driveGuid = driveGuid;
    batch->describe = describe;
    batch->facts.resize(batch->handles.size());
    const size_t count = batch->handles.size();
    if (count == 0) {
        return {{}, true};
    }

    auto* parameter = new std::shared_ptr<ProbeBatch>(batch);
    unique_handle thread(::CreateThread(nullptr, 0, &ProbeThread, parameter, 0, nullptr));
    if (!thread) {
        delete parameter;
        return {};
    }
    size_t seen = 0;
    ULONGLONG lastMove = ::GetTickCount64();
    bool complete = false;
    for (;;) {
        if (::WaitForSingleObject(thread.get(), kProbePollMs) == WAIT_OBJECT_0) {
            complete = true;
            break;
        }
        const ULONGLONG now = ::GetTickCount64();
        const size_t done = batch->done.load(std::memory_order_acquire);
        if (done != seen) {
            seen = done;
            lastMove = now;
        }
        if (cancel.load() || now >= deadline || now - lastMove >= kHandleStallMs) {
            batch->next.store(count); // nothing more is claimed; the query under way may finish late
            CloseStuckCopy(*batch);
            break;
        }
    }
    const size_t done = complete ? count : batch->done.load(std::memory_order_acquire);
    ProbeOutcome outcome;
    outcome.facts.assign(batch->facts.begin(), batch->facts.begin() + static_cast<std::ptrdiff_t>(done));
    outcome.complete = complete;
    return outcome;
}

// Shared by the waiting thread and the search worker; whichever lets go last frees it.
struct SearchState {
    DriveMatch match;
    DriveUsersApi api{};
    std::vector<ProcessEntry> processes;
    ULONGLONG deadline = 0;
    std::atomic<bool> cancel{false};

    SRWLOCK lock = SRWLOCK_INIT;
    std::vector<DriveUser> users;
    int uninspected = 0;
    size_t unsettled = 0; // processes not yet looked at: they count as not inspected if time runs out

    explicit SearchState(const std::wstring& root) : match(root) {}
};

struct ProcessVerdict {
    std::optional<DriveUser> user;
    bool inspected = false;
};

// The first module of the process that lives on the drive; false with `inspected` false when the list
// can't be read (a 64-bit process seen from a 32-bit build, among others). One snapshot reads the
// whole list at once, where asking for each module's name would walk the list again every time.
bool ModuleOnDrive(DWORD processId, const DriveMatch& match, DriveUser& user, bool& inspected) {
    unique_file snapshot;
    // The list can change while it is read; the system then asks for another try.
    for (int attempt = 0; attempt < 3 && !snapshot; ++attempt) {
        snapshot.reset(::CreateToolhelp32Snapshot(TH32CS_SNAPMODULE | TH32CS_SNAPMODULE32, processId));
        if (!snapshot && ::GetLastError() != ERROR_BAD_LENGTH) {
            break;
        }
    }
    inspected = static_cast<bool>(snapshot);
    MODULEENTRY32W module{};
    module.dwSize = sizeof(module);
    for (BOOL more = snapshot && ::Module32FirstW(snapshot.get(), &module); more;
         more = ::Module32NextW(snapshot.get(), &module)) {
        if (match.HoldsPath(module.szExePath)) {
            user.path = module.szExePath;
            user.kind = DriveUseKind::Module;
            return true;
        }
    }
    return false;
}

// One process, the most telling use first: its program file, a module, then its open files (a file
// before a folder, which may be no more than its current directory). A process that may not be opened
// for reading is not looked at in any other way.
ProcessVerdict InspectProcess(const ProcessEntry& entry, const std::vector<HandleEntry>* handles,
                              std::optional<std::uint16_t> fileType, SearchState& state) {
    ProcessVerdict verdict;
    DriveUser user{entry.name, entry.id, {}, DriveUseKind::ProgramFile};
    unique_handle process(state.api.openProcess(
        PROCESS_QUERY_INFORMATION | PROCESS_VM_READ | PROCESS_DUP_HANDLE, FALSE, entry.id));
    const bool full = static_cast<bool>(process);
    if (!full) {
        // A program of higher rank still tells where it runs from.
        process.reset(state.api.openProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.id));
    }
    if (!process) {
        return verdict;
    }
    user.started = StartTime(process.get());
    std::wstring image(MAX_PATH, L'\0');
    DWORD length = static_cast<DWORD>(image.size());
    if (::QueryFullProcessImageNameW(process.get(), 0, image.data(), &length)) {
        image.resize(length);
        if (state.match.HoldsPath(image)) {
            user.path = image;
            verdict.user = user;
            return verdict;
        }
    }
    bool modulesInspected = false;
    if (!full) {
        // Its modules and open files are not looked at: the system said no to this program.
        return verdict;
    }
    if (ModuleOnDrive(entry.id, state.match, user, modulesInspected)) {
        verdict.user = user;
        return verdict;
    }
    if (!handles) {
        return verdict;
    }

    std::vector<std::uint64_t> candidates;
    const HandleEntry key{entry.id, 0, 0, 0};
    const auto byProcess = [](const HandleEntry& a, const HandleEntry& b) {
        return a.processId < b.processId;
    };
    const auto [first, last] = std::equal_range(handles->begin(), handles->end(), key, byProcess);
    for (auto it = first; it != last; ++it) {
        if (!fileType || it->typeIndex == *fileType) {
            candidates.push_back(it->handle);
        }
    }
    const ProbeOutcome probe = ProbeHandles(std::move(process), std::move(candidates), state.match.Guid(),
                                            state.api.describeHandle, state.deadline, state.cancel);
    const HandleFacts* folder = nullptr;
    for (const HandleFacts& facts : probe.facts) {
        if (!state.match.HoldsHandle(facts)) {
            continue;
        }
        if (!facts.folder) {
            user.path = WithoutLongPathPrefix(facts.dosPath.empty() ? facts.guidPath : facts.dosPath);
            user.kind = DriveUseKind::OpenFile;
            verdict.user = user;
            return verdict;
        }
        if (!folder) {
            folder = &facts;
        }
    }
    if (folder) {
        user.path = WithoutLongPathPrefix(folder->dosPath.empty() ? folder->guidPath : folder->dosPath);
        user.kind = DriveUseKind::OpenFolder;
        verdict.user = user;
        return verdict;
    }
    verdict.inspected = modulesInspected && probe.complete;
    return verdict;
}

void Search(SearchState& state) {
    // A file handle of our own shows which type number means "file" on this system.
    const unique_file ownFile(::CreateFileW(ExePath().c_str(), FILE_READ_ATTRIBUTES,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                            OPEN_EXISTING, 0, nullptr));
    std::optional<std::vector<HandleEntry>> handles = SnapshotHandles();
    std::optional<std::uint16_t> fileType;
    if (handles) {
        // Without it every handle is a candidate, and GetFileType sorts them out.
        fileType = ownFile ? FileTypeIndex(*handles, ownFile.get()) : std::nullopt;
        std::stable_sort(handles->begin(), handles->end(), [](const HandleEntry& a, const HandleEntry& b) {
            return a.processId < b.processId;
        });
    }
    for (const ProcessEntry& entry : state.processes) {
        if (state.cancel.load() || ::GetTickCount64() >= state.deadline) {
            return;
        }
        const ProcessVerdict verdict = InspectProcess(entry, handles ? &*handles : nullptr, fileType, state);
        ::AcquireSRWLockExclusive(&state.lock);
        if (verdict.user) {
            state.users.push_back(*verdict.user);
        } else if (!verdict.inspected) {
            ++state.uninspected;
        }
        --state.unsettled;
        ::ReleaseSRWLockExclusive(&state.lock);
    }
}

DWORD WINAPI SearchThread(void* parameter) {
    const std::unique_ptr<std::shared_ptr<SearchState>> owner(
        static_cast<std::shared_ptr<SearchState>*>(parameter));
    try {
        Search(**owner);
    } catch (...) {
        // What was found so far stands; the rest counts as not inspected.
    }
    return 0;
}

} // namespace

DriveUsersApi DefaultDriveUsersApi() {
    return {&::OpenProcess, &RealDescribeHandle};
}

DriveUsersApi g_driveUsers = DefaultDriveUsersApi();

std::wstring WithoutLongPathPrefix(std::wstring_view path) {
    constexpr std::wstring_view kLong = L"\\\\?\\";
    constexpr std::wstring_view kUnc = L"UNC\\";
    if (path.substr(0, kLong.size()) != kLong) {
        return std::wstring(path);
    }
    path.remove_prefix(kLong.size());
    if (path.size() >= kUnc.size() && SamePath(path.substr(0, kUnc.size()), kUnc)) {
        return L"\\\\" + std::wstring(path.substr(kUnc.size()));
    }
    return std::wstring(path);
}

bool PathIsUnder(std::wstring_view path, std::wstring_view root) {
    if (root.empty()) {
        return false;
    }
    if (root.back() == L'\\') {
        root.remove_suffix(1);
    }
    if (path.size() < root.size() || !SamePath(path.substr(0, root.size()), root)) {
        return false;
    }
    return path.size() == root.size() || path[root.size()] == L'\\';
}

bool ListsBefore(const DriveUser& a, const DriveUser& b) {
    const int order = ::CompareStringOrdinal(a.program.data(), static_cast<int>(a.program.size()),
                                             b.program.data(), static_cast<int>(b.program.size()), TRUE);
    return order != CSTR_EQUAL ? order == CSTR_LESS_THAN : a.processId < b.processId;
}

unique_handle OpenSameProcess(const DriveUser& user) {
    unique_handle process(
        ::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, user.processId));
    if (!process || user.started == 0 || StartTime(process.get()) != user.started ||
        ::WaitForSingleObject(process.get(), 0) != WAIT_TIMEOUT) {
        return {};
    }
    return process;
}

DriveUsers FindDriveUsers(const std::wstring& driveRoot, DWORD deadlineMs,
                          const std::function<bool()>& stop) {
    const ULONGLONG start = ::GetTickCount64();
    auto state = std::make_shared<SearchState>(driveRoot);
    state->api = g_driveUsers; // a worker left running keeps the functions it started with
    state->processes = ListProcesses();
    state->unsettled = state->processes.size();
    state->deadline = start + deadlineMs;

    auto* parameter = new std::shared_ptr<SearchState>(state);
    const unique_handle worker(::CreateThread(nullptr, 0, &SearchThread, parameter, 0, nullptr));
    if (worker) {
        const DWORD spent = static_cast<DWORD>(::GetTickCount64() - start);
        WaitMilliseconds(deadlineMs > spent ? deadlineMs - spent : 0, [&] {
            return ::WaitForSingleObject(worker.get(), 0) == WAIT_OBJECT_0 || (stop && stop());
        });
    } else {
        SearchThread(parameter); // no thread to be had: search here, the window waiting
    }
    state->cancel.store(true);

    DriveUsers result;
    ::AcquireSRWLockExclusive(&state->lock);
    result.users = state->users;
    result.uninspected = state->uninspected + static_cast<int>(state->unsettled);
    result.complete = state->unsettled == 0;
    ::ReleaseSRWLockExclusive(&state->lock);
    std::sort(result.users.begin(), result.users.end(), &ListsBefore);
    return result;
}

} // namespace tavimo
