// The window's start while the sound service never answers: the warm-up is given up after its bound.
#include "app/frm_device.h"

#include "platform/unique_handle.h"
#include "volume/endpoint_warm_up.h"
#include "volume/volume_texts.h"
#include "volume_fakes.h"
#include "window_fixture.h"
#include "worker_thread.h"

#include <gtest/gtest.h>

#include <string>

namespace tavimo {
namespace {

using fakes::HungEndpoint;
using test_support::WindowTest;

std::wstring TextOf(HWND window) {
    wchar_t text[64] = {};
    ::GetWindowTextW(window, text, 64);
    return text;
}

// Lets the stand-in go when the test has not finished within `milliseconds`, so a window that waits
// for ever fails the test instead of hanging it.
class Watchdog {
  public:
    explicit Watchdog(DWORD milliseconds)
        : done_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)), thread_([this, milliseconds] {
              if (::WaitForSingleObject(done_.get(), milliseconds) == WAIT_TIMEOUT) {
                  HungEndpoint::LetGo();
              }
          }) {}
    ~Watchdog() {
        ::SetEvent(done_.get());
        thread_.Join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

  private:
    unique_handle done_;
    test_support::WorkerThread thread_;
};

TEST_F(WindowTest, ASoundServiceThatNeverAnswersNeitherDelaysTheWindowNorAnyVolumeAction) {
    HungEndpoint hung;
    // Far past the bound: only a window that waits without one gets this far.
    constexpr DWORD kForEver = kWarmUpWaitMilliseconds + 8000;
    Watchdog watchdog(kForEver);
    const ULONGLONG started = ::GetTickCount64();
    form_ = std::make_unique<frmDevice>(L"");
    ASSERT_EQ(form_->Load(true), frmDevice::LoadResult::Loaded);
    const ULONGLONG loaded = ::GetTickCount64() - started;
    EXPECT_LT(loaded, kForEver - 3000) << "the window waited for the sound service";
    form_->Show();
    frmDevice& form = *form_;

    // The captions of a machine without sound: the master's as designed.
    EXPECT_EQ(TextOf(form.cmdMenu[kMasterButton]), L"&Master 100");
    EXPECT_EQ(hung.Calls(), 1) << "the window itself asked the service that did not answer";

    // Nothing the user does with the volume reaches the service again, nor waits for it.
    form.cmdMenu_Click(0); // refresh
    form.mnuVol_Click(5);
    form.mnuVol_Click(volume_texts::kMuteItem);
    RECT master{};
    ::GetWindowRect(form.cmdMenu[kMasterButton], &master);
    ::SetCursorPos((master.left + master.right) / 2, (master.top + master.bottom) / 2);
    ::SendMessageW(form.Window(), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
    EXPECT_EQ(hung.Calls(), 1);
    EXPECT_EQ(TextOf(form.cmdMenu[kMasterButton]), L"&Master 100");

    // Once the service has answered the warm-up after all, the volume is asked of it again.
    HungEndpoint::LetGo();
    EXPECT_TRUE(test_support::WaitFor([&] {
        form.cmdMenu_Click(0); // refresh
        return hung.Calls() > 1;
    }));

    // Closing does not wait for the worker either.
    const ULONGLONG closing = ::GetTickCount64();
    form_.reset();
    EXPECT_LT(::GetTickCount64() - closing, kWarmUpWaitMilliseconds);
}

} // namespace
} // namespace tavimo
