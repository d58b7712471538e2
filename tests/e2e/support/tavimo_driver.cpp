#include "tavimo_driver.h"

#include "wine_app_version.h"
#include "window_png.h"

#include <gtest/gtest.h>

#include <commctrl.h>
#include <shellapi.h>

#include <cstdio>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <utility>

namespace e2e {

namespace {

// The whole run as an older Windows when CTest asks for one (TAVIMO_E2E_WINDOWS=win7, win81): the
// same tests then prove the program on that version's paths.
class WindowsOfTheRun : public ::testing::Environment {
  public:
    void SetUp() override {
        wchar_t version[32] = {};
        const DWORD length = ::GetEnvironmentVariableW(L"TAVIMO_E2E_WINDOWS", version, 32);
        if (length > 0 && length < 32) {
            reported_.emplace(version);
        }
    }
    void TearDown() override { reported_.reset(); }

  private:
    std::optional<ReportedWindows> reported_;
};
[[maybe_unused]] const ::testing::Environment* const g_windowsOfTheRun =
    ::testing::AddGlobalTestEnvironment(new WindowsOfTheRun);

std::wstring ModuleFolder() {
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    return folder.substr(0, folder.find_last_of(L"\\/"));
}

void RemoveTree(const std::wstring& path) {
    // SHFileOperation wants a double-NUL-terminated list.
    std::wstring from = path;
    from.push_back(L'\0');
    SHFILEOPSTRUCTW op{};
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    op.fFlags = FOF_NO_UI;
    ::SHFileOperationW(&op);
}

struct FindData {
    DWORD processId;
    const wchar_t* className;
    const wchar_t* title;
    HWND found;
};

BOOL CALLBACK FindWindowOfProcess(HWND hwnd, LPARAM lParam) {
    auto* data = reinterpret_cast<FindData*>(lParam);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(hwnd, &pid);
    if (pid != data->processId || !::IsWindowVisible(hwnd)) {
        return TRUE;
    }
    wchar_t cls[256] = {};
    ::GetClassNameW(hwnd, cls, 256);
    if (wcscmp(cls, data->className) != 0) {
        return TRUE;
    }
    if (data->title && WindowText(hwnd) != data->title) {
        return TRUE;
    }
    data->found = hwnd;
    return FALSE;
}

// A buffer inside another process, for list-view messages that carry pointers.
class RemoteBuffer {
  public:
    RemoteBuffer(HWND window, size_t size) : size_(size) {
        DWORD pid = 0;
        ::GetWindowThreadProcessId(window, &pid);
        process_ = ::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
        if (process_) {
            address_ = ::VirtualAllocEx(process_, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
        }
    }
    ~RemoteBuffer() {
        if (address_) {
            ::VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
        }
        if (process_) {
            ::CloseHandle(process_);
        }
    }
    RemoteBuffer(const RemoteBuffer&) = delete;
    RemoteBuffer& operator=(const RemoteBuffer&) = delete;

    char* Address() const { return static_cast<char*>(address_); }
    // Leaves the memory to the other process for good: a message that timed out may still be answered
    // into it.
    void Abandon() { address_ = nullptr; }
    bool Write(size_t offset, const void* data, size_t size) const {
        return offset + size <= size_ &&
               ::WriteProcessMemory(process_, Address() + offset, data, size, nullptr);
    }
    bool Read(size_t offset, void* data, size_t size) const {
        return offset + size <= size_ &&
               ::ReadProcessMemory(process_, Address() + offset, data, size, nullptr);
    }
    // The message with the buffer as its lParam; see Send.
    LRESULT Send(HWND window, UINT message, WPARAM wParam = 0);

  private:
    HANDLE process_ = nullptr;
    void* address_ = nullptr;
    size_t size_;
};

// How long a window of another process gets to answer a message sent to it.
constexpr std::chrono::milliseconds kAnswerTime = 10s;

// The answer of a window of another process to a message; 0 from a window that is gone, as
// SendMessageW gives. A hung Tavimo would stall the test until CTest's timeout with no word of why: one
// that does not answer in time ends the test with an error that says so. `remote`, the buffer the message
// points into, is then left allocated in Tavimo, where a late answer may still write into it.
LRESULT Send(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0,
             RemoteBuffer* remote = nullptr) {
    DWORD_PTR answer = 0;
    if (::SendMessageTimeoutW(window, message, wParam, lParam, SMTO_NORMAL,
                              static_cast<UINT>(kAnswerTime.count()), &answer)) {
        return static_cast<LRESULT>(answer);
    }
    if (!::IsWindow(window)) {
        return 0;
    }
    if (remote) {
        remote->Abandon();
    }
    char text[160] = {};
    std::snprintf(text, sizeof text, "window %p did not answer message 0x%04x within %lld s: is Tavimo hung?",
                  static_cast<void*>(window), message, static_cast<long long>(kAnswerTime.count() / 1000));
    throw std::runtime_error(text);
}

LRESULT RemoteBuffer::Send(HWND window, UINT message, WPARAM wParam) {
    return e2e::Send(window, message, wParam, reinterpret_cast<LPARAM>(Address()), this);
}

bool RemoteGetItem(HWND list, int index, LVITEMW& item, std::wstring* text, int column = 0) {
    constexpr size_t kTextChars = 512;
    RemoteBuffer remote(list, sizeof(LVITEMW) + kTextChars * sizeof(wchar_t));
    if (!remote.Address()) {
        return false;
    }
    item.iItem = index;
    item.iSubItem = column;
    if (text) {
        item.mask |= LVIF_TEXT;
        item.pszText = reinterpret_cast<wchar_t*>(remote.Address() + sizeof(LVITEMW));
        item.cchTextMax = kTextChars;
    }
    remote.Write(0, &item, sizeof(item));
    if (!remote.Send(list, LVM_GETITEMW)) {
        return false;
    }
    remote.Read(0, &item, sizeof(item));
    if (text) {
        wchar_t buffer[kTextChars] = {};
        remote.Read(sizeof(LVITEMW), buffer, sizeof(buffer) - sizeof(wchar_t));
        *text = buffer;
    }
    return true;
}

} // namespace

std::wstring BinDir() {
    return ModuleFolder();
}

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

void ClickButton(HWND window, int id) {
    ::PostMessageW(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(window, id)));
}

std::string ReadFileBytes(const std::wstring& path) {
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::wstring ReadFileUtf8(const std::wstring& path) {
    const std::string bytes = ReadFileBytes(path);
    std::wstring text(bytes.size(), L'\0');
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(),
                                        static_cast<int>(text.size()));
    text.resize(static_cast<size_t>(n > 0 ? n : 0));
    return text;
}

void WriteFileBytes(const std::wstring& path, const std::string& bytes) {
    std::ofstream out(std::filesystem::path(path), std::ios::binary | std::ios::trunc);
    out << bytes;
}

bool FileExists(const std::wstring& path) {
    return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

namespace {

// Wine's configuration manager reports every removal as done. Its stand-in (tests/fixtures/fake_cfgmgr)
// goes into this prefix's system folder once, and Wine loads it for Tavimo.exe only; it logs each
// request and vetoes the devices a test lists.
void InstallFakeConfigManager() {
    static const bool installed = [] {
        wchar_t system[MAX_PATH] = {};
        ::GetSystemDirectoryW(system, MAX_PATH);
        if (!::CopyFileW((BinDir() + L"\\fake_cfgmgr\\cfgmgr32.dll").c_str(),
                         (std::wstring(system) + L"\\cfgmgr32.dll").c_str(), FALSE)) {
            return false;
        }
        HKEY key = nullptr;
        if (::RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Wine\\AppDefaults\\Tavimo.exe\\DllOverrides", 0,
                              nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS) {
            return false;
        }
        const wchar_t native[] = L"native";
        const bool set = ::RegSetValueExW(key, L"cfgmgr32", 0, REG_SZ, reinterpret_cast<const BYTE*>(native),
                                          sizeof native) == ERROR_SUCCESS;
        ::RegCloseKey(key);
        return set;
    }();
    EXPECT_TRUE(installed) << "the configuration manager's stand-in could not be installed";
}

} // namespace

TavimoFolder::TavimoFolder(Library library) {
    InstallFakeConfigManager();
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    static int counter = 0;
    for (;;) {
        path_ = std::wstring(temp) + L"tavimo-e2e-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                std::to_wstring(++counter);
        if (::CreateDirectoryW(path_.c_str(), nullptr)) {
            break;
        }
    }
    ::CopyFileW((BinDir() + L"\\Tavimo.exe").c_str(), Exe().c_str(), FALSE);
    if (library == Library::Scripted) {
        ::CopyFileW((BinDir() + L"\\scripted\\nUsbDevice.dll").c_str(), File(L"nUsbDevice.dll").c_str(),
                    FALSE);
    }
}

TavimoFolder::~TavimoFolder() {
    RemoveTree(path_);
}

void TavimoFolder::WriteDevices(const std::string& lines) const {
    WriteFileBytes(File(L"nUsbDevice.txt"), lines);
}

void TavimoFolder::VetoRemoval(std::initializer_list<unsigned> devices) const {
    std::string lines;
    for (const unsigned device : devices) {
        lines += std::to_string(device) + "\n";
    }
    WriteFileBytes(File(L"cfgmgr32.txt"), lines);
}

std::vector<std::string> ReadLines(const std::wstring& path) {
    std::vector<std::string> lines;
    std::istringstream log(ReadFileBytes(path));
    for (std::string line; std::getline(log, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (!line.empty()) {
            lines.push_back(line);
        }
    }
    return lines;
}

std::vector<std::string> TavimoFolder::RemovalRequests() const {
    return ReadLines(File(L"cfgmgr32.log"));
}

std::vector<std::string> TavimoFolder::LibraryCalls() const {
    return ReadLines(File(L"nUsbDevice.log"));
}

Process::~Process() {
    if (handle_) {
        // A test that stopped half-way must not leave a Tavimo holding the single-instance lock for the
        // tests after it.
        Kill();
        ::CloseHandle(handle_);
    }
}

Process::Process(Process&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), id_(std::exchange(other.id_, 0)) {}

Process& Process::operator=(Process&& other) noexcept {
    if (this != &other) {
        if (handle_) {
            Kill();
            ::CloseHandle(handle_);
        }
        handle_ = std::exchange(other.handle_, nullptr);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

std::optional<DWORD> Process::Wait(std::chrono::milliseconds timeout) const {
    if (::WaitForSingleObject(handle_, static_cast<DWORD>(timeout.count())) != WAIT_OBJECT_0) {
        return std::nullopt;
    }
    DWORD code = 0;
    ::GetExitCodeProcess(handle_, &code);
    return code;
}

void Process::Kill() const {
    if (handle_ && ::WaitForSingleObject(handle_, 0) == WAIT_TIMEOUT) {
        ::TerminateProcess(handle_, 99);
        ::WaitForSingleObject(handle_, 5000);
    }
}

std::wstring EnvironmentWith(std::wstring_view name, std::wstring_view value) {
    const std::wstring prefix = std::wstring(name) + L"=";
    std::wstring environment;
    if (wchar_t* block = ::GetEnvironmentStringsW()) {
        for (const wchar_t* entry = block; *entry; entry += std::wcslen(entry) + 1) {
            if (::_wcsnicmp(entry, prefix.c_str(), prefix.size()) != 0) {
                environment.append(entry).push_back(L'\0');
            }
        }
        ::FreeEnvironmentStringsW(block);
    }
    environment.append(prefix).append(value).push_back(L'\0');
    environment.push_back(L'\0');
    return environment;
}

Process Launch(const std::wstring& exe, const std::wstring& arguments, const std::wstring& environment) {
    std::wstring commandLine = L"\"" + exe + L"\"";
    if (!arguments.empty()) {
        commandLine += L" " + arguments;
    }
    // Started in its own folder.
    const std::wstring folder = exe.substr(0, exe.find_last_of(L"\\/"));
    std::wstring block = environment;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    if (!::CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                          block.empty() ? 0 : CREATE_UNICODE_ENVIRONMENT,
                          block.empty() ? nullptr : block.data(), folder.c_str(), &startup, &info)) {
        return {};
    }
    ::CloseHandle(info.hThread);
    return Process(info.hProcess, info.dwProcessId);
}

Running StartWindow(const TavimoFolder& folder, const std::wstring& arguments,
                    const std::wstring& environment) {
    Running run{Launch(folder.Exe(), arguments, environment)};
    run.window = WaitForMainWindow(run.process);
    return run;
}

std::vector<std::string> TrayCommands(const std::vector<std::string>& mciTrace) {
    // trace:mci:mciSendStringW (L"set CDD door open", 0000000000000000, 0, 0000000000000000)
    static const std::regex sent(R"re(trace:mci:mciSendStringW \(L"(.*)", 0+, 0, 0+\)$)re");
    static const std::regex doorClosed("set (.*) door closed");
    std::vector<std::string> commands;
    for (const std::string& line : mciTrace) {
        std::smatch match;
        if (!std::regex_search(line, match, sent)) {
            continue;
        }
        const std::string command = match[1];
        std::smatch door;
        if (std::regex_match(command, door, doorClosed) && !commands.empty() &&
            commands.back() == "set " + door[1].str() + " door open") {
            continue;
        }
        commands.push_back(command);
    }
    return commands;
}

SystemProgramStandIn::SystemProgramStandIn(const std::wstring& name) : name_(name) {
    wchar_t system[MAX_PATH] = {};
    ::GetSystemDirectoryW(system, MAX_PATH);
    path_ = std::wstring(system) + L"\\" + name;
    // Wine's own file stays beside it, to be put back at the end.
    if (!::CopyFileW(path_.c_str(), (path_ + L".original").c_str(), FALSE) ||
        !::CopyFileW((BinDir() + L"\\stand_in_program.exe").c_str(), path_.c_str(), FALSE)) {
        return;
    }
    const wchar_t native[] = L"native";
    installed_ = ::RegSetKeyValueW(HKEY_CURRENT_USER, L"Software\\Wine\\DllOverrides", name.c_str(), REG_SZ,
                                   native, sizeof native) == ERROR_SUCCESS;
}

SystemProgramStandIn::~SystemProgramStandIn() {
    ::RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Software\\Wine\\DllOverrides", name_.c_str());
    const std::wstring original = path_ + L".original";
    if (::CopyFileW(original.c_str(), path_.c_str(), FALSE)) {
        ::DeleteFileW(original.c_str());
    }
}

HWND WaitForWindow(DWORD processId, const wchar_t* className, const wchar_t* title,
                   std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        FindData data{processId, className, title, nullptr};
        ::EnumWindows(&FindWindowOfProcess, reinterpret_cast<LPARAM>(&data));
        if (data.found || std::chrono::steady_clock::now() >= deadline) {
            return data.found;
        }
        std::this_thread::sleep_for(50ms);
    }
}

HWND WaitForMainWindow(const Process& process, std::chrono::milliseconds timeout) {
    return WaitForWindow(process.Id(), L"TavimoFrmDevice", nullptr, timeout);
}

HWND WaitForMessageBox(const Process& process, const wchar_t* title, std::chrono::milliseconds timeout) {
    return WaitForWindow(process.Id(), L"#32770", title, timeout);
}

std::wstring WindowText(HWND window) {
    // Sends nothing to a window of another process: the text the system keeps for it is read.
    wchar_t text[2048] = {};
    ::GetWindowTextW(window, text, 2048);
    return text;
}

HWND FocusOf(HWND window) {
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    ::GetGUIThreadInfo(::GetWindowThreadProcessId(window, nullptr), &info);
    return info.hwndFocus;
}

void TypeKeys(std::initializer_list<WORD> keys, WORD modifier) {
    const auto event = [](WORD key, DWORD flags) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key;
        input.ki.dwFlags = flags;
        return input;
    };
    for (const WORD key : keys) {
        std::vector<INPUT> inputs;
        if (modifier) {
            inputs.push_back(event(modifier, 0));
        }
        inputs.push_back(event(key, 0));
        inputs.push_back(event(key, KEYEVENTF_KEYUP));
        if (modifier) {
            inputs.push_back(event(modifier, KEYEVENTF_KEYUP));
        }
        ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
        // One key at a time, as a person types: the window's loop sees each press before the next.
        std::this_thread::sleep_for(150ms);
    }
}

bool BringToFront(HWND window) {
    ::SetForegroundWindow(window);
    return WaitFor([&] { return ::GetForegroundWindow() == window; });
}

Bystander::Bystander() {
    // Shown without taking the activation: it must only take it when the test says so.
    window_ = ::CreateWindowExW(0, L"STATIC", L"bystander", WS_OVERLAPPEDWINDOW, 600, 400, 120, 80, nullptr,
                                nullptr, nullptr, nullptr);
    ::ShowWindow(window_, SW_SHOWNOACTIVATE);
}

Bystander::~Bystander() {
    ::DestroyWindow(window_);
}

void Bystander::Activate() const {
    ::SetForegroundWindow(window_);
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::DispatchMessageW(&msg);
    }
}

int SelectedRow(HWND list) {
    return static_cast<int>(Send(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

bool ChooseMenuItem(HWND window, WORD menu, const std::vector<WORD>& keys) {
    if (!BringToFront(window)) {
        return false;
    }
    DWORD processId = 0;
    ::GetWindowThreadProcessId(window, &processId);
    TypeKeys({menu}, VK_MENU);
    // An open popup menu is a window of the program's own, of the system's menu class.
    if (!WaitForWindow(processId, L"#32768", nullptr, 5s)) {
        return false;
    }
    for (const WORD key : keys) {
        TypeKeys({key});
    }
    return true;
}

std::optional<RECT> ListRowRect(HWND list, int row) {
    RemoteBuffer remote(list, sizeof(RECT));
    RECT bounds{LVIR_BOUNDS, 0, 0, 0};
    if (!remote.Address() || !remote.Write(0, &bounds, sizeof bounds) ||
        !remote.Send(list, LVM_GETITEMRECT, static_cast<WPARAM>(row)) ||
        !remote.Read(0, &bounds, sizeof bounds)) {
        return std::nullopt;
    }
    ::MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&bounds), 2);
    return bounds;
}

bool MovePointer(POINT screen) {
    // Wine moves the pointer asynchronously, and the display's echo of an earlier move can put it back
    // where it was a moment later: it counts as there once it has stayed there for a while.
    constexpr int kSteadyPolls = 10;
    int steady = 0;
    return WaitFor([&] {
        POINT now{};
        ::GetCursorPos(&now);
        if (now.x != screen.x || now.y != screen.y) {
            ::SetCursorPos(screen.x, screen.y);
            steady = 0;
            return false;
        }
        return ++steady >= kSteadyPolls;
    });
}

void Click(HWND control, POINT screen, MouseButton button) {
    MovePointer(screen);
    POINT at = screen;
    ::ScreenToClient(control, &at);
    const LPARAM where = MAKELPARAM(at.x, at.y);
    const bool left = button == MouseButton::Left;
    ::PostMessageW(control, left ? WM_LBUTTONDOWN : WM_RBUTTONDOWN, left ? MK_LBUTTON : MK_RBUTTON, where);
    ::PostMessageW(control, left ? WM_LBUTTONUP : WM_RBUTTONUP, 0, where);
}

void ClickRow(HWND list, int row, int nudge, MouseButton button) {
    const std::optional<RECT> rect = ListRowRect(list, row);
    ASSERT_TRUE(rect.has_value()) << "no row " << row;
    Click(list, POINT{rect->left + 20 + nudge, (rect->top + rect->bottom) / 2}, button);
}

HWND OpenDriveMenu(const Running& run, HWND list, int row, int nudge) {
    ClickRow(list, row, nudge, MouseButton::Right);
    return WaitForWindow(run.process.Id(), L"#32768", nullptr, 10s);
}

bool WaitForIdle(HWND window, std::chrono::milliseconds timeout) {
    DWORD_PTR ignored = 0;
    return ::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, static_cast<UINT>(timeout.count()),
                                 &ignored) != 0;
}

bool StillOpen(const Process& process, HWND window) {
    ::PostMessageW(window, WM_COMMAND, tavimo::MenuCommand(tavimo::MenuId::Help, 2), 0);
    const HWND box = WaitForMessageBox(process, L"Tavimo", 10s);
    if (!box) {
        return false;
    }
    ClickBoxButton(box, IDOK);
    return WaitFor([&] { return !::IsWindow(box); });
}

bool KeeperAlive() {
    const HWND keeper = ::FindWindowW(L"TavimoTestKeeper", nullptr);
    DWORD id = 0;
    if (!keeper || !::GetWindowThreadProcessId(keeper, &id)) {
        return false;
    }
    HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, id);
    const bool alive = process && ::WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    if (process) {
        ::CloseHandle(process);
    }
    return alive;
}

