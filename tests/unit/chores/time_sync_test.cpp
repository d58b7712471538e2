// The clock request over real loopback UDP against a server of the test's own; the clock is a recorder.
// Winsock's headers come before windows.h.
#include "platform/winsock.h"

#include <ws2tcpip.h>

#include "chores/time_sync.h"

#include "seam.h"
#include "udp_port.h"
#include "worker_thread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

namespace tavimo {
namespace {

using Bytes = std::vector<unsigned char>;

constexpr ClockTicks kTicksPerMs = 10000;

ClockTicks RealClock() {
    FILETIME now{};
    ::GetSystemTimeAsFileTime(&now);
    return static_cast<ClockTicks>(static_cast<std::uint64_t>(now.dwHighDateTime) << 32 | now.dwLowDateTime);
}

void PutTimestamp(Bytes& bytes, std::size_t offset, NtpTimestamp value) {
    for (std::size_t i = 0; i < 8; ++i) {
        bytes[offset + i] = static_cast<unsigned char>(value >> (56 - 8 * i));
    }
}

NtpTimestamp TimestampAt(const Bytes& bytes, std::size_t offset) {
    NtpTimestamp value = 0;
    for (std::size_t i = 0; i < 8; ++i) {
        value = value << 8 | bytes[offset + i];
    }
    return value;
}

enum class Sender { Server, OtherPort };
// What the answer's originate timestamp holds.
enum class Originate { Copied, LastBitFlipped, Zero };

// One datagram the server sends back. The server stamps its receive time when the request has come
// (after the request's own time on the way), holds each answer `heldMs`, stamps its transmit time and
// sends it, `inTransitMs` later.
struct Answer {
    Originate originate = Originate::Copied;
    DWORD heldMs = 0;
    DWORD inTransitMs = 0;
    ClockTicks lie = 0; // added to the server's times: what a forger would like the clock to show
    Sender from = Sender::Server;
    unsigned char first = 0x24;
    unsigned char stratum = 2;
    std::size_t size = 48;
};

constexpr ClockTicks kTwoHours = 2 * 3600 * 1000 * kTicksPerMs;

SOCKET BoundSocket(const char* address, unsigned short port) {
    SOCKET s = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, address, &local.sin_addr);
    local.sin_port = htons(port);
    EXPECT_EQ(::bind(s, reinterpret_cast<const sockaddr*>(&local), sizeof(local)), 0) << address;
    return s;
}

unsigned short PortOf(SOCKET s) {
    sockaddr_in bound{};
    int length = sizeof(bound);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&bound), &length);
    return ntohs(bound.sin_port);
}

// A time server on 127.0.0.1 whose clock runs 3 h 25 min 45 s and a fraction behind the real one: the
// fraction is chosen when the request comes so that its receive time falls on half a second, and a
// clock set without the milliseconds is half a second or more off. It takes the first request and
// answers it as scripted.
class FakeTimeServer {
  public:
    FakeTimeServer(std::vector<Answer> answers, DWORD requestInTransitMs = 0, long waitSeconds = 5)
        : answers_(std::move(answers)), requestInTransitMs_(requestInTransitMs), waitSeconds_(waitSeconds) {
        server_.reset(BoundSocket("127.0.0.1", 0));
        port_ = PortOf(server_.get());
        otherPort_.reset(BoundSocket("127.0.0.1", 0));
        thread_ = std::make_unique<test_support::WorkerThread>([this] { Serve(); });
    }
    ~FakeTimeServer() { Finish(); }

    unsigned short Port() const { return port_; }
    // What came in and how the server's clock ran, once the server has finished.
    void Finish() {
        if (thread_) {
            thread_->Join();
        }
    }
    const Bytes& Request() const { return request_; }
    unsigned short RequestPort() const { return requestPort_; }
    ClockTicks RequestCame() const { return requestCame_; }
    ClockTicks Shift() const { return shift_; }

