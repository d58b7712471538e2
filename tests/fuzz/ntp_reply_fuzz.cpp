// A datagram that reached the time-sync socket, as it came: any length, any bytes, with the transmit
// stamp of our request and our clock at arrival. A reply is accepted exactly when it is the server's
// answer to that request and gives a time in range, and the time is the one the four timestamps give,
// worked out here again in wider arithmetic.
//
// Input: one byte of flags (bit 0: the request's stamp is the datagram's own originate field, so the
// matching answer is easy to reach), the stamp (8 bytes, little-endian), the arrival (8 bytes,
// little-endian, 100 ns ticks since 1601), then the datagram.

#include "chores/ntp_reply.h"

#include "fuzz_support.h"

#include <cstdint>
#include <span>

using namespace tavimo;
using fuzz::Check;

namespace {

using Wide = __int128;

// Days from 1970-01-01 to the date, by the proleptic Gregorian calendar (the civil-from-days inverse,
// written out independently of the decoder).
std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day) {
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    const unsigned shiftedMonth = month > 2 ? month - 3 : month + 9; // March is month 0
    const unsigned dayOfYear = (153 * shiftedMonth + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

bool IsLeap(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

std::uint64_t Read64(const std::uint8_t* bytes, bool bigEndian) {
    std::uint64_t value = 0;
    for (int i = 0; i < 8; ++i) {
        value |= static_cast<std::uint64_t>(bytes[i]) << (bigEndian ? 56 - 8 * i : 8 * i);
    }
    return value;
}

Wide FloorDiv(Wide value, Wide divisor) {
    const Wide quotient = value / divisor;
    return quotient * divisor > value ? quotient - 1 : quotient;
}

constexpr std::int64_t kTicksPerSecond = 10000000;
constexpr std::int64_t kTicksTo1900 = std::int64_t{9435484800} * kTicksPerSecond;
constexpr std::int64_t kTicksTo1970 = std::int64_t{11644473600} * kTicksPerSecond;
constexpr std::int64_t kMillisecondsToYear10000 = std::int64_t{253402300800} * 1000;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t kHeader = 17;
    if (size < kHeader) {
        return 0;
    }
    const std::span<const unsigned char> datagram(data + kHeader, size - kHeader);
    const bool stampFromDatagram = (data[0] & 1) != 0 && datagram.size() >= 32;
    const NtpTimestamp sent =
        stampFromDatagram ? Read64(datagram.data() + 24, true) : Read64(data + 1, false);
    const auto arrival = static_cast<ClockTicks>(Read64(data + 9, false));
    const auto decoded = DecodeNtpReply(datagram, sent, arrival);

    // Whether the datagram is a reply to set the clock by, and the time it gives, worked out afresh.
    bool valid = datagram.size() >= kNtpPacketSize;
    Wide expectedMs = 0;
    if (valid) {
        const unsigned leap = datagram[0] >> 6;
        const unsigned mode = datagram[0] & 7u;
        const unsigned stratum = datagram[1];
        const NtpTimestamp originate = Read64(datagram.data() + 24, true);
        const NtpTimestamp receive = Read64(datagram.data() + 32, true);
        const NtpTimestamp transmit = Read64(datagram.data() + 40, true);
        const auto transmitSeconds = static_cast<std::int64_t>(transmit >> 32);
        // The 1900 era has the top bit set; a clear one counts from the 2036 wrap.
        const std::int64_t transmitSince1970 = (transmitSeconds & 0x80000000)
                                                   ? transmitSeconds - 2208988800
                                                   : transmitSeconds + 4294967296 - 2208988800;
        valid = mode == 4 && leap != 3 && stratum >= 1 && stratum <= 15 && originate == sent && sent != 0 &&
                receive >> 32 != 0 && transmitSeconds != 0 && transmitSince1970 >= 0 && arrival >= 0 &&
                arrival < kTicksTo1970 + kMillisecondsToYear10000 * 10000;
        if (valid) {
            const auto arrived = static_cast<NtpTimestamp>(
                FloorDiv(static_cast<Wide>(arrival - kTicksTo1900) * (Wide{1} << 32), kTicksPerSecond));
            const Wide sum = Wide{static_cast<std::int64_t>(receive - sent)} +
                             Wide{static_cast<std::int64_t>(transmit - arrived)};
            const Wide offset = FloorDiv(sum, 2);
            const Wide offsetTicks = FloorDiv(offset * kTicksPerSecond + (Wide{1} << 31), Wide{1} << 32);
            expectedMs = FloorDiv(arrival + offsetTicks - kTicksTo1970 + 5000, 10000);
            valid = expectedMs >= 0 && expectedMs < kMillisecondsToYear10000;
        }
    }
    Check(decoded.has_value() == valid, "accepted exactly when it is the answer to our request, in range");
    if (!decoded) {
        return 0;
    }

    const UtcTime& t = *decoded;
    Check(t.year >= 1970 && t.year <= 9999, "a four-digit year from 1970");
    Check(t.month >= 1 && t.month <= 12, "a month");
    Check(t.day >= 1 && t.day <= DaysInMonth(t.year, t.month), "a day of that month");
    Check(t.hour >= 0 && t.hour <= 23 && t.minute >= 0 && t.minute <= 59 && t.second >= 0 && t.second <= 59 &&
              t.millisecond >= 0 && t.millisecond <= 999,
          "a time of day");
    const Wide counted =
        (Wide{DaysFromCivil(t.year, static_cast<unsigned>(t.month), static_cast<unsigned>(t.day))} * 86400 +
         t.hour * 3600 + t.minute * 60 + t.second) *
            1000 +
        t.millisecond;
    Check(counted == expectedMs, "the calendar time is the arrival moved by the offset");
    return 0;
}
