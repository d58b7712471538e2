#include "app/drive_users_dialog.h"

#include "app/drive_users_texts.h"
#include "app/form_layout.h"
#include "chores/close_windows.h"
#include "devices/drive_users.h"
#include "platform/busy.h"
#include "platform/message_pump.h"
#include "platform/newer_functions.h"
#include "platform/text.h"
#include "platform/unique_handle.h"
#include "platform/wait_cursor.h"
#include "platform/window_geometry.h"

#include <commctrl.h>

#include <algorithm>
#include <vector>

namespace tavimo {

namespace {

// A program that agreed to close is given this long to end before the list is read again; one that
// asks about unsaved work is not waited for.
constexpr DWORD kExitWaitMs = 2000;
// Sent to itself once the dialog is up, so that the first search runs with the dialog showing.
constexpr UINT kSearchMessage = WM_APP + 1;

// Designed geometry at 96 DPI, in pixels: left, top, width, height.
struct DesignRect {
    int left, top, width, height;
};
constexpr int kClientWidth = 520;
constexpr int kClientHeight = 248;
constexpr DesignRect kListDesign{8, 8, 504, 196};
constexpr DesignRect kNoneDesign{16, 16, 488, 40};
constexpr DesignRect kCountDesign{8, 218, 272, 20};
constexpr DesignRect kAskDesign{288, 212, 128, 28};
constexpr DesignRect kCloseDesign{424, 212, 88, 28};
constexpr int kColumnDesign[3] = {136, 80, 264};

class DriveUsersDialog {
  public:
    DriveUsersDialog(HWND owner, std::wstring driveRoot) : owner_(owner), root_(std::move(driveRoot)) {}

    void Run() {
        // The template holds only the frame; the controls are made at the dialog's DPI once it exists.
        std::wstring title = drive_users_texts::kTitle;
        std::wstring drive = root_;
        if (!drive.empty() && drive.back() == L'\\') {
            drive.pop_back();
        }
        title += L" (" + drive + L")";
        std::vector<WORD> dialogTemplate(sizeof(DLGTEMPLATE) / sizeof(WORD));
        auto* header = reinterpret_cast<DLGTEMPLATE*>(dialogTemplate.data());
        header->style = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
        dialogTemplate.push_back(0); // no menu
        dialogTemplate.push_back(0); // the standard dialog class
        dialogTemplate.insert(dialogTemplate.end(), title.begin(), title.end());
        dialogTemplate.push_back(0);
        ::DialogBoxIndirectParamW(::GetModuleHandleW(nullptr),
                                  reinterpret_cast<const DLGTEMPLATE*>(dialogTemplate.data()), owner_,
                                  &DriveUsersDialog::Proc, reinterpret_cast<LPARAM>(this));
    }

  private:
    static INT_PTR CALLBACK Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
        // Nothing may unwind through the dialog manager: a handler that throws has put back what its
        // scopes hold, and the message counts as handled.
        try {
            if (message == WM_INITDIALOG) {
                ::SetWindowLongPtrW(dialog, DWLP_USER, lParam);
            }
            auto* self = reinterpret_cast<DriveUsersDialog*>(::GetWindowLongPtrW(dialog, DWLP_USER));
            return self ? self->OnMessage(dialog, message, wParam, lParam) : FALSE;
        } catch (...) {
            return TRUE;
        }
    }

