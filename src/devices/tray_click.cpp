#include "devices/tray_click.h"

#include "devices/remote_buffer.h"
#include "devices/tray_button.h"
#include "platform/foreground.h"
#include "platform/message_pump.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

namespace tavimo {

namespace {

// The whole search ends within this, however the shell behaves: hung, slow, claiming endless buttons,
// or never bringing the icon into view.
constexpr std::chrono::milliseconds kSearchTime{5000};
// The click itself comes after the search, each of its two messages with a bound of its own, so that a
// button-down is always followed by its button-up.
constexpr UINT kClickAnswerMs = 1000;
// How often an icon the chevron is bringing into view is looked at again.
constexpr DWORD kRevealPollMs = 50;

class Deadline {
  public:
    explicit Deadline(std::chrono::milliseconds span) : end_(Clock::now() + span) {}

    // Milliseconds left, rounded up; 0 once the deadline has passed.
    DWORD Left() const {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end_ - Clock::now()).count();
        return left > 0 ? static_cast<DWORD>(left) : 0;
    }

  private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point end_;
};

// Nothing when the window did not answer within the time (none left: not sent at all), or is gone.
std::optional<LRESULT> SendWithin(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                  DWORD milliseconds) {
    DWORD_PTR result = 0;
    if (milliseconds == 0 ||
        !::SendMessageTimeoutW(window, message, wParam, lParam, SMTO_ABORTIFHUNG, milliseconds, &result)) {
        return std::nullopt;
    }
    return static_cast<LRESULT>(result);
}

HWND FindChild(HWND parent, const wchar_t* className) {
    return parent ? ::FindWindowExW(parent, nullptr, className, nullptr) : nullptr;
}

struct TrayWindows {
    HWND notify = nullptr; // TrayNotifyWnd, the chevron's parent
    HWND toolbar = nullptr;
};

TrayWindows FindTrayWindows() {
    TrayWindows tray;
    tray.notify = FindChild(::FindWindowW(L"Shell_TrayWnd", nullptr), L"TrayNotifyWnd");
    tray.toolbar = FindChild(FindChild(tray.notify, L"SysPager"), L"ToolbarWindow32");
    return tray;
}

std::optional<bool> IsWow64(HANDLE process) {
    BOOL wow64 = FALSE;
    if (!::IsWow64Process(process, &wow64)) {
        return std::nullopt;
    }
    return wow64 != FALSE;
}

std::optional<PointerWidth> ShellWidth(HANDLE shell) {
    const auto self = IsWow64(::GetCurrentProcess());
    const auto other = IsWow64(shell);
    if (!self || !other) {
        return std::nullopt;
    }
    return ShellPointerWidth(sizeof(void*) == 8, *self, *other);
}

WPARAM CommandParam(const TrayButton& button) {
    return static_cast<WPARAM>(static_cast<std::uint32_t>(button.command));
}

// The shell's toolbar, asked within the search's deadline, with our buffer in its process for the
// answers it writes.
class ShellToolbar {
  public:
    ShellToolbar(HWND window, RemoteBuffer& buffer, PointerWidth width, const Deadline& deadline)
        : window_(window), buffer_(buffer), width_(width), deadline_(deadline) {}

    HANDLE Process() const { return buffer_.Process(); }

    // False once the time is up or the buffer was given up: nothing more can be learnt.
    bool Askable() const { return buffer_ && deadline_.Left() > 0; }

    // Read afresh each time: revealing hidden icons widens the toolbar. (Held by the system, not asked
    // of the shell's thread: this never waits.)
    RECT Client() const {
        RECT client{};
        ::GetClientRect(window_, &client);
        return client;
    }

    std::optional<LRESULT> Ask(UINT message, WPARAM wParam) const {
        return SendWithin(window_, message, wParam, 0, deadline_.Left());
    }

    // The button record at this index; nothing when the toolbar refuses the index or can't be asked.
    std::optional<TrayButton> Button(std::int64_t index) {
        std::vector<std::uint8_t> record(ButtonRecordBytes(width_));
        const auto answer = AskWithBuffer(TB_GETBUTTON, static_cast<WPARAM>(index));
        if (!answer || *answer == 0 || !buffer_.Read(0, record.data(), record.size())) {
            return std::nullopt;
        }
        return DecodeButtonRecord(record, width_);
    }

    std::optional<ButtonRect> Rect(const TrayButton& button) {
        std::uint8_t rect[kButtonRectBytes] = {};
        const auto answer = AskWithBuffer(TB_GETRECT, CommandParam(button));
        if (!answer || *answer == 0 || !buffer_.Read(0, rect, sizeof(rect))) {
            return std::nullopt;
        }
        return DecodeButtonRect(rect);
    }

    // The index of the button at the point (client coordinates), negative for none.
    std::optional<std::int32_t> HitTest(std::int32_t x, std::int32_t y) {
        const std::int32_t point[2] = {x, y}; // POINT, the same in either pointer width
        if (!buffer_.Write(0, point, sizeof(point))) {
            return std::nullopt;
        }
        const auto answer = AskWithBuffer(TB_HITTEST, 0);
        if (!answer) {
            return std::nullopt;
        }
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(*answer));
    }