  private:
    static constexpr ClockTicks kBehind = -((3 * 60 + 25) * 60 + 45) * 1000 * kTicksPerMs;
    static constexpr ClockTicks kSecond = 1000 * kTicksPerMs;

    void Serve() {
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(server_.get(), &readable);
        timeval wait{waitSeconds_, 0};
        if (::select(0, &readable, nullptr, nullptr, &wait) != 1) {
            return;
        }
        unsigned char buffer[512];
        sockaddr_in client{};
        int length = sizeof(client);
        const int received = ::recvfrom(server_.get(), reinterpret_cast<char*>(buffer), sizeof(buffer), 0,
                                        reinterpret_cast<sockaddr*>(&client), &length);
        requestCame_ = RealClock();
        if (received < 0) {
            return;
        }
        request_.assign(buffer, buffer + received);
        requestPort_ = ntohs(client.sin_port);
        const NtpTimestamp originate = received >= 48 ? TimestampAt(request_, 40) : 0;

        ::Sleep(requestInTransitMs_);
        const ClockTicks arrived = RealClock();
        shift_ = kBehind + (kSecond / 2 - (arrived + kBehind) % kSecond + kSecond) % kSecond;
        for (const Answer& answer : answers_) {
            Bytes reply(answer.size < 48 ? 48 : answer.size, 0);
            reply[0] = answer.first;
            reply[1] = answer.stratum;
            PutTimestamp(reply, 24,
                         answer.originate == Originate::Copied           ? originate
                         : answer.originate == Originate::LastBitFlipped ? originate ^ 1u
                                                                         : 0);
            PutTimestamp(reply, 32, NtpFromClock(arrived + shift_ + answer.lie));
            ::Sleep(answer.heldMs);
            PutTimestamp(reply, 40, NtpFromClock(RealClock() + shift_ + answer.lie));
            reply.resize(answer.size);
            ::Sleep(answer.inTransitMs);
            const SOCKET from = answer.from == Sender::Server ? server_.get() : otherPort_.get();
            ::sendto(from, reinterpret_cast<const char*>(reply.data()), static_cast<int>(reply.size()), 0,
                     reinterpret_cast<const sockaddr*>(&client), sizeof(client));
        }
    }

    std::vector<Answer> answers_;
    DWORD requestInTransitMs_;
    long waitSeconds_;
    WinsockScope winsock_; // before the sockets: up when they are made, down after they go
    unique_socket server_;
    unique_socket otherPort_;
    unsigned short port_ = 0;
    std::unique_ptr<test_support::WorkerThread> thread_;
    Bytes request_;
    unsigned short requestPort_ = 0;
    ClockTicks requestCame_ = 0;
    ClockTicks shift_ = 0;
};

struct ClockSet {
    SYSTEMTIME asked;
    ClockTicks realTime; // the real clock when it was asked
};
std::vector<ClockSet> g_clockSets;
BOOL g_clockAnswer = TRUE;

BOOL WINAPI RecordClockSet(const SYSTEMTIME* time) {
    g_clockSets.push_back({*time, RealClock()});
    return g_clockAnswer;
}

// How far the time asked for is from the server's time at that moment, in ms.
std::int64_t MillisecondsOff(const ClockSet& set, ClockTicks serverShift) {
    FILETIME asked{};
    EXPECT_TRUE(::SystemTimeToFileTime(&set.asked, &asked));
    const auto askedTicks =
        static_cast<ClockTicks>(static_cast<std::uint64_t>(asked.dwHighDateTime) << 32 | asked.dwLowDateTime);
    return (askedTicks - (set.realTime + serverShift)) / kTicksPerMs;
}

class TimeSync : public ::testing::Test {
  protected:
    void SetUp() override {
        g_clockSets.clear();
        g_clockAnswer = TRUE;
    }
    // The seam points at the loopback server: nothing here reaches a public server or the real clock.
    test_support::ScopedOverride<TimeSyncApi> Seam(unsigned short port) {
        return {g_timeSync, TimeSyncApi{"127.0.0.1", port, &RecordClockSet}};
    }
};

