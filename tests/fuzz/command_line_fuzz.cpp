// The command line as the process gets it: the program's name cut off, the tail split at " /", the
// switch looked up, and the capture folder and the CD drive taken from element 1.
// Input: one byte (bit 0: whether the folder test answers "exists"), then the line in 16-bit units.

#include "app/command_line.h"
#include "devices/cd_device.h"

#include "fuzz_support.h"
#include "switch_keys.h"

#include <algorithm>
#include <array>

using namespace tavimo;
using fuzz::Check;

namespace {

// The system's lower-casing stays on the Windows side; the table's keys are ASCII, so folding ASCII
// is enough to reach every entry.
std::wstring AsciiLower(std::wstring text) {
    for (wchar_t& c : text) {
        if (c >= L'A' && c <= L'Z') {
            c = static_cast<wchar_t>(c - L'A' + L'a');
        }
    }
    return text;
}

void CheckSplit(const std::wstring& tail, const std::vector<std::wstring>& parts) {
    Check(!parts.empty(), "even an empty tail is one element");
    std::wstring joined;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        Check(parts[i].find(L" /") == std::wstring::npos, "no element holds the separator");
        if (i > 0) {
            joined += L" /";
        }
        joined += parts[i];
    }
    Check(joined == tail, "the elements and separators give back the tail");
}

// The parser's table here holds only keys; the program's own table adds the chores.
constexpr auto kTable = [] {
    std::array<SwitchEntry, std::size(test_support::kSwitchKeys)> table{};
    for (std::size_t i = 0; i < table.size(); ++i) {
        table[i].key = test_support::kSwitchKeys[i];
    }
    return table;
}();

void CheckSwitch(const std::vector<std::wstring>& parts) {
    const std::wstring key = AsciiLower(parts.front());
    const SwitchEntry* found = FindSwitch(kTable, key);
    const bool known =
        std::ranges::find(test_support::kSwitchKeys, key) != std::end(test_support::kSwitchKeys);
    Check((found != nullptr) == known, "a switch is found exactly for a key");
    Check(!found || found->key == key, "the switch found is the key's own");
}

// The exact rules for element 1 are proven on literal cases in the unit tests; here, that whatever the
// line, the folder is none, the executable's, or one the folder test confirmed, and the drive is the
// default device or element 1 as it stands.
void CheckArgument(const std::vector<std::wstring>& parts, bool folderExists) {
    const std::wstring exe = L"C:\\Tavimo";
    std::vector<std::wstring> confirmed;
    const std::wstring folder = CaptureFolder(parts, exe, [&](const std::wstring& path) {
        if (folderExists) {
            confirmed.push_back(path);
        }
        return folderExists;
    });
    Check(folder.empty() == (parts.size() < 2), "a folder exactly when there is an element 1");
    Check(folder.empty() || folder == exe || std::ranges::find(confirmed, folder) != confirmed.end(),
          "only a folder the test confirmed is used");

    const std::wstring drive = CdOpenDrive(parts);
    Check(drive == kDefaultCdDevice || (parts.size() >= 2 && drive == parts[1]),
          "the drive is the default device or element 1");

    const wchar_t letter = RemoveDriveLetter(parts);
    Check(letter == 0 || (letter >= L'A' && letter <= L'Z'), "a drive letter is one upper-case letter");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Reader in(data, size);
    const bool folderExists = (in.Byte() & 1) != 0;
    const std::wstring line = in.WideRest();

    const std::wstring tail = CommandTail(line);
    Check(std::wstring_view(line).ends_with(tail), "the tail is the end of the line");
    Check(tail.empty() || (tail.front() != L' ' && tail.front() != L'\t'), "no separating blank stays");

    const std::vector<std::wstring> parts = SplitArguments(tail);
    CheckSplit(tail, parts);
    CheckSwitch(parts);
    CheckArgument(parts, folderExists);
    return 0;
}
