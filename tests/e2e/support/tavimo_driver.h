#pragma once
// Drives real Tavimo.exe processes from a test: a private copy of the program in a temporary folder,
// its windows and message boxes found, read and answered from outside, as a user would.

#include <windows.h>

#include "app/control_ids.h"
#include "app/menu_bar.h"

#include <chrono>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace e2e {

using namespace std::chrono_literals;

// The main window's control ids: the lists and the button row (cmdMenu 0 .. 5).
inline constexpr int kDeviceListId = tavimo::kListView1Base + tavimo::kDeviceList;
inline constexpr int kCdListId = tavimo::kListView1Base + tavimo::kCdList;
inline constexpr int kRefreshButtonId = tavimo::kCmdMenuBase + 0;
inline constexpr int kRemoveAllButtonId = tavimo::kCmdMenuBase + 1;
inline constexpr int kMasterButtonId = tavimo::kCmdMenuBase + 2;
inline constexpr int kWaveButtonId = tavimo::kCmdMenuBase + 3;

// Polls until the condition holds; false when the timeout came first.
bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 5s);

// A click on one of the window's buttons, as the button reports it to its parent.
void ClickButton(HWND window, int id);

// Folder holding the test executable, Tavimo.exe and the fixtures (build/<preset>/bin).
std::wstring BinDir();

std::wstring ReadFileUtf8(const std::wstring& path);
std::string ReadFileBytes(const std::wstring& path);
void WriteFileBytes(const std::wstring& path, const std::string& bytes);
bool FileExists(const std::wstring& path);
// The file's lines that are not empty, without their line ends.
std::vector<std::string> ReadLines(const std::wstring& path);

// A fresh folder under %TEMP% holding a copy of Tavimo.exe, removed with everything in it at the end.
class TavimoFolder {
  public:
    enum class Library { Scripted, None };
    explicit TavimoFolder(Library library = Library::Scripted);
    ~TavimoFolder();
    TavimoFolder(const TavimoFolder&) = delete;
    TavimoFolder& operator=(const TavimoFolder&) = delete;

    const std::wstring& Path() const { return path_; }
    std::wstring File(const std::wstring& name) const { return path_ + L"\\" + name; }
    std::wstring Exe() const { return File(L"Tavimo.exe"); }

    // Devices for the scripted library, one line each: removable, letter, description, friendly
    // name, device handle, icon index (tab-separated, UTF-8).
    void WriteDevices(const std::string& lines) const;

    // The removal calls that reached the system, as the configuration manager's stand-in logged them
    // ("RequestDeviceEject 1001 removed", "... vetoed"), and the devices whose removal it vetoes.
    std::vector<std::string> RemovalRequests() const;
    void VetoRemoval(std::initializer_list<unsigned> devices) const;

    // The calls the scripted device library logged, one a line ("GetDeviceData 3", "ReleaseDeviceData").
    std::vector<std::string> LibraryCalls() const;

  private:
    std::wstring path_;
};

class Process {
  public:
    Process() = default;
    Process(HANDLE process, DWORD id) : handle_(process), id_(id) {}
    ~Process();
    Process(Process&& other) noexcept;
    Process& operator=(Process&& other) noexcept;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    DWORD Id() const { return id_; }
    HANDLE Handle() const { return handle_; }
    // The exit code, or nothing when the process is still running after the timeout.
    std::optional<DWORD> Wait(std::chrono::milliseconds timeout = 20s) const;
    void Kill() const;

  private:
    HANDLE handle_ = nullptr;
    DWORD id_ = 0;
};

// This process's environment block with one variable set (or replaced), for Launch.
std::wstring EnvironmentWith(std::wstring_view name, std::wstring_view value);

// Starts the program in its own folder. `environment`: a whole environment block (EnvironmentWith,
// WineDebugEnvironment); empty for this process's own.
Process Launch(const std::wstring& exe, const std::wstring& arguments, const std::wstring& environment = {});

// A Tavimo.exe started in the folder, and its main window once that is up (null when none came).
struct Running {
    Process process;
    HWND window = nullptr;
};
Running StartWindow(const TavimoFolder& folder, const std::wstring& arguments = L"",
                    const std::wstring& environment = {});

// The tray commands the program sent to MCI (no return buffer, no callback), in order, from the lines
// Wine's "+mci" channel wrote for it (WineDebugLog); the opens Wine makes on its own are left out, and so is
// a "set <device> door closed" right after "set <device> door open": that one follows only when the door
// answered within 200 ms, which the machine's load decides.
std::vector<std::string> TrayCommands(const std::vector<std::string>& mciTrace);
// Where the "+mci" lines of the commands the program sent begin, for WineDebugLog::Find.
inline constexpr char kMciSent[] = "trace:mci:mciSendStringW (";