TEST_F(TimeSync, OnlyTheServersAnswerToTheRequestSetsTheClockToTheServersTime) {
    // Every one is two hours out, so taking any of them would show.
    const std::vector<Answer> flawed = {
        {.originate = Originate::LastBitFlipped, .lie = kTwoHours},
        {.originate = Originate::Zero, .lie = kTwoHours},
        {.lie = kTwoHours, .size = 47},
        {.lie = kTwoHours, .from = Sender::OtherPort},
        {.lie = kTwoHours, .first = 0x23}, // client mode
        {.lie = kTwoHours, .stratum = 0},  // Kiss-o'-Death
    };
    std::vector<Answer> flawedThenGood = flawed;
    // After a pause at the server, with a fraction's worth of extra bytes.
    flawedThenGood.push_back({.heldMs = 300, .size = 52});

    struct Case {
        const char* name;
        std::vector<Answer> answers;
        DWORD requestInTransitMs;
        BOOL clockAnswer;
        bool result;
        bool clockAsked;
    };
    Bytes requestHead(40, 0);
    requestHead[0] = 0x0B;
    const Case cases[] = {
        {"silence", {}, 0, TRUE, false, false},
        {"only flawed or forged answers", flawed, 0, TRUE, false, false},
        {"flawed and forged answers, then the server's own", flawedThenGood, 0, TRUE, true, true},
        // 3 s on the way each way: a clock set from the transmit time alone would be 3 s slow.
        {"an answer 3 s on the way", {{.inTransitMs = 3000}}, 3000, TRUE, true, true},
        {"the clock refuses", {Answer{}}, 0, FALSE, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_clockSets.clear();
        g_clockAnswer = c.clockAnswer;
        FakeTimeServer server(c.answers, c.requestInTransitMs);
        const auto seam = Seam(server.Port());
        const DWORD limit = c.clockAsked ? 10000 : 600;

        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(SyncTimeNtp(limit), c.result);
        const auto waited = std::chrono::steady_clock::now() - started;

        server.Finish();
        // The request: mode 3, version 1, our clock's time as its transmit timestamp, nothing else.
        const Bytes& request = server.Request();
        ASSERT_EQ(request.size(), 48u);
        EXPECT_EQ(Bytes(request.begin(), request.begin() + 40), requestHead);
        // Sent before it came, give or take the random bits below the millisecond.
        constexpr double kNtpUnitsPerMs = 4294967.296;
        const double msBeforeItCame = static_cast<double>(static_cast<std::int64_t>(
                                          NtpFromClock(server.RequestCame()) - TimestampAt(request, 40))) /
                                      kNtpUnitsPerMs;
        EXPECT_GT(msBeforeItCame, -2.0);
        EXPECT_LT(msBeforeItCame, 1000.0);
        EXPECT_EQ(server.RequestPort(), 1024);
        if (c.clockAsked) {
            ASSERT_EQ(g_clockSets.size(), 1u);
            // Without the milliseconds it would be 500 ms or more off; what is left is the scheduling of
            // two threads on loopback.
            EXPECT_LE(std::abs(MillisecondsOff(g_clockSets[0], server.Shift())), 250);
        } else {
            EXPECT_TRUE(g_clockSets.empty());
            EXPECT_GE(waited, std::chrono::milliseconds(limit)); // nothing ended the wait early
        }
    }
}

TEST_F(TimeSync, PortInUseEndsAtOnceWithNothingSent) {
    test_support::HeldUdpPort held(1024);
    ASSERT_TRUE(held.Held());
    FakeTimeServer server({Answer{}}, 0, 1);
    const auto seam = Seam(server.Port());

    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(SyncTimeNtp(3000));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1000));
    EXPECT_TRUE(g_clockSets.empty());
    server.Finish();
    EXPECT_TRUE(server.Request().empty());
}

} // namespace
} // namespace tavimo
