#pragma once
// What scripts/wine-test-wrap.sh gives a whole-process test: Wine's debug output of the processes the
// test starts, and a network of the test's own. Each part says why it is missing when the test was not
// started through the script (or not under Wine), and the test skips with that reason.

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace e2e {

// Leads every such reason to skip, so that CTest can tell a skipped run from a passed one.
inline constexpr char kCannotRunHere[] = "cannot run here: ";

// Leads the lines WineDebugLog writes to the test's own stderr to know when the copy has caught up;
// scripts/wine-test-wrap.sh keeps them out of the output.
inline constexpr char kLogMarker[] = "tavimo-wine-log-marker ";

// Why Wine's debug output can't be read here; empty when it can.
std::wstring WineDebugLogMissing();

// This process's environment with WINEDEBUG set so that a process started with it writes the given debug
// channels (such as "err+sync") and nothing else to the log, each line led by its process id.
std::wstring WineDebugEnvironment(std::wstring_view channels);

struct WineDebugLine {
    DWORD process = 0;
    DWORD thread = 0;
    std::string text; // what follows the process and thread ids: "err:sync:NtSetSystemTime ..."
};

// The debug output written since this object was made, by processes started with WineDebugEnvironment.
class WineDebugLog {
  public:
    WineDebugLog();

    std::vector<WineDebugLine> Lines() const;
    // Those of one process that begin with `start`.
    std::vector<std::string> Lines(DWORD process, std::string_view start) const;
    // Those of one process that hold `marker`, each from the marker on.
    std::vector<std::string> Find(DWORD process, std::string_view marker) const;

  private:
    size_t start_ = 0;
};

// Wine's text of a string in its debug channels: L"...", with a backslash before each '"' and '\\', and
// every other character outside printable ASCII as a backslash and four hexadecimal digits.
std::string WineDebugText(std::wstring_view text);

// Why this test is not in a network of its own, where the script's host names are 127.0.0.1; empty when
// it is.
std::wstring PrivateNetworkMissing();

} // namespace e2e