// One of the system folder's programs (L"notepad.exe", ...) replaced by tests/fixtures/stand_in_program
// for the scope, with Wine told to run the file rather than its own built-in program. The stand-in
// writes down how it was started in <name without .exe>.log in its current folder, which a program
// it was started by without a folder of its own hands down: Tavimo.exe's, for Launch and StartWindow.
class SystemProgramStandIn {
  public:
    explicit SystemProgramStandIn(const std::wstring& name);
    ~SystemProgramStandIn();
    SystemProgramStandIn(const SystemProgramStandIn&) = delete;
    SystemProgramStandIn& operator=(const SystemProgramStandIn&) = delete;

    bool Installed() const { return installed_; }
    // The full path of the program it stands in for.
    const std::wstring& Path() const { return path_; }

  private:
    std::wstring name_;
    std::wstring path_;
    bool installed_ = false;
};

// A visible top-level window of the process with this class (and title, when given), polled until the
// timeout.
HWND WaitForWindow(DWORD processId, const wchar_t* className, const wchar_t* title = nullptr,
                   std::chrono::milliseconds timeout = 20s);
HWND WaitForMainWindow(const Process& process, std::chrono::milliseconds timeout = 20s);
HWND WaitForMessageBox(const Process& process, const wchar_t* title, std::chrono::milliseconds timeout = 20s);

// The text of a message box, and a click on one of its buttons (IDOK, IDYES, ...).
std::wstring MessageBoxText(HWND box);
void ClickBoxButton(HWND box, int id);

// Rows of a list view in another process (texts of column 1, and each row's lParam).
std::vector<std::wstring> ListRows(HWND list);
std::vector<LPARAM> ListTags(HWND list);

// Asks the window to close as its close box would, and waits for the process's exit code.
std::optional<DWORD> CloseAndWait(const Process& process, HWND window,
                                  std::chrono::milliseconds timeout = 20s);

// Writes a PNG of the window into build/<preset>/screenshots/<name>.png; returns the path.
std::wstring SaveScreenshot(HWND window, const std::wstring& name);

std::wstring WindowText(HWND window);

// The control that has the keyboard focus in the window's thread.
HWND FocusOf(HWND window);

// Real keystrokes to whatever has the focus: each key pressed and released in turn, `modifier` (such
// as VK_MENU) held around each one when given. Make the window the foreground window first.
void TypeKeys(std::initializer_list<WORD> keys, WORD modifier = 0);

// Brings the window to the foreground as a click would; true once it is there.
bool BringToFront(HWND window);

// A plain window of the test's own that takes the activation away from Tavimo. Make it before Tavimo
// starts, so that its appearing can't take the activation.
class Bystander {
  public:
    Bystander();
    ~Bystander();
    Bystander(const Bystander&) = delete;
    Bystander& operator=(const Bystander&) = delete;
    void Activate() const;

  private:
    HWND window_ = nullptr;
};

// The first selected row of a list view in another process, -1 for none.
int SelectedRow(HWND list);

// Chooses a menu item as a keyboard user does: brings the window to the front, opens the menu bar's
// menu with Alt and its access key `menu`, and once its popup is up types `keys` there. An access key
// finds the item by its caption, so an item wired to another item's command shows. False when the
// window could not be brought to the front or no popup opened.
bool ChooseMenuItem(HWND window, WORD menu, const std::vector<WORD>& keys);

// Every row of a list view in another process, each as the texts of its first `columns` columns.
std::vector<std::vector<std::wstring>> ListCells(HWND list, int columns);

// Selects the row (and only it) of a list view in another process, as a click on it would.
bool SelectListRow(HWND list, int row);

// A row's rectangle in screen coordinates; nothing when the list has no such row.
std::optional<RECT> ListRowRect(HWND list, int row);

// Moves the pointer to a point of the screen; true once it has settled there.
bool MovePointer(POINT screen);

// A click on a control at a point of the screen: the pointer goes there first (the program asks where
// a click happened, and a list selects the row under the pointer), then the press and the release are
// posted to the control, in the order the mouse sends them. Posted rather than injected, so that no
// late echo of an earlier pointer move can send them elsewhere.
enum class MouseButton { Left, Right };
void Click(HWND control, POINT screen, MouseButton button = MouseButton::Left);

// A click on a row's text of a list view in another process, `nudge` pixels right of the usual point: a
// release at the very point of the last click acted on does nothing. Fails the test when there is no
// such row.
void ClickRow(HWND list, int row, int nudge = 0, MouseButton button = MouseButton::Left);

// Right-clicks the row of one of the window's lists and waits for the drive's menu; null when none
// came. Make the window the foreground window first.
HWND OpenDriveMenu(const Running& run, HWND list, int row, int nudge = 0);

// True once the window's thread has answered a sent message: a handler that was running when this was
// called and lets no messages run is over (one that waits in a message loop answers from inside it).
bool WaitForIdle(HWND window, std::chrono::milliseconds timeout = 10s);

// True while a test keeper (tests/fixtures/keeper), which holds the desktop for the tests after this
// one, is there: its window up and its process alive (after a session's end, the successor it leaves).
bool KeeperAlive();

// True when the window is still open and working: it shows the Help menu's version message when asked,
// which is then closed. A close posted to it before this call would have ended it first.
bool StillOpen(const Process& process, HWND window);

} // namespace e2e
