// The file-deletion menu in the test process: what the window shows while an item runs, and that it
// is all put back.
#include "app/frm_device.h"

#include "ask_recorder.h"
#include "chores/cleanup.h"
#include "chores/url_history.h"
#include "platform/busy.h"
#include "sandbox.h"
#include "seam.h"
#include "window_fixture.h"

#include <shlobj.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tavimo {
namespace {

using test_support::Sandbox;
using test_support::WriteFileOfSize;

// What the window looked like while an item ran, seen from inside it.
struct Seen {
    std::wstring caption;
    bool busy = false;
    HCURSOR cursor = nullptr;
};

HWND g_window = nullptr;
std::optional<Seen> g_seen;

void Look() {
    wchar_t caption[128] = {};
    ::GetWindowTextW(g_window, caption, 128);
    g_seen = Seen{caption, IsBusy(), ::GetCursor()};
}

HRESULT STDAPICALLTYPE FailingCreate(REFCLSID, LPUNKNOWN, DWORD, REFIID, LPVOID* object) {
    Look();
    *object = nullptr;
    return REGDB_E_CLASSNOTREG;
}

class DeleteMenuTest : public test_support::WindowTest {
  protected:
    frmDevice& OpenWindow() {
        frmDevice& form = Open();
        g_window = form.Window();
        g_seen.reset();
        arrow_ = ::LoadCursorW(nullptr, IDC_ARROW);
        ::SetCursor(arrow_);
        return form;
    }

    void ExpectRestored() {
        wchar_t caption[128] = {};
        ::GetWindowTextW(g_window, caption, 128);
        EXPECT_STREQ(caption, L"Tavimo");
        EXPECT_FALSE(IsBusy());
        EXPECT_EQ(::GetCursor(), arrow_);
    }

    void ExpectSeenBusy() {
        ASSERT_TRUE(g_seen.has_value());
        EXPECT_EQ(g_seen->caption, L"Tavimo　削除処理中");
        EXPECT_TRUE(g_seen->busy);
        EXPECT_EQ(g_seen->cursor, ::LoadCursorW(nullptr, IDC_WAIT));
    }

    HCURSOR arrow_ = nullptr;
};

TEST_F(DeleteMenuTest, HistoryThatCannotBeCreatedStillRestoresCaptionCursorAndBusy) {
    frmDevice& form = OpenWindow();
    test_support::ScopedOverride<CreateInstanceFunction> seam(g_createUrlHistory, &FailingCreate);
    form.mnuDeleteItem_Click(static_cast<int>(CleanupItem::ClearHistory));
    ExpectSeenBusy();
    ExpectRestored();
}

TEST_F(DeleteMenuTest, DeclinedRecycleBinRestoresAfterTheQuestion) {
    Sandbox sandbox;
    if (!test_support::StartWithEmptyBin(sandbox.Root())) {
        GTEST_SKIP() << "the recycle bin is not empty: not a sandboxed HOME";
    }
    frmDevice& form = OpenWindow();
    const std::wstring file = sandbox.Path(L"one.bin");
    WriteFileOfSize(file, 10);
    test_support::Recycle({file});
    test_support::AskRecorder asks(IDCANCEL);
    asks.OnAsk(&Look);

    form.mnuDeleteItem_Click(static_cast<int>(CleanupItem::EmptyRecycleBin));

    ExpectSeenBusy();
    ExpectRestored();
    SHQUERYRBINFO info;
    ASSERT_TRUE(test_support::QueryBin(info));
    EXPECT_EQ(info.i64NumItems, 1);
    ::SHEmptyRecycleBinW(nullptr, nullptr, SHERB_NOCONFIRMATION | SHERB_NOPROGRESSUI | SHERB_NOSOUND);
}

TEST_F(DeleteMenuTest, UnknownIndexDoesNothing) {
    frmDevice& form = OpenWindow();
    form.mnuDeleteItem_Click(6);
    EXPECT_FALSE(g_seen.has_value());
    ExpectRestored();
}

} // namespace
} // namespace tavimo