std::wstring MessageBoxText(HWND box) {
    return WindowText(::GetDlgItem(box, 0xFFFF));
}

void ClickBoxButton(HWND box, int id) {
    if (HWND button = ::GetDlgItem(box, id)) {
        Send(button, BM_CLICK);
    }
}

std::vector<std::wstring> ListRows(HWND list) {
    std::vector<std::wstring> rows;
    const int count = static_cast<int>(Send(list, LVM_GETITEMCOUNT));
    for (int i = 0; i < count; ++i) {
        LVITEMW item{};
        std::wstring text;
        RemoteGetItem(list, i, item, &text);
        rows.push_back(text);
    }
    return rows;
}

std::vector<LPARAM> ListTags(HWND list) {
    std::vector<LPARAM> tags;
    const int count = static_cast<int>(Send(list, LVM_GETITEMCOUNT));
    for (int i = 0; i < count; ++i) {
        LVITEMW item{};
        item.mask = LVIF_PARAM;
        RemoteGetItem(list, i, item, nullptr);
        tags.push_back(item.lParam);
    }
    return tags;
}

std::optional<DWORD> CloseAndWait(const Process& process, HWND window, std::chrono::milliseconds timeout) {
    ::PostMessageW(window, WM_CLOSE, 0, 0);
    return process.Wait(timeout);
}

