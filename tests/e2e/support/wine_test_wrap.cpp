#include "wine_test_wrap.h"

#include "sandbox.h"
#include "tavimo_driver.h"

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

std::string LogText() {
    const std::optional<std::wstring> log = Variable(L"TAVIMO_TEST_WINE_LOG");
    return log ? ReadFileBytes(*log) : std::string();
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

WineDebugLog::WineDebugLog() : start_(LogText().size()) {}

std::vector<WineDebugLine> WineDebugLog::Lines() const {
    std::vector<WineDebugLine> lines;
    std::string text = LogText();
    // A line still being written waits for the next look.
    text.erase(text.find_last_of('\n') + 1);
    std::istringstream since(start_ < text.size() ? text.substr(start_) : std::string());
    for (std::string line; std::getline(since, line);) {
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
