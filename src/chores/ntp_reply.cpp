#include "chores/ntp_reply.h"

namespace tavimo {

namespace {

constexpr std::int64_t kSecondsFrom1900To1970 = 2208988800;
constexpr std::int64_t kSecondsFrom1601To1900 = 9435484800;
constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600;
constexpr std::int64_t kEraSeconds = std::int64_t{1} << 32;
constexpr std::int64_t kSecondsPerDay = 86400;
constexpr std::int64_t kTicksPerSecond = 10000000;
constexpr std::int64_t kTicksPerMillisecond = 10000;
constexpr std::int64_t kUnixMillisecondsAtYear10000 = std::int64_t{253402300800} * 1000;
constexpr ClockTicks kTicksAtYear10000 =
    (kSecondsFrom1601To1970 * 1000 + kUnixMillisecondsAtYear10000) * kTicksPerMillisecond;

constexpr std::size_t kOriginateOffset = 24;
constexpr std::size_t kReceiveOffset = 32;
constexpr std::size_t kTransmitOffset = 40;

NtpTimestamp BigEndian64(std::span<const unsigned char> bytes, std::size_t offset) {
    NtpTimestamp value = 0;
    for (std::size_t i = 0; i < 8; ++i) {
        value = value << 8 | bytes[offset + i];
    }
    return value;
}

// Division rounding toward minus infinity, and its remainder, never negative (divisor > 0).
struct Floored {
    std::int64_t quotient;
    std::int64_t remainder;
};
Floored FloorDivide(std::int64_t value, std::int64_t divisor) {
    const std::int64_t remainder = value % divisor;
    return remainder < 0 ? Floored{value / divisor - 1, remainder + divisor}
                         : Floored{value / divisor, remainder};
}

// An offset in NTP's 32.32 fixed point as clock ticks, rounded to the nearest tick.
ClockTicks TicksFromNtpOffset(std::int64_t offset) {
    const std::int64_t seconds = offset >> 32; // floor: the fraction below is then never negative
    const std::uint64_t fraction = static_cast<std::uint64_t>(offset) & 0xFFFFFFFFu;
    const auto fractionTicks = static_cast<std::int64_t>(
        (fraction * static_cast<std::uint64_t>(kTicksPerSecond) + 0x80000000u) >> 32);
    return seconds * kTicksPerSecond + fractionTicks;
}

// Days since 1970-01-01 as year, month and day (H. Hinnant's civil_from_days).
void CivilFromDays(std::int64_t days, UtcTime& time) {
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
    time.day = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    time.month = static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    time.year = static_cast<int>(yearOfEra + era * 400 + (time.month <= 2 ? 1 : 0));
}

} // namespace

NtpTimestamp NtpFromClock(ClockTicks ticks) {
    const auto [seconds, inSecond] = FloorDivide(ticks, kTicksPerSecond);
    // Modulo 2^32 seconds: the era falls away, as it does on the wire.
    const auto ntpSeconds = static_cast<std::uint64_t>(seconds - kSecondsFrom1601To1900) & 0xFFFFFFFFu;
    const std::uint64_t fraction =
        (static_cast<std::uint64_t>(inSecond) << 32) / static_cast<std::uint64_t>(kTicksPerSecond);
    return ntpSeconds << 32 | fraction;
}

NtpTimestamp NtpTransmitStamp(ClockTicks now, std::uint32_t randomBits) {
    return (NtpFromClock(now) & ~kNtpRandomFractionMask) | (randomBits & kNtpRandomFractionMask);
}

std::array<unsigned char, kNtpPacketSize> NtpRequest(NtpTimestamp transmit) {
    std::array<unsigned char, kNtpPacketSize> request{};
    request[0] = 0x0B;
    for (std::size_t i = 0; i < 8; ++i) {
        request[kTransmitOffset + i] = static_cast<unsigned char>(transmit >> (56 - 8 * i));
    }
    return request;
}

std::int64_t NtpSecondsToUnix(std::uint32_t ntpSeconds) {
    const std::int64_t sinceEraStart = (ntpSeconds & 0x80000000u) ? ntpSeconds : ntpSeconds + kEraSeconds;
    return sinceEraStart - kSecondsFrom1900To1970;
}

UtcTime UtcFromUnixSeconds(std::int64_t seconds) {
    const auto [days, inDay] = FloorDivide(seconds, kSecondsPerDay);
    UtcTime time;
    CivilFromDays(days, time);
    time.hour = static_cast<int>(inDay / 3600);
    time.minute = static_cast<int>(inDay % 3600 / 60);
    time.second = static_cast<int>(inDay % 60);
    return time;
}

std::optional<UtcTime> DecodeNtpReply(std::span<const unsigned char> datagram, NtpTimestamp sent,
                                      ClockTicks arrival) {
    if (datagram.size() < kNtpPacketSize) {
        return std::nullopt;
    }
    const unsigned leap = datagram[0] >> 6;
    const unsigned mode = datagram[0] & 0x07;
    const unsigned stratum = datagram[1];
    if (mode != 4 || leap == 3 || stratum < 1 || stratum > 15) {
        return std::nullopt;
    }
    // The server copies our transmit timestamp here; only the answer to our own request carries it.
    const NtpTimestamp originate = BigEndian64(datagram, kOriginateOffset);
    if (originate == 0 || originate != sent) {
        return std::nullopt;
    }
    const NtpTimestamp receive = BigEndian64(datagram, kReceiveOffset);
    const NtpTimestamp transmit = BigEndian64(datagram, kTransmitOffset);
    if (receive >> 32 == 0 || transmit >> 32 == 0) {
        return std::nullopt; // the server never filled them in
    }
    if (NtpSecondsToUnix(static_cast<std::uint32_t>(transmit >> 32)) < 0) {
        return std::nullopt;
    }
    // Our own clock, but outside this range the sums below could overflow.
    if (arrival < 0 || arrival >= kTicksAtYear10000) {
        return std::nullopt;
    }
    // Differences modulo 2^64 read as signed: right across an era's wrap while the clocks are within 68
    // years of each other.
    const auto outbound = static_cast<std::int64_t>(receive - sent);
    const auto inbound = static_cast<std::int64_t>(transmit - NtpFromClock(arrival));
    // Halved before they are added, since a forged reply can make each use all 64 bits.
    const std::int64_t offset = (outbound >> 1) + (inbound >> 1) + (((outbound & 1) + (inbound & 1)) >> 1);
    const ClockTicks corrected = arrival + TicksFromNtpOffset(offset);
    const std::int64_t unixMilliseconds =
        FloorDivide(corrected - kSecondsFrom1601To1970 * kTicksPerSecond + kTicksPerMillisecond / 2,
                    kTicksPerMillisecond)
            .quotient;
    if (unixMilliseconds < 0 || unixMilliseconds >= kUnixMillisecondsAtYear10000) {
        return std::nullopt;
    }
    UtcTime time = UtcFromUnixSeconds(unixMilliseconds / 1000);
    time.millisecond = static_cast<int>(unixMilliseconds % 1000);
    return time;
}

} // namespace tavimo
