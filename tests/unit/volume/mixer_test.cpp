#include "volume/mixer.h"

#include "volume_fakes.h"

#include <gtest/gtest.h>

namespace tavimo {
namespace {

using fakes::MixerWrite;
using MixerTest = fakes::SoundTest;

TEST_F(MixerTest, ErrorTextShowsCodeAndTextForEveryCode) {
    struct Case {
        MMRESULT code;
        const wchar_t* text;
    };
    const Case cases[] = {
        {0, L""},
        {1, L"[1] "},
        {2, L"[2] 指定されたデバイスIDは無効です。"},
        {3, L"[3] "},
        {4, L"[4] 指定リソースはすでに割り当て済みです。"},
        {5, L"[5] 指定されたハンドルは無効です。"},
        {6, L"[6] 利用可能なミキサーデバイスがありません。"},
        {7, L"[7] リソースを割り当てることはできません｡"}, // half-width full stop
        {8, L"[8] "},
        {9, L"[9] "},
        {10, L"[10] 1つ以上の無効なフラグがあります。"},
        {11, L"[11] 1つ以上の無効なパラメータがあります。"},
        {12, L"[12] "},
        {1024, L"[1024] "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MixerErrorText(c.code), c.text) << c.code;
    }
}

// The mute is the speakers' mute control, found by type: control 2 is the WAVE level on this mixer.
TEST_F(MixerTest, MuteToggleWritesMinusOneThenZeroToTheSpeakersMute) {
    EXPECT_EQ(ToggleMixerMute(false).muted, 0);
    EXPECT_EQ(ToggleMixerMute(true).muted, 1);
    EXPECT_EQ(ToggleMixerMute(false).muted, 1);
    EXPECT_EQ(ToggleMixerMute(true).muted, 0);
    EXPECT_EQ(mixer.writes, (std::vector<MixerWrite>{{1, 0xFFFFFFFF}, {1, 0}}));
    EXPECT_EQ(mixer.Value(2), 65535u);
    EXPECT_TRUE(asks.Calls().empty());
}

TEST_F(MixerTest, UnreadableMuteCountsAsOffSoATogglesSwitchesItOn) {
    mixer.unreadable = {1};
    mixer.Value(1) = 0xFFFFFFFF;
    EXPECT_EQ(ToggleMixerMute(false).muted, 0);
    EXPECT_EQ(ToggleMixerMute(true).muted, 1);
    EXPECT_EQ(mixer.writes, (std::vector<MixerWrite>{{1, 0xFFFFFFFF}}));
}

TEST_F(MixerTest, WithoutAMuteOnTheSpeakersNothingIsWritten) {
    mixer.lines[0].controls.pop_back();
    EXPECT_EQ(ToggleMixerMute(true).muted, 0);
    EXPECT_TRUE(mixer.writes.empty());
    EXPECT_TRUE(asks.Calls().empty());
}

// A toggle reports the switch as it reads afterwards, and whether that differs from before ("/mute"
// succeeds only then): a mixer that opened, or a write it accepted, is not enough.
TEST_F(MixerTest, ToggleReportsTheSwitchAsItReadsAfterwards) {
    struct Case {
        const char* name;
        void (*arrange)(fakes::FakeMixer&);
        bool toggled;
        int muted;
        std::vector<MixerWrite> writes;
    };
    const Case cases[] = {
        {"a mute on the speakers", [](fakes::FakeMixer&) {}, true, 1, {{1, 0xFFFFFFFF}}},
        {"a mute that cannot be read",
         [](fakes::FakeMixer& m) { m.unreadable = {1}; },
         true,
         1,
         {{1, 0xFFFFFFFF}}},
        {"no mute on the speakers",
         [](fakes::FakeMixer& m) { m.lines[0].controls.pop_back(); },
         false,
         0,
         {}},
        {"no speakers line", [](fakes::FakeMixer& m) { m.lines.erase(m.lines.begin()); }, false, 0, {}},
        {"a mute that refuses the change",
         [](fakes::FakeMixer& m) { m.unwritable = {1}; },
         false,
         0,
         {{1, 0xFFFFFFFF}}},
        {"a mute that ignores the change",
         [](fakes::FakeMixer& m) { m.ignoring = {1}; },
         false,
         0,
         {{1, 0xFFFFFFFF}}},
        {"a muted switch that refuses the change",
         [](fakes::FakeMixer& m) {
             m.Value(1) = 0xFFFFFFFF;
             m.unwritable = {1};
         },
         false,
         1,
         {{1, 0}}},
    };
    for (const auto& c : cases) {
        mixer = {};
        c.arrange(mixer);
        const MixerMute mute = ToggleMixerMute(true);
        EXPECT_EQ(mute.toggled, c.toggled) << c.name;
        EXPECT_EQ(mute.muted, c.muted) << c.name;
        EXPECT_EQ(mute.openError, MMSYSERR_NOERROR) << c.name;
        EXPECT_EQ(mixer.writes, c.writes) << c.name;
        EXPECT_EQ(mixer.opens, mixer.closes) << c.name;
    }
    EXPECT_TRUE(asks.Calls().empty());
}

TEST_F(MixerTest, LevelsAreWrittenTruncatedAndReadBackRoundedToEven) {
    struct Case {
        int percent;
        LONG maximum;
        DWORD raw;
        int readBack;
    };
    const Case cases[] = {
        {100, 65535, 65535, 100}, {0, 65535, 0, 0},  {50, 65535, 32767, 50},
        {75, 65535, 49151, 75},   {37, 200, 74, 37},
    };
    for (const auto& c : cases) {
        mixer.writes.clear();
        mixer.Control(2)->maximum = c.maximum;
        EXPECT_EQ(SetMixerVolume(c.percent, kMixerWaveOut), MMSYSERR_NOERROR);
        EXPECT_EQ(mixer.writes, (std::vector<MixerWrite>{{2, c.raw}})) << c.percent;
        EXPECT_EQ(GetMixerVolume(kMixerWaveOut), c.readBack) << c.percent;
    }
    mixer.Value(2) = 25;
    mixer.Control(2)->maximum = 200;
    EXPECT_EQ(GetMixerVolume(kMixerWaveOut), 12);
    mixer.Value(2) = 75;
    EXPECT_EQ(GetMixerVolume(kMixerWaveOut), 38);
    EXPECT_EQ(mixer.Value(0), 65535u) << "the master line was touched";
}

TEST_F(MixerTest, MissingLineOrUnreadableLevelReadsZeroSilently) {
    EXPECT_EQ(GetMixerVolume(kMixerCompactDisc), 0);
    EXPECT_EQ(SetMixerVolume(50, kMixerCompactDisc), MMSYSERR_NOERROR); // a missing line is no error
    EXPECT_TRUE(mixer.writes.empty());
    mixer.unreadable = {0};
    EXPECT_EQ(GetMixerVolume(kMixerSpeakers), 0);
    EXPECT_TRUE(asks.Calls().empty());
}

// A mixer that cannot be opened is handed back for the window to report, by the setter and the mute
// (read or toggled) alike; reading a level just reads 0. Nothing is shown from here.
TEST_F(MixerTest, ChangesAndTheMuteHandBackAMixerThatWillNotOpen) {
    for (const MMRESULT code : {MMSYSERR_BADDEVICEID, MMSYSERR_NODRIVER}) {
        mixer.openResult = code;
        EXPECT_EQ(GetMixerVolume(kMixerSpeakers), 0);
        EXPECT_EQ(SetMixerVolume(50, kMixerSpeakers), code);
        for (const bool toggle : {false, true}) {
            const MixerMute mute = ToggleMixerMute(toggle);
            EXPECT_EQ(mute.openError, code) << toggle;
            EXPECT_EQ(mute.muted, 0) << toggle;
            EXPECT_FALSE(mute.toggled) << toggle;
        }
    }
    EXPECT_TRUE(mixer.writes.empty());
    EXPECT_TRUE(asks.Calls().empty());
}

} // namespace
} // namespace tavimo
