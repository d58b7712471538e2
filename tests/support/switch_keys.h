#pragma once
// The command-line switches a user or a script may type, in the order they are matched: the expected
// answer for tests that generate command lines. Plain C++, so the native fuzz build can read it too.

#include <string_view>

namespace tavimo::test_support {

inline constexpr std::wstring_view kSwitchKeys[] = {
    L"/allclose", L"/allclosef", L"/jpega",     L"/jpeg",    L"/bmpa",   L"/bmp",
    L"/cdopen",   L"/desklist",  L"/recycle",   L"/cashe",   L"/cookie", L"/history",
    L"/time",     L"/condlg",    L"/discondlg", L"/version", L"/mute",   L"/h",
    L"/hotplug",  L"/recent",    L"/remove",    L"/eject",
};

} // namespace tavimo::test_support