    INT_PTR OnMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
        switch (message) {
        case WM_INITDIALOG:
            dialog_ = dialog;
            CreateControls();
            PlaceOverOwner();
            ::PostMessageW(dialog_, kSearchMessage, 0, 0);
            ::SetFocus(::GetDlgItem(dialog_, IDCANCEL));
            return FALSE; // the focus is set
        case kSearchMessage:
            Search();
            return TRUE;
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
            case IDOK:
            case IDCANCEL:
                // A search under way ends at its next look at the clock; the dialog goes after it.
                closing_ = true;
                ::EndDialog(dialog_, IDCANCEL);
                return TRUE;
            case kDriveUsersAskToCloseId:
                if (HIWORD(wParam) == BN_CLICKED) {
                    AskToClose();
                }
                return TRUE;
            default:
                return FALSE;
            }
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            if (header->idFrom == kDriveUsersListId && header->code == LVN_ITEMCHANGED) {
                UpdateAskButton();
            }
            return FALSE;
        }
        case WM_SETCURSOR:
            if (IsWaitCursorShown()) {
                ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
                ::SetWindowLongPtrW(dialog_, DWLP_MSGRESULT, TRUE);
                return TRUE;
            }
            return FALSE;
        case WM_DPICHANGED: {
            const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
            ::SetWindowPos(dialog_, nullptr, suggested->left, suggested->top,
                           suggested->right - suggested->left, suggested->bottom - suggested->top,
                           SWP_NOZORDER | SWP_NOACTIVATE);
            Layout(HIWORD(wParam));
            return TRUE;
        }
        default:
            return FALSE;
        }
    }

    HWND Item(int id) const { return ::GetDlgItem(dialog_, id); }

    void CreateControls() {
        const HINSTANCE instance = ::GetModuleHandleW(nullptr);
        const auto make = [&](const wchar_t* className, const wchar_t* text, DWORD style, DWORD exStyle,
                              int id) {
            ::CreateWindowExW(exStyle, className, text, WS_CHILD | style, 0, 0, 0, 0, dialog_,
                              reinterpret_cast<HMENU>(INT_PTR{id}), instance, nullptr);
        };
        // Creation order is the tab order: the list, then the two buttons.
        make(WC_LISTVIEWW, L"",
             WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER,
             WS_EX_CLIENTEDGE, kDriveUsersListId);
        make(WC_STATICW, drive_users_texts::kNoneFound, SS_LEFT, 0, kDriveUsersNoneId);
        make(WC_STATICW, L"", WS_VISIBLE | SS_LEFT | SS_CENTERIMAGE, 0, kDriveUsersCountId);
        make(WC_BUTTONW, drive_users_texts::kAskToClose,
             WS_VISIBLE | WS_TABSTOP | WS_DISABLED | BS_PUSHBUTTON, 0, kDriveUsersAskToCloseId);
        make(WC_BUTTONW, drive_users_texts::kClose, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, IDCANCEL);
        ::SendMessageW(dialog_, DM_SETDEFID, IDCANCEL, 0);

        const HWND list = Item(kDriveUsersListId);
        ListView_SetExtendedListViewStyleEx(list, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
        for (int i = 0; i < 3; ++i) {
            LVCOLUMNW column{};
            column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
            column.fmt = i == 1 ? LVCFMT_RIGHT : LVCFMT_LEFT;
            column.pszText = const_cast<wchar_t*>(drive_users_texts::kColumns[i]);
            column.cx = kColumnDesign[i];
            ListView_InsertColumn(list, i, &column);
        }
        Layout(WindowDpi(dialog_));
    }

    // The font, every control's place and size, and the client area at `dpi`. The font is the one the
    // main window's lists and buttons have at that DPI, so the dialog looks like the window it belongs to.
    void Layout(UINT dpi) {
        NONCLIENTMETRICSW metrics{};
        unique_hfont font(NonClientMetricsForDpi(metrics, dpi) ? ::CreateFontIndirectW(&metrics.lfMessageFont)
                                                               : nullptr);
        const auto place = [&](int id, const DesignRect& r) {
            const HWND control = Item(id);
            ::SetWindowPos(control, nullptr, ScaleDesign(r.left, dpi), ScaleDesign(r.top, dpi),
                           ScaleDesign(r.width, dpi), ScaleDesign(r.height, dpi),
                           SWP_NOZORDER | SWP_NOACTIVATE);
            ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
        };
        place(kDriveUsersListId, kListDesign);
        place(kDriveUsersNoneId, kNoneDesign);
        place(kDriveUsersCountId, kCountDesign);
        place(kDriveUsersAskToCloseId, kAskDesign);
        place(IDCANCEL, kCloseDesign);
        // The controls have the new font before the old one goes: none may draw with a deleted font.
        font_ = std::move(font);
        for (int i = 0; i < 3; ++i) {
            ListView_SetColumnWidth(Item(kDriveUsersListId), i, ScaleDesign(kColumnDesign[i], dpi));
        }

        // The frame's size as the system draws it at this DPI, from the window itself.
        RECT window{}, client{};
        ::GetWindowRect(dialog_, &window);
        ::GetClientRect(dialog_, &client);
        const int width = ScaleDesign(kClientWidth, dpi) + (window.right - window.left) - client.right;
        const int height = ScaleDesign(kClientHeight, dpi) + (window.bottom - window.top) - client.bottom;
        ::SetWindowPos(dialog_, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    // Centred over the main window, kept inside the work area of the main window's monitor.
    void PlaceOverOwner() {
        const RECT owner = ScreenRect(owner_);
        const RECT self = ScreenRect(dialog_);
        const int width = self.right - self.left;
        const int height = self.bottom - self.top;
        int left = (owner.left + owner.right - width) / 2;
        int top = (owner.top + owner.bottom - height) / 2;
        MONITORINFO monitor{};
        monitor.cbSize = sizeof(monitor);
        if (::GetMonitorInfoW(::MonitorFromWindow(owner_, MONITOR_DEFAULTTONEAREST), &monitor)) {
            const RECT& work = monitor.rcWork;
            left = std::max<int>(work.left, std::min<int>(left, work.right - width));
            top = std::max<int>(work.top, std::min<int>(top, work.bottom - height));
        }
        ::SetWindowPos(dialog_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    // Looks for the drive's users with the wait cursor, the dialog's messages running (the busy flag is
    // up for the dialog's whole life); closing the dialog ends the wait.
    void Search() {
        WaitCursorScope wait;
        const HWND list = Item(kDriveUsersListId);
        ListView_DeleteAllItems(list);
        shown_.clear();
        const DriveUsers found = [this] {
            searching_ = true;
            const scope_exit searched([this] { searching_ = false; });
            UpdateAskButton();
            ::SetWindowTextW(Item(kDriveUsersCountId), L"");
            return FindDriveUsers(root_, kDriveUsersDeadlineMs, [this] { return closing_; });
        }();
        if (closing_) {
            return;
        }
        shown_ = found.users;
        for (size_t i = 0; i < shown_.size(); ++i) {
            const DriveUser& user = shown_[i];
            LVITEMW item{};
            item.mask = LVIF_TEXT;
            item.iItem = static_cast<int>(i);
            item.pszText = const_cast<wchar_t*>(user.program.c_str());
            const int row = ListView_InsertItem(list, &item);
            std::wstring id = DecimalText(user.processId);
            ListView_SetItemText(list, row, 1, id.data());
            ListView_SetItemText(list, row, 2, const_cast<wchar_t*>(user.path.c_str()));
        }
        const bool none = shown_.empty();
        ::ShowWindow(list, none ? SW_HIDE : SW_SHOW);
        ::ShowWindow(Item(kDriveUsersNoneId), none ? SW_SHOW : SW_HIDE);
        ::SetWindowTextW(Item(kDriveUsersCountId),
                         (drive_users_texts::kUninspected + DecimalText(found.uninspected)).c_str());
        UpdateAskButton();
    }

    int SelectedRow() const { return ListView_GetNextItem(Item(kDriveUsersListId), -1, LVNI_SELECTED); }

    void UpdateAskButton() {
        const int row = SelectedRow();
        const bool enable = !searching_ && row >= 0 && static_cast<size_t>(row) < shown_.size();
        const HWND button = Item(kDriveUsersAskToCloseId);
        if (!enable && ::GetFocus() == button) {
            ::SendMessageW(dialog_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Item(IDCANCEL)), TRUE);
        }
        ::EnableWindow(button, enable);
    }

    // Asks the chosen program's windows to close as the close-all menu does (never ending it, so it
    // can still ask about unsaved work), gives it a moment to end, then reads the list again.
    void AskToClose() {
        const int row = SelectedRow();
        if (searching_ || row < 0 || static_cast<size_t>(row) >= shown_.size()) {
            return;
        }
        {
            WaitCursorScope wait;
            // Only the very process that was listed: held open, its id can't pass to another meanwhile.
            const unique_handle process = OpenSameProcess(shown_[static_cast<size_t>(row)]);
            if (process && CloseProcessWindows(shown_[static_cast<size_t>(row)].processId)) {
                WaitMilliseconds(kExitWaitMs, [&] {
                    return closing_ || ::WaitForSingleObject(process.get(), 0) != WAIT_TIMEOUT;
                });
            }
        }
        if (!closing_) {
            Search();
        }
    }

    HWND owner_;
    std::wstring root_;
    HWND dialog_ = nullptr;
    unique_hfont font_;
    std::vector<DriveUser> shown_; // the list's rows, in order
    bool searching_ = false;
    bool closing_ = false;
};

} // namespace

void ShowDriveUsersDialog(HWND owner, const std::wstring& driveRoot) {
    // Up while the dialog is open (its searches and polite closes included): its taking the activation
    // never closes the program.
    BusyScope busy;
    DriveUsersDialog(owner, driveRoot).Run();
}

} // namespace tavimo
