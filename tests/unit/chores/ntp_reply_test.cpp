#include "chores/ntp_reply.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

namespace tavimo {
namespace {

constexpr std::uint32_t kUnixEpochInNtp = 2208988800u;
constexpr std::int64_t kMs = 1000;
constexpr std::int64_t kBase = 1751286896 * kMs;    // 2025-06-30 12:34:56.000 UTC, in ms since 1970
constexpr std::int64_t kWrap = 2085978496 * kMs;    // 2036-02-07 06:28:16.000: NTP seconds wrap to 0
constexpr std::int64_t kLeapDay = 1709164800 * kMs; // 2024-02-29 00:00:00.000

std::string Show(const UtcTime& t) {
    char text[40];
    std::snprintf(text, sizeof(text), "%04d-%02d-%02d %02d:%02d:%02d.%03d", t.year, t.month, t.day, t.hour,
                  t.minute, t.second, t.millisecond);
    return text;
}

// A moment given in milliseconds since 1970, as our clock and as NTP write it.
ClockTicks TicksAt(std::int64_t unixMs) {
    return (unixMs + 11644473600 * kMs) * 10000;
}
NtpTimestamp NtpAt(std::int64_t unixMs) {
    const std::int64_t ms = (unixMs % kMs + kMs) % kMs;
    const std::int64_t seconds = (unixMs - ms) / kMs + kUnixEpochInNtp;
    return (static_cast<std::uint64_t>(seconds) & 0xFFFFFFFFu) << 32 |
           ((static_cast<std::uint64_t>(ms) << 32) + 500) / 1000;
}

TEST(Ntp_Request, CarriesTheTransmitTimestampAndOtherwiseModeThreeVersionOne) {
    std::array<unsigned char, 48> expected{};
    expected[0] = 0x0B;
    const unsigned char stamp[] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    std::copy(std::begin(stamp), std::end(stamp), expected.begin() + 40);
    EXPECT_EQ(NtpRequest(0x0123456789ABCDEFu), expected);
}

TEST(Ntp_TransmitStamp, IsTheClockAboveAMillisecondAndRandomBelow) {
    struct Case {
        std::int64_t unixMs;
        NtpTimestamp clock;
    };
    const Case cases[] = {
        {0, NtpTimestamp{kUnixEpochInNtp} << 32},
        {kBase + 250, NtpTimestamp{3960275696u} << 32 | 0x40000000u},
        {kWrap - 500, NtpTimestamp{0xFFFFFFFFu} << 32 | 0x80000000u}, // the last second of the 1900 era
        {kWrap + 1500, NtpTimestamp{1} << 32 | 0x80000000u},          // the era after the wrap
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NtpFromClock(TicksAt(c.unixMs)), c.clock) << c.unixMs;
        for (const std::uint32_t random : {0u, 0xFFFFFFFFu, 0x12345678u}) {
            const NtpTimestamp stamp = NtpTransmitStamp(TicksAt(c.unixMs), random);
            EXPECT_EQ(stamp & ~kNtpRandomFractionMask, c.clock & ~kNtpRandomFractionMask) << c.unixMs;
            EXPECT_EQ(stamp & kNtpRandomFractionMask, random & kNtpRandomFractionMask) << c.unixMs;
        }
    }
    // Every bit below the millisecond is random, so an off-path guess must cover them all.
    EXPECT_LT(kNtpRandomFractionMask, (NtpTimestamp{1} << 32) / 1000);
    EXPECT_GE(kNtpRandomFractionMask * 2 + 1, (NtpTimestamp{1} << 32) / 1000);
}

TEST(Ntp_Seconds, ReadTheEraAndGiveTheUtcCalendarTime) {
    struct Case {
        std::uint32_t ntpSeconds;
        UtcTime expected;
    };
    const Case cases[] = {
        {kUnixEpochInNtp, {1970, 1, 1, 0, 0, 0}},
        {kUnixEpochInNtp + 19782u * 86400u, {2024, 2, 29, 0, 0, 0}}, // whole days: midnight of the leap day
        {kUnixEpochInNtp + 19782u * 86400u - 1u, {2024, 2, 28, 23, 59, 59}},
        {3960275696u, {2025, 6, 30, 12, 34, 56}},
        {0xFFFFFFFFu, {2036, 2, 7, 6, 28, 15}}, // the last second of the 1900 era
        {0u, {2036, 2, 7, 6, 28, 16}},          // the wrap: the next era begins
        {1u, {2036, 2, 7, 6, 28, 17}},
        {61505152u, {2038, 1, 19, 3, 14, 8}}, // past a signed 32-bit count since 1970
        {2021563904u, {2100, 3, 1, 0, 0, 0}}, // 2100 is no leap year
        {0x7FFFFFFFu, {2104, 2, 26, 9, 42, 23}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Show(UtcFromUnixSeconds(NtpSecondsToUnix(c.ntpSeconds))), Show(c.expected)) << c.ntpSeconds;
    }
}

std::vector<unsigned char> Reply(NtpTimestamp originate, NtpTimestamp receive, NtpTimestamp transmit,
                                 unsigned char first = 0x24, unsigned char stratum = 2,
                                 std::size_t size = 48) {
    std::vector<unsigned char> bytes(size < 48 ? 48 : size, 0);
    bytes[0] = first; // leap indicator, version, mode
    bytes[1] = stratum;
    for (std::size_t i = 0; i < 8; ++i) {
        const int shift = 56 - 8 * static_cast<int>(i);
        bytes[24 + i] = static_cast<unsigned char>(originate >> shift);
        bytes[32 + i] = static_cast<unsigned char>(receive >> shift);
        bytes[40 + i] = static_cast<unsigned char>(transmit >> shift);
    }
    bytes.resize(size);
    return bytes;
}

// Our request goes out at kBase + 0.000 with random bits below the millisecond; the server, 1.250 s ahead
// of us, takes it 4 ms later and answers 2 ms after that; the answer is back 10 ms after we sent, 4 ms
// on the way each way: the time at arrival is kBase + 1.260.
TEST(Ntp_DecodeReply, TakesOnlyTheServersAnswerToOurOwnRequest) {
    const NtpTimestamp sent = NtpAt(kBase) | 0x2A5F31u;
    const ClockTicks arrival = TicksAt(kBase + 10);
    const NtpTimestamp received = NtpAt(kBase + 1254);
    const NtpTimestamp transmitted = NtpAt(kBase + 1256);
    const auto answer = [&](unsigned char first = 0x24, unsigned char stratum = 2, std::size_t size = 48) {
        return Reply(sent, received, transmitted, first, stratum, size);
    };
    struct Case {
        const char* name;
        std::vector<unsigned char> datagram;
        bool accepted;
    };
    const Case cases[] = {
        {"version 4 server reply", answer(), true},
        {"version 3, leap second ahead", answer(0x5C), true},
        {"stratum 1", answer(0x24, 1), true},
        {"stratum 15", answer(0x24, 15), true},
        {"extension fields after the 48 bytes", answer(0x24, 2, 68), true},
        {"originate one bit off", Reply(sent ^ 1u, received, transmitted), false},
        {"originate off in the seconds", Reply(sent ^ (NtpTimestamp{1} << 32), received, transmitted), false},
        {"originate without our random bits", Reply(sent & ~kNtpRandomFractionMask, received, transmitted),
         false},
        {"originate zero", Reply(0, received, transmitted), false},
        {"47 bytes", answer(0x24, 2, 47), false},
        {"empty", {}, false},
        {"client mode", answer(0x23), false},
        {"broadcast mode", answer(0x25), false},
        {"leap indicator 3: server not synchronised", answer(0xE4), false},
        {"stratum 0: Kiss-o'-Death", answer(0x24, 0), false},
        {"stratum 16", answer(0x24, 16), false},
        {"transmit seconds zero", Reply(sent, received, transmitted & 0xFFFFFFFFu), false},
        {"receive seconds zero", Reply(sent, received & 0xFFFFFFFFu, transmitted), false},
        {"transmit time before 1970", Reply(sent, received, NtpAt(-kMs)), false},
    };
    for (const auto& c : cases) {
        const auto decoded = DecodeNtpReply(c.datagram, sent, arrival);
        ASSERT_EQ(decoded.has_value(), c.accepted) << c.name;
        if (decoded) {
            EXPECT_EQ(Show(*decoded), "2025-06-30 12:34:57.260") << c.name;
        }
    }
    EXPECT_FALSE(DecodeNtpReply(Reply(0, received, transmitted), 0, arrival))
        << "a zero sent stamp matches nothing";
}

TEST(Ntp_DecodeReply, SetsTheServersTimeAtArrivalToTheMillisecond) {
    // Times in ms since 1970: T1 and T4 on our clock, T2 and T3 on the server's.
    struct Case {
        const char* name;
        std::int64_t sent, received, transmitted, arrived;
        const char* expected;
    };
    const Case cases[] = {
        {"in step, no delay", kBase, kBase, kBase, kBase, "2025-06-30 12:34:56.000"},
        {"server 1.240 s ahead, 10 ms each way, 10 ms at the server", kBase, kBase + 1250, kBase + 1260,
         kBase + 30, "2025-06-30 12:34:57.270"},
        {"3 s each way: the time at arrival, not 3 s slow", kBase, kBase + 3000, kBase + 3000, kBase + 6000,
         "2025-06-30 12:35:02.000"},
        {"3 s each way, server 0.437 s behind", kBase, kBase + 2563, kBase + 2563, kBase + 6000,
         "2025-06-30 12:35:01.563"},
        {"our clock 2 h fast", kBase + 7200 * kMs, kBase + 4, kBase + 5, kBase + 7200 * kMs + 9,
         "2025-06-30 12:34:56.009"},
        {"our clock 23 years slow, result on the leap day's last millisecond",
         kLeapDay - 23 * 365 * 86400 * kMs, kLeapDay + 86400 * kMs - 2, kLeapDay + 86400 * kMs - 2,
         kLeapDay - 23 * 365 * 86400 * kMs + 2, "2024-02-29 23:59:59.999"},
        {"we after the 2036 wrap, the server before it", kWrap + 1000, kWrap - 1500, kWrap - 1500,
         kWrap + 1000, "2036-02-07 06:28:14.500"},
        {"we before the 2036 wrap, the server after it", kWrap - 5000, kWrap + 2250, kWrap + 2250,
         kWrap - 5000, "2036-02-07 06:28:18.250"},
        {"a result before 1970", 0, -2000, 0, 0, nullptr},
    };
    for (const auto& c : cases) {
        const NtpTimestamp sent = NtpAt(c.sent);
        const auto decoded =
            DecodeNtpReply(Reply(sent, NtpAt(c.received), NtpAt(c.transmitted)), sent, TicksAt(c.arrived));
        if (!c.expected) {
            EXPECT_FALSE(decoded) << c.name;
            continue;
        }
        ASSERT_TRUE(decoded) << c.name;
        EXPECT_EQ(Show(*decoded), c.expected) << c.name;
    }
}

} // namespace
} // namespace tavimo