std::wstring SaveScreenshot(HWND window, const std::wstring& name) {
    // bin/ sits inside the build folder; the screenshots go beside it.
    const std::wstring bin = BinDir();
    const std::wstring folder = bin.substr(0, bin.find_last_of(L"\\/")) + L"\\screenshots";
    ::CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring path = folder + L"\\" + name + L".png";
    return testing_png::SaveWindowPng(window, path) ? path : std::wstring();
}

std::vector<std::vector<std::wstring>> ListCells(HWND list, int columns) {
    std::vector<std::vector<std::wstring>> rows;
    const int count = static_cast<int>(Send(list, LVM_GETITEMCOUNT));
    for (int i = 0; i < count; ++i) {
        std::vector<std::wstring> cells;
        for (int column = 0; column < columns; ++column) {
            LVITEMW item{};
            std::wstring text;
            RemoteGetItem(list, i, item, &text, column);
            cells.push_back(text);
        }
        rows.push_back(cells);
    }
    return rows;
}

bool SelectListRow(HWND list, int row) {
    RemoteBuffer remote(list, sizeof(LVITEMW));
    if (!remote.Address()) {
        return false;
    }
    LVITEMW item{};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    return remote.Write(0, &item, sizeof(item)) &&
           remote.Send(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row)) != 0;
}

} // namespace e2e
