// "/time" and the Extra menu's 時間合わせ(&M) as whole processes, against a time server of the test's
// own. scripts/wine-test-wrap.sh runs this test in a network of its own where ntp.nict.jp is 127.0.0.1,
// and the server answers there on port 123: nothing leaves the machine. Wine never moves the clock: it
// refuses any change of more than half a second and names, on its debug channel, how far the time asked
// for lay from its clock. That difference is what these tests read.
// Winsock's headers come before windows.h.
#include "platform/winsock.h"

#include <ws2tcpip.h>

#include "tavimo_driver.h"
#include "wine_test_wrap.h"
#include "worker_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace e2e {
namespace {

constexpr std::int64_t kTwoHoursMs = 2 * 3600 * 1000;
constexpr std::int64_t kFiveHoursMs = 5 * 3600 * 1000;
constexpr char kClockRefused[] = "err:sync:NtSetSystemTime not allowed: difference ";

// The system clock as an NTP timestamp, `aheadMs` ahead.
std::uint64_t NtpNow(std::int64_t aheadMs) {
    FILETIME now{};
    ::GetSystemTimeAsFileTime(&now);
    const std::int64_t ticks =
        static_cast<std::int64_t>(static_cast<std::uint64_t>(now.dwHighDateTime) << 32 | now.dwLowDateTime) +
        aheadMs * 10000;
    constexpr std::int64_t kTicksFrom1601To1900 = 9435484800LL * 10000000;
    const std::int64_t since1900 = ticks - kTicksFrom1601To1900;
    const auto seconds = static_cast<std::uint64_t>(since1900 / 10000000);
    const auto fraction = (static_cast<std::uint64_t>(since1900 % 10000000) << 32) / 10000000;
    return seconds << 32 | fraction;
}

void Put(char* at, std::uint64_t value) {
    for (int i = 0; i < 8; ++i) {
        at[i] = static_cast<char>(value >> (56 - 8 * i));
    }
}

// The time server on 127.0.0.1:123. It answers each request twice: first as a forger who did not see
// the request would (its originate timestamp one bit off), five hours ahead, then as the server, two
// hours ahead. Only the second may set the clock.
class LoopbackTimeServer {
  public:
    LoopbackTimeServer() {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(123);
        bound_ = socket_ &&
                 ::bind(socket_.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
        if (bound_) {
            thread_ = std::make_unique<tavimo::test_support::WorkerThread>([this] { Serve(); });
        }
    }
    ~LoopbackTimeServer() {
        stop_ = true;
        thread_.reset();
    }
    LoopbackTimeServer(const LoopbackTimeServer&) = delete;
    LoopbackTimeServer& operator=(const LoopbackTimeServer&) = delete;

    bool Bound() const { return bound_; }
    int Requests() const { return requests_; }

  private:
    void Serve() {
        while (!stop_) {
            fd_set readable;
            FD_ZERO(&readable);
            FD_SET(socket_.get(), &readable);
            timeval wait{0, 100000};
            if (::select(0, &readable, nullptr, nullptr, &wait) != 1) {
                continue;
            }
            char request[64] = {};
            sockaddr_in client{};
            int length = sizeof(client);
            if (::recvfrom(socket_.get(), request, sizeof(request), 0, reinterpret_cast<sockaddr*>(&client),
                           &length) < 48) {
                continue;
            }
            ++requests_;
            std::uint64_t transmit = 0;
            for (int i = 40; i < 48; ++i) {
                transmit = transmit << 8 | static_cast<unsigned char>(request[i]);
            }
            Answer(client, transmit ^ 1, kFiveHoursMs);
            Answer(client, transmit, kTwoHoursMs);
        }
    }

    void Answer(const sockaddr_in& client, std::uint64_t originate, std::int64_t aheadMs) const {
        char reply[48] = {};
        reply[0] = 0x24; // no leap warning, version 4, server
        reply[1] = 1;    // stratum: a primary server
        Put(reply + 24, originate);
        Put(reply + 32, NtpNow(aheadMs));
        Put(reply + 40, NtpNow(aheadMs));
        ::sendto(socket_.get(), reply, sizeof(reply), 0, reinterpret_cast<const sockaddr*>(&client),
                 sizeof(client));
    }

    tavimo::WinsockScope winsock_; // before the sockets: up when they are made, down after they go
    tavimo::unique_socket socket_{::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP)};
    bool bound_ = false;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::unique_ptr<tavimo::test_support::WorkerThread> thread_;
};

struct ClockChange {
    DWORD process;
    std::int64_t differenceMs; // the time asked for minus Wine's clock
};

// The clock changes that Wine refused since the log was made.
std::vector<ClockChange> ClockChangesAsked(const WineDebugLog& log) {
    std::vector<ClockChange> changes;
    for (const WineDebugLine& line : log.Lines()) {
        if (line.text.starts_with(kClockRefused)) {
            changes.push_back(
                {line.process, std::strtoll(line.text.c_str() + sizeof(kClockRefused) - 1, nullptr, 10)});
        }
    }
    return changes;
}

// The clock change is asked for a few ms after the reply came; a server offset of two hours taken as it
// is lands well within this.
constexpr std::int64_t kToleranceMs = 500;

class Time : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const std::wstring& why : {PrivateNetworkMissing(), WineDebugLogMissing()}) {
            if (!why.empty()) {
                GTEST_SKIP() << kCannotRunHere << why;
            }
        }
    }
    WineDebugLog log_;
    const std::wstring clockChannel_ = WineDebugEnvironment(L"err+sync");
};

