#pragma once

#include "app/command_line.h"

#include <span>
#include <string>
#include <vector>

namespace tavimo {

// The program's entry: 0 when the chore succeeded (or had nothing to do) or the window ran, 1 when the
// chore failed; "/remove" also 2, when no removable drive has the letter or the argument is not one.
int Main();

// The command-line switches, in the order they are matched.
std::span<const SwitchEntry> SwitchTable();

// Element 0 in lower case as the system maps it, nothing trimmed: what FindSwitch compares.
std::wstring SwitchKey(const std::vector<std::wstring>& arguments);

// Element 1 as `entry` takes it: the capture folder (tested on disk), the CD drive, the whole command
// line, or nothing.
std::wstring SwitchArgumentText(const SwitchEntry& entry, const std::wstring& commandTail,
                                const std::vector<std::wstring>& arguments);

// A non-empty command tail: the switch whose key element 0 is runs in-line (inside a COM apartment when
// it needs one) and its exit code is returned; anything else opens the window.
int RunSwitch(const std::wstring& commandTail);

} // namespace tavimo