  private:
    // Once a message carrying the buffer has gone out unanswered, the shell may still be handling it and
    // write its answer later: the buffer is left to it, allocated, and never asked with again.
    std::optional<LRESULT> AskWithBuffer(UINT message, WPARAM wParam) {
        const DWORD left = deadline_.Left();
        if (!buffer_ || left == 0) {
            return std::nullopt;
        }
        const auto answer =
            SendWithin(window_, message, wParam, reinterpret_cast<LPARAM>(buffer_.Address()), left);
        if (!answer) {
            buffer_.Abandon();
        }
        return answer;
    }

    HWND window_;
    RemoteBuffer& buffer_;
    PointerWidth width_;
    const Deadline& deadline_;
};

bool CarriesSafelyRemoveText(const ShellToolbar& toolbar, const TrayButton& button) {
    if (!TextIsPointer(button)) {
        return false;
    }
    const auto length = toolbar.Ask(TB_GETBUTTONTEXTW, CommandParam(button));
    const std::size_t size = length ? TextBytesToRead(*length) : 0;
    if (size == 0) {
        return false;
    }
    std::vector<std::uint8_t> text(size);
    return ReadRemote(toolbar.Process(), button.text, text.data(), size) && IsSafelyRemoveText(text);
}

std::optional<TrayButton> FindSafelyRemoveButton(ShellToolbar& toolbar) {
    const auto count = toolbar.Ask(TB_BUTTONCOUNT, 0);
    if (!count) {
        return std::nullopt;
    }
    const std::int64_t buttons = ButtonsToSearch(*count);
    for (std::int64_t index = 0; index < buttons; ++index) {
        const auto button = toolbar.Button(index);
        if (!button) {
            // A toolbar refuses only an index it doesn't have: the count it gave was not true, and going
            // on would ask the rest of it one by one. Or the time is up, or the buffer was given up.
            return std::nullopt;
        }
        if (CarriesSafelyRemoveText(toolbar, *button)) {
            return button;
        }
    }
    return std::nullopt;
}

// Where a click lands on the button: only once the toolbar shows it, places it inside itself, and
// finds this very button again at that point (another icon may sit at the place it gives). Nothing
// while any of these fails.
std::optional<std::uint32_t> ClickPoint(ShellToolbar& toolbar, const TrayButton& button) {
    const auto state = toolbar.Ask(TB_GETSTATE, CommandParam(button));
    if (!state || !StateShowsButton(*state)) {
        return std::nullopt;
    }
    const auto rect = toolbar.Rect(button);
    const RECT client = toolbar.Client();
    if (!rect || !ButtonLiesInside(ButtonRect{client.left, client.top, client.right, client.bottom}, *rect)) {
        return std::nullopt;
    }
    const auto hit = toolbar.HitTest(client.left + rect->left, client.top + rect->top);
    if (!hit || *hit < 0) {
        return std::nullopt;
    }
    const auto there = toolbar.Button(*hit);
    if (!there || there->command != button.command || there->text != button.text) {
        return std::nullopt;
    }
    return PackClickPoint(client.left, client.top, *rect);
}

void ClickAt(HWND toolbar, std::uint32_t point) {
    ForceForeground(toolbar);
    SendWithin(toolbar, WM_LBUTTONDOWN, 0, static_cast<LPARAM>(point), kClickAnswerMs);
    SendWithin(toolbar, WM_LBUTTONUP, 0, static_cast<LPARAM>(point), kClickAnswerMs);
}

} // namespace

bool sClickSafelyRemove() {
    const Deadline deadline(kSearchTime);
    const TrayWindows tray = FindTrayWindows();
    if (!tray.toolbar) {
        return false;
    }
    DWORD processId = 0;
    ::GetWindowThreadProcessId(tray.toolbar, &processId);
    RemoteBuffer buffer(processId, kRemoteBufferBytes);
    if (!buffer) {
        return false; // never searched without the buffer
    }
    const auto width = ShellWidth(buffer.Process());
    if (!width) {
        return false;
    }
    ShellToolbar toolbar(tray.toolbar, buffer, *width, deadline);

    const auto button = FindSafelyRemoveButton(toolbar);
    if (!button) {
        return false;
    }
    const bool revealing = (button->state & kButtonHidden) != 0;
    if (revealing) {
        if (const HWND chevron = FindChild(tray.notify, L"Button")) {
            SendWithin(chevron, BM_CLICK, 0, 0, deadline.Left());
        }
    }
    // The chevron may bring the icon into view only after a while: it is looked at again until then.
    // An icon in view from the start is settled, and looked at once.
    std::optional<std::uint32_t> point;
    while (!(point = ClickPoint(toolbar, *button))) {
        if (!revealing || !toolbar.Askable() ||
            WaitMilliseconds(std::min(kRevealPollMs, deadline.Left())) == WaitEnd::Quit) {
            return false; // better no click than one on another icon
        }
    }
    ClickAt(tray.toolbar, *point);
    return true;
}

} // namespace tavimo