TEST_F(Time, SwitchSetsTheServersTimeNotTheForgersAndReportsTheRefusal) {
    LoopbackTimeServer server;
    ASSERT_TRUE(server.Bound());
    TavimoFolder folder;
    Process run = Launch(folder.Exe(), L"/time", clockChannel_);

    // Wine refuses to move the clock, and the switch says it failed.
    EXPECT_EQ(run.Wait(), 1u);
    EXPECT_EQ(server.Requests(), 1);
    const std::vector<ClockChange> asked = ClockChangesAsked(log_);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].process, run.Id());
    EXPECT_NEAR(asked[0].differenceMs, kTwoHoursMs, kToleranceMs);
}

TEST_F(Time, SwitchWithNoServerGivesUpAfterTenSecondsLeavingTheClock) {
    TavimoFolder folder;
    const auto started = std::chrono::steady_clock::now();
    Process run = Launch(folder.Exe(), L"/time", clockChannel_);

    EXPECT_EQ(run.Wait(30s), 1u);
    // The port's "unreachable" answer is no reason to stop waiting early.
    EXPECT_GE(std::chrono::steady_clock::now() - started, 9500ms);
    EXPECT_TRUE(ClockChangesAsked(log_).empty());
}

TEST_F(Time, MenuItemStartsASecondCopyThatSetsTheClock) {
    LoopbackTimeServer server;
    ASSERT_TRUE(server.Bound());
    TavimoFolder folder;
    Running run = StartWindow(folder, L"", clockChannel_);
    ASSERT_NE(run.window, nullptr);

    ::PostMessageW(run.window, WM_COMMAND, tavimo::MenuCommand(tavimo::MenuId::Extra, tavimo::kExtraTimeItem),
                   0);
    // Another copy asks, once, for the server's time; the window's own never does.
    EXPECT_TRUE(WaitFor([&] { return !ClockChangesAsked(log_).empty(); }, 20s));
    const std::vector<ClockChange> asked = ClockChangesAsked(log_);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].process, run.process.Id());
    EXPECT_NEAR(asked[0].differenceMs, kTwoHoursMs, kToleranceMs);
    EXPECT_EQ(server.Requests(), 1);
    EXPECT_EQ(CloseAndWait(run.process, run.window), 0u);
}

} // namespace
} // namespace e2e
