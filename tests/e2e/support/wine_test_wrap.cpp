#include "wine_test_wrap.h"

#include "sandbox.h"
#include "tavimo_driver.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <sstream>

namespace e2e {

namespace {

std::optional<std::wstring> Variable(const wchar_t* name) {
    const DWORD length = ::GetEnvironmentVariableW(name, nullptr, 0);
    if (length == 0) {
        return std::nullopt;
    }
    std::wstring value(length, L'\0');
    value.resize(::GetEnvironmentVariableW(name, value.data(), length));
    return value;
}

// A run of hexadecimal digits ending in a colon at `at`; moves past the colon.
std::optional<DWORD> HexField(const std::string& line, size_t& at) {
    const size_t colon = line.find(':', at);
    if (colon == std::string::npos || colon == at || colon - at > 8 ||
        line.find_first_not_of("0123456789abcdef", at) != colon) {
        return std::nullopt;
    }
    const auto value = static_cast<DWORD>(std::stoul(line.substr(at, colon - at), nullptr, 16));
    at = colon + 1;
    return value;
}

// The log once the copy has caught up with everything written to the test's stderr before this call.
// The script copies the output into the file on its own, and may lag behind a process that has just
// ended: a marker line goes down the same pipe, after all written before it, and the file is read until
// it holds the marker.
struct CaughtUp {
    std::string text;
    size_t afterMarker = 0; // where what was written after the call begins
};

CaughtUp CaughtUpLog() {
    const std::optional<std::wstring> log = Variable(L"TAVIMO_TEST_WINE_LOG");
    if (!log) {
        return {};
    }
    static unsigned count = 0;
    const std::string marker = std::string(kLogMarker) + std::to_string(::GetCurrentProcessId()) + "-" +
                               std::to_string(++count) + "\n";
    DWORD written = 0;
    if (!::WriteFile(::GetStdHandle(STD_ERROR_HANDLE), marker.data(), static_cast<DWORD>(marker.size()),
                     &written, nullptr) ||
        written != marker.size()) {
        ADD_FAILURE() << "could not mark the test's stderr, error " << ::GetLastError();
        std::string text = ReadFileBytes(*log);
        return {text, text.size()};
    }
    CaughtUp caught;
    size_t marked = std::string::npos;
    const bool found = WaitFor(
        [&] {
            caught.text = ReadFileBytes(*log);
            marked = caught.text.find(marker);
            return marked != std::string::npos;
        },
        10s);
    EXPECT_TRUE(found) << "the copy of Wine's debug output did not catch up within 10 s";
    caught.afterMarker = found ? marked + marker.size() : caught.text.size();
    return caught;
}

} // namespace

std::wstring WineDebugLogMissing() {
    if (!tavimo::test_support::RunningUnderWine()) {
        return L"Wine's debug output exists under Wine only";
    }
    const std::optional<std::wstring> log = Variable(L"TAVIMO_TEST_WINE_LOG");
    if (!log) {
        return L"not started through scripts/wine-test-wrap.sh, which copies Wine's debug output into a file";
    }
    if (!FileExists(*log)) {
        return L"the copy of Wine's debug output, " + *log + L", is missing";
    }
    return {};
}

std::wstring WineDebugEnvironment(std::wstring_view channels) {
    return EnvironmentWith(L"WINEDEBUG", L"-all,+pid," + std::wstring(channels));
}

// Caught up, so that what processes before it wrote late is not taken for theirs.
WineDebugLog::WineDebugLog() : start_(CaughtUpLog().afterMarker) {}

std::vector<WineDebugLine> WineDebugLog::Lines() const {
    std::vector<WineDebugLine> lines;
    std::string text = CaughtUpLog().text;
    // A line still being written waits for the next look.
    text.erase(text.find_last_of('\n') + 1);
    std::istringstream since(start_ < text.size() ? text.substr(start_) : std::string());
    for (std::string line; std::getline(since, line);) {
        if (line.starts_with(kLogMarker)) {
            continue;
        }
        // "pid:tid:text" from a process started with +pid; anything else is not ours to read.
        size_t at = 0;
        const std::optional<DWORD> process = HexField(line, at);
        const std::optional<DWORD> thread = process ? HexField(line, at) : std::nullopt;
        if (thread) {
            lines.push_back({*process, *thread, line.substr(at)});
        }
    }
    return lines;
}

std::vector<std::string> WineDebugLog::Lines(DWORD process, std::string_view start) const {
    std::vector<std::string> found;
    for (WineDebugLine& line : Lines()) {
        if (line.process == process && line.text.starts_with(start)) {
            found.push_back(std::move(line.text));
        }
    }
    return found;
}

std::vector<std::string> WineDebugLog::Find(DWORD process, std::string_view marker) const {
    std::vector<std::string> found;
    for (const WineDebugLine& line : Lines()) {
        if (const size_t at = line.text.find(marker); line.process == process && at != std::string::npos) {
            found.push_back(line.text.substr(at));
        }
    }
    return found;
}

std::string WineDebugText(std::wstring_view text) {
    std::string out = "L\"";
    for (const wchar_t c : text) {
        if (c == L'"' || c == L'\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < L' ' || c >= 127) {
            char hex[8] = {};
            std::snprintf(hex, sizeof hex, "\\%04x", static_cast<unsigned>(c));
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::wstring PrivateNetworkMissing() {
    if (!tavimo::test_support::RunningUnderWine()) {
        return L"the private network is made for Wine only";
    }
    if (const std::optional<std::wstring> why = Variable(L"TAVIMO_TEST_NO_PRIVATE_NETWORK")) {
        return *why;
    }
    if (Variable(L"TAVIMO_TEST_PRIVATE_NETWORK") != L"1") {
        return L"not started through scripts/wine-test-wrap.sh --host, which makes the private network";
    }
    return {};
}

} // namespace e2e
