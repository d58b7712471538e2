#pragma once
// The time server's side of the exchange as plain data: the request to send, and the reply's bytes
// turned into the time to set or refused. No system headers: the bytes come from the network.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace tavimo {

inline constexpr std::size_t kNtpPacketSize = 48;

// An NTP timestamp as it travels: whole seconds of the era in the high 32 bits, the fraction of a
// second in the low 32. The era itself is not carried; it wraps every 2^32 seconds.
using NtpTimestamp = std::uint64_t;

// A moment of the system clock: 100 ns ticks since 1601-01-01 00:00:00 UTC, as a FILETIME counts.
using ClockTicks = std::int64_t;

// The fraction bits of our transmit timestamp that carry random bits instead of the clock: those below
// a millisecond, which the clock we set does not keep anyway. They make the timestamp a guess for
// anyone who did not see the request.
inline constexpr NtpTimestamp kNtpRandomFractionMask = (NtpTimestamp{1} << 22) - 1;

// A UTC time to the millisecond, in the Gregorian calendar.
struct UtcTime {
    int year = 1970;
    int month = 1; // 1..12
    int day = 1;   // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    bool operator==(const UtcTime&) const = default;
};

// The clock's moment as an NTP timestamp (of whatever era the moment falls in).
NtpTimestamp NtpFromClock(ClockTicks ticks);

// The transmit timestamp for a request sent at `now`: the clock's time with the bits of
// kNtpRandomFractionMask taken from `randomBits`.
NtpTimestamp NtpTransmitStamp(ClockTicks now, std::uint32_t randomBits);

// A client request: leap indicator 0, version 1, mode 3 (0x0B), the transmit timestamp in bytes 40 to
// 47, every other byte zero.
std::array<unsigned char, kNtpPacketSize> NtpRequest(NtpTimestamp transmit);

// The transmit time's whole seconds as seconds since 1970-01-01 00:00:00 UTC. The 32-bit count wraps
// on 2036-02-07 06:28:16; the era is read as RFC 4330 says: top bit set counts from 1900, top bit clear
// from that wrap.
std::int64_t NtpSecondsToUnix(std::uint32_t ntpSeconds);

// Seconds since 1970-01-01 00:00:00 UTC as a calendar date and time of day (millisecond 0).
UtcTime UtcFromUnixSeconds(std::int64_t seconds);

// The time to set the clock to, from the reply to the request whose transmit timestamp was `sent`,
// received when our clock read `arrival`: the clock's offset from the server, ((T2 - T1) + (T3 - T4)) / 2
// with T1 = `sent`, T2 and T3 the reply's receive and transmit timestamps and T4 = `arrival`, added to
// `arrival` and rounded to the millisecond. The network's delay drops out as long as it is the same
// both ways, and the differences are taken modulo the era, so the 2036 wrap costs nothing.
// Nothing when the datagram is not such a reply: shorter than 48 bytes, not server mode (4), leap
// indicator 3 (server unsynchronised), stratum outside 1..15 (0 is a Kiss-o'-Death), an originate
// timestamp other than `sent` (an answer to another request, or a forgery) or zero, receive or
// transmit seconds zero, a transmit time before 1970, or a result before 1970 or after 9999.
std::optional<UtcTime> DecodeNtpReply(std::span<const unsigned char> datagram, NtpTimestamp sent,
                                      ClockTicks arrival);

} // namespace tavimo
