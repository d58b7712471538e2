#include "chores/desktop_view.h"

#include "fake_desktop.h"
#include "platform/unique_handle.h"
#include "worker_thread.h"

#include <commctrl.h>

#include <gtest/gtest.h>

namespace tavimo {
namespace {

using test_support::FakeDesktop;

TEST(DesktopView_Toggle, AnyOtherViewGoesToIconViewAndIconViewToListView) {
    constexpr DWORD kOther = WS_CHILD | WS_VISIBLE | LVS_SHAREIMAGELISTS | LVS_AUTOARRANGE;
    struct Case {
        const char* name;
        DWORD before;
        DWORD after;
    };
    const Case cases[] = {
        {"report", kOther | LVS_REPORT, kOther | LVS_ICON | LVS_NOSCROLL},
        {"small icon", kOther | LVS_SMALLICON, kOther | LVS_ICON | LVS_NOSCROLL},
        {"list", kOther | LVS_LIST, kOther | LVS_ICON | LVS_NOSCROLL},
        {"list, no-scroll already set", kOther | LVS_LIST | LVS_NOSCROLL, kOther | LVS_ICON | LVS_NOSCROLL},
        {"icon with no-scroll", kOther | LVS_ICON | LVS_NOSCROLL, kOther | LVS_LIST},
        {"icon without no-scroll", kOther | LVS_ICON, kOther | LVS_LIST},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DesktopViewAfterToggle(c.before), c.after) << c.name;
    }
}

// A stand-in desktop on a thread of its own, as the shell's is. A frozen one takes no message until it
// is thawed, or for 10 s at most, so that a caller waiting on it fails the test instead of hanging it.
class DesktopThread {
  public:
    explicit DesktopThread(bool frozen)
        : ready_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)),
          thaw_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)),
          stop_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)), thread_([this, frozen] {
              FakeDesktop desktop(LVS_REPORT);
              list_ = desktop.list;
              ::SetEvent(ready_.get());
              if (frozen) {
                  ::WaitForSingleObject(thaw_.get(), 10000);
              }
              HANDLE stop = stop_.get();
              while (::MsgWaitForMultipleObjects(1, &stop, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) {
                  MSG msg;
                  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                      ::DispatchMessageW(&msg);
                  }
              }
          }) {
        ::WaitForSingleObject(ready_.get(), INFINITE);
    }
    ~DesktopThread() {
        Thaw();
        ::SetEvent(stop_.get());
        thread_.Join();
    }
    DesktopThread(const DesktopThread&) = delete;
    DesktopThread& operator=(const DesktopThread&) = delete;

    void Thaw() { ::SetEvent(thaw_.get()); }
    HWND List() const { return list_; }
    DWORD Style() const { return static_cast<DWORD>(::GetWindowLongW(list_, GWL_STYLE)); }

  private:
    unique_handle ready_, thaw_, stop_;
    HWND list_ = nullptr;
    test_support::WorkerThread thread_;
};

// (A list refusing the style is shown whole-process: Wine keeps a change to the style in
// WM_STYLECHANGING only when it comes from another process or the list's own thread.)
TEST(DesktopView_Toggle, TrueOnlyWhenTheListTookTheStyleAndNeverHeldLongByIt) {
    constexpr DWORD kViewBits = LVS_TYPEMASK | LVS_NOSCROLL;
    struct Case {
        const char* name;
        bool frozen;
        bool hungFirst; // the system calls the list's thread hung before the switch
        bool switched;
        DWORD withinMs;
    };
    const Case cases[] = {
        {"takes it", false, false, true, 1000},
        {"has just stopped taking messages: given up after 3 s", true, false, false, 4500},
        // Nothing is handed to it, so nothing changes when it wakes up either.
        {"hung: left alone at once", true, true, false, 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DesktopThread desktop(c.frozen);
        ASSERT_NE(desktop.List(), nullptr);
        if (c.hungFirst) {
            const DWORD start = ::GetTickCount();
            while (!::IsHungAppWindow(desktop.List()) && ::GetTickCount() - start < 15000) {
                ::Sleep(50);
            }
            ASSERT_TRUE(::IsHungAppWindow(desktop.List()));
        }
        const DWORD before = desktop.Style();
        MSG msg;
        ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE); // this thread has a queue from here on
        ASSERT_TRUE(::PostThreadMessageW(::GetCurrentThreadId(), WM_APP, 0, 0));

        const DWORD start = ::GetTickCount();
        EXPECT_EQ(ToggleDesktopView(), c.switched);
        EXPECT_LT(::GetTickCount() - start, c.withinMs);
        const bool appLeft = ::PeekMessageW(&msg, nullptr, WM_APP, WM_APP, PM_REMOVE) != FALSE;
        if (c.frozen && !c.hungFirst) {
            EXPECT_FALSE(appLeft) << "this thread's messages run while it waits";
        }
        if (c.hungFirst) {
            desktop.Thaw();
            ::Sleep(300);
        }
        EXPECT_EQ(desktop.Style() & kViewBits,
                  c.switched ? static_cast<DWORD>(LVS_ICON | LVS_NOSCROLL) : (before & kViewBits));
    }
}

} // namespace
} // namespace tavimo
