// The mixer's error box, which the window and "/mute" show from what the volume calls hand back.
#include "app/app_main.h"
#include "app/mixer_error.h"

#include "platform/busy.h"
#include "volume_fakes.h"

#include <gtest/gtest.h>

namespace tavimo {
namespace {

using MixerErrorTest = fakes::SoundTest;

const HWND kOwner = reinterpret_cast<HWND>(static_cast<UINT_PTR>(0x1234));

TEST_F(MixerErrorTest, BoxShowsTheCodeAndItsTextOwnedByTheWindowWithTheBusyFlagUp) {
    for (const bool busyBefore : {false, true}) {
        asks.Clear();
        SetBusy(busyBefore);
        ShowMixerError(MMSYSERR_NODRIVER, kOwner);
        ASSERT_EQ(asks.Calls().size(), 1u);
        const test_support::AskCall& box = asks.Calls()[0];
        EXPECT_EQ(box.text, L"[6] 利用可能なミキサーデバイスがありません。");
        EXPECT_EQ(box.caption, L"Tavimo");
        EXPECT_EQ(box.type, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
        EXPECT_EQ(box.owner, kOwner);
        // While it is up, the box taking the activation must not close the window under it.
        EXPECT_TRUE(box.busy);
        EXPECT_EQ(IsBusy(), busyBefore);
    }
    asks.Clear();
    ShowMixerError(MMSYSERR_NOERROR, kOwner);
    EXPECT_TRUE(asks.Calls().empty());
}

TEST_F(MixerErrorTest, MuteSwitchOnAMixerThatWillNotOpenSaysWhyAndFails) {
    mixer.openResult = MMSYSERR_BADDEVICEID;
    EXPECT_EQ(RunSwitch(L"/mute"), 1);
    ASSERT_EQ(asks.Calls().size(), 1u);
    EXPECT_EQ(asks.Calls()[0].text, L"[2] 指定されたデバイスIDは無効です。");
    EXPECT_EQ(asks.Calls()[0].owner, nullptr);
    EXPECT_TRUE(mixer.writes.empty());

    mixer = {};
    asks.Clear();
    EXPECT_EQ(RunSwitch(L"/MUTE"), 0);
    EXPECT_TRUE(asks.Calls().empty());
    EXPECT_EQ(mixer.writes, (std::vector<fakes::MixerWrite>{{1, 0xFFFFFFFF}}));
}

} // namespace
} // namespace tavimo
