#include "chores/desktop_view.h"

#include "platform/message_pump.h"
#include "platform/unique_handle.h"

#include <commctrl.h>

#include <memory>

namespace tavimo {

namespace {

// Setting another process's window style waits, without a limit, until that window's thread has
// handled WM_STYLECHANGING and WM_STYLECHANGED.
constexpr DWORD kStyleChangeLimitMs = 3000;
constexpr DWORD kViewBits = LVS_TYPEMASK | LVS_NOSCROLL;

struct StyleChange {
    HWND list;
    DWORD style;
};

// Owns its change: a thread given up on may finish long after the caller has returned.
DWORD WINAPI ChangeStyle(void* parameter) {
    const std::unique_ptr<StyleChange> change(static_cast<StyleChange*>(parameter));
    ::SetWindowLongW(change->list, GWL_STYLE, static_cast<LONG>(change->style));
    return 0;
}

} // namespace

DWORD DesktopViewAfterToggle(DWORD style) {
    if ((style & LVS_TYPEMASK) != LVS_ICON) {
        return (style & ~static_cast<DWORD>(LVS_TYPEMASK)) | LVS_NOSCROLL;
    }
    return (style & ~static_cast<DWORD>(LVS_NOSCROLL)) | LVS_LIST;
}

HWND GetDesktopListView() {
    HWND progman = ::FindWindowExW(nullptr, nullptr, L"Progman", L"Program Manager");
    HWND view = progman ? ::FindWindowExW(progman, nullptr, L"SHELLDLL_DefView", nullptr) : nullptr;
    return view ? ::FindWindowExW(view, nullptr, L"SysListView32", nullptr) : nullptr;
}

bool ToggleDesktopView() {
    HWND list = GetDesktopListView();
    // A hung list is left alone: a change handed to it would still happen whenever it wakes up.
    if (!list || ::IsHungAppWindow(list)) {
        return false;
    }
    const DWORD wanted = DesktopViewAfterToggle(static_cast<DWORD>(::GetWindowLongW(list, GWL_STYLE)));
    auto change = std::make_unique<StyleChange>(StyleChange{list, wanted});
    const unique_handle worker(::CreateThread(nullptr, 0, &ChangeStyle, change.get(), 0, nullptr));
    if (!worker) {
        return false;
    }
    change.release();
    // This thread's messages run meanwhile, so the window never stops answering; a worker still
    // waiting at the limit is left to finish or not.
    const WaitEnd end = WaitMilliseconds(
        kStyleChangeLimitMs, [&] { return ::WaitForSingleObject(worker.get(), 0) == WAIT_OBJECT_0; });
    if (end != WaitEnd::Done) {
        return false;
    }
    // The list may refuse the change in WM_STYLECHANGING: only the style read back tells.
    return (static_cast<DWORD>(::GetWindowLongW(list, GWL_STYLE)) & kViewBits) == (wanted & kViewBits);
}

} // namespace tavimo
