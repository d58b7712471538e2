#include "chores/close_windows.h"

#include "platform/foreground.h"
#include "platform/key_chords.h"
#include "platform/message_pump.h"
#include "platform/unique_handle.h"

namespace tavimo {

EnumWindowsFunction g_enumWindows = &::EnumWindows;

namespace {

constexpr std::wstring_view kShellFolderClasses[] = {L"CabinetWClass", L"ExploreWClass"};
constexpr std::wstring_view kDesktopClass = L"Progman";
constexpr DWORD kForegroundPauseMs = 250;
constexpr DWORD kForegroundGraceMs = 1000;
// How often a wait on another program looks again whether the system now calls its thread hung.
constexpr DWORD kHungCheckMs = 100;

struct Pass {
    CloseMode mode;
    HWND keepForLast;
    bool keptWindowCloses;
    DWORD onlyProcess; // 0: every process
    int asked = 0;     // windows asked to close
};

bool g_passRunning = false;

// The one message this thread waits for an answer to, and whether it came. An answer to a message
// given up on earlier may still arrive later: it carries another number and changes nothing.
ULONG_PTR g_lastRequest = 0;
ULONG_PTR g_awaited = 0;
bool g_answered = false;

void CALLBACK NoteAnswer(HWND, UINT, ULONG_PTR request, LRESULT) {
    if (request == g_awaited) {
        g_answered = true;
    }
}

// Sends the message without blocking and waits, with this thread's messages running, until the window
// has handled it. A program that is asking its user something keeps answering and is waited for as
// long as that takes; the wait is given up once the system calls the window's thread hung (5 s without
// taking a message, also inside its handler), when the window has gone, or when this program is ending.
// True when the window handled the message.
bool SendAndAwait(HWND window, UINT message) {
    if (::IsHungAppWindow(window)) {
        return false;
    }
    g_awaited = ++g_lastRequest;
    g_answered = false;
    if (!::SendMessageCallbackW(window, message, 0, 0, &NoteAnswer, g_awaited)) {
        return false;
    }
    for (;;) {
        const WaitEnd end = WaitMilliseconds(kHungCheckMs, [&] { return g_answered || !::IsWindow(window); });
        if (end != WaitEnd::TimeUp || ::IsHungAppWindow(window)) {
            return g_answered;
        }
    }
}

void TypeAltF4Into(HWND window) {
    // A hung thread would not read the keys.
    if (::IsHungAppWindow(window)) {
        return;
    }
    ForceForeground(window);
    // The chord goes to whatever has the focus: only into the shell window itself, never into the
    // window that kept the foreground. A foreground change made from another thread can take effect
    // late on a busy machine, so it is given a moment more before the window is passed over. A WM_QUIT
    // met meanwhile is posted again for the main loop; the pass itself goes on.
    const auto inFront = [&] { return ::GetForegroundWindow() == window; };
    WaitMilliseconds(kForegroundPauseMs);
    WaitMilliseconds(kForegroundGraceMs, inFront);
    // A window that has stopped taking messages would find the keys whenever it wakes up, if ever.
    if (inFront() && SendAndAwait(window, WM_NULL) && inFront()) {
        SendKeyChord(VK_MENU, VK_F4);
    }
}

BOOL CALLBACK CloseWindowProc(HWND window, LPARAM context) {
    try {
        Pass& pass = *reinterpret_cast<Pass*>(context);
        DWORD owner = 0;
        ::GetWindowThreadProcessId(window, &owner);
        if (pass.onlyProcess != 0 && owner != pass.onlyProcess) {
            return TRUE;
        }
        wchar_t title[128] = {};
        const int titleLength = ::GetWindowTextW(window, title, 128);
        wchar_t className[256] = {};
        const int classLength = ::GetClassNameW(window, className, 256);
        const WindowFacts facts{
            ::IsWindowVisible(window) != FALSE, ::GetWindow(window, GW_OWNER) != nullptr,
            std::wstring_view(title, static_cast<size_t>(titleLength > 0 ? titleLength : 0)),
            std::wstring_view(className, static_cast<size_t>(classLength > 0 ? classLength : 0))};
        const CloseAction action = CloseRule(facts, pass.mode);
        if (window == pass.keepForLast) {
            pass.keptWindowCloses = action != CloseAction::Skip;
            return TRUE;
        }
        switch (action) {
        case CloseAction::AltF4:
            ++pass.asked;
            TypeAltF4Into(window);
            break;
        case CloseAction::Close:
            ++pass.asked;
            SendAndAwait(window, WM_CLOSE);
            break;
        case CloseAction::Quit:
            ::PostMessageW(window, WM_QUIT, 0, 0);
            break;
        case CloseAction::Skip:
            break;
        }
    } catch (...) {
        // One window's trouble never ends the pass.
    }
    return TRUE;
}

} // namespace

CloseAction CloseRule(const WindowFacts& window, CloseMode mode) {
    if (!window.visible || window.owned || window.title.empty()) {
        return CloseAction::Skip;
    }
    for (const std::wstring_view shellFolder : kShellFolderClasses) {
        if (window.className.substr(0, shellFolder.size()) == shellFolder) {
            return CloseAction::AltF4;
        }
    }
    if (window.className.substr(0, kDesktopClass.size()) == kDesktopClass) {
        return CloseAction::Skip;
    }
    return mode == CloseMode::Forced ? CloseAction::Quit : CloseAction::Close;
}

namespace {

// False when another pass runs: messages run while a pass waits, and a second pass started from one of
// them would ask the same windows to close again.
bool RunPass(Pass& pass) {
    if (g_passRunning) {
        return false;
    }
    g_passRunning = true;
    const scope_exit over([] { g_passRunning = false; });
    g_enumWindows(&CloseWindowProc, reinterpret_cast<LPARAM>(&pass));
    return true;
}

} // namespace

bool CloseAllWindows(CloseMode mode, HWND keepForLast) {
    Pass pass{mode, keepForLast, false, 0};
    return RunPass(pass) && pass.keptWindowCloses;
}

bool CloseProcessWindows(DWORD processId) {
    if (processId == 0) {
        return false; // 0 would mean every process
    }
    Pass pass{CloseMode::Normal, nullptr, false, processId};
    return RunPass(pass) && pass.asked > 0;
}

} // namespace tavimo
