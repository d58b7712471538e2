#pragma once
// Command-line decisions as plain functions: what the process was asked to do, nothing done yet.
// Plain text in, plain values out; lower-casing the switch key is the system's job (SwitchKey).

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavimo {

// What a switch makes of element 1 of the argument list before its chore sees it.
enum class SwitchArgument {
    None,          // nothing: any further element is ignored
    CaptureFolder, // a quoted folder, else the executable's folder (CaptureFolder)
    CdDrive,       // a CD drive, else the default CD audio device (CdOpenDrive)
    DriveLetter,   // one drive letter and its colon, upper-cased; empty when it is not (RemoveDriveLetter)
    WholeLine,     // the window reads the whole command line itself (kEjectSwitch)
};

// One command-line switch. Parsing, the COM decision and the dispatch all read the one table of these
// (SwitchTable); adding a switch is one row and its handler.
struct SwitchEntry {
    std::wstring_view key;                    // element 0 must equal it after lower-casing
    SwitchArgument argument;                  // what `run` gets
    bool usesCom;                             // the chore creates COM objects, or system code it calls may
    int (*run)(const std::wstring& argument); // the chore; returns the process's exit code
};

// The remove-all run of the window. Only the whole command line, lower-cased, equal to it starts that
// run; with anything after it the window opens normally.
inline constexpr std::wstring_view kEjectSwitch = L"/eject";

// The text after the program's own name, without the blanks that separate it; trailing blanks stay.
std::wstring CommandTail(std::wstring_view fullCommandLine);

// Split at every " /" (exact, no limit); element 0 keeps its own leading slash.
std::vector<std::wstring> SplitArguments(std::wstring_view commandTail);

// The entry of `table` whose key equals `switchKey` (already lower-cased) character for character.
const SwitchEntry* FindSwitch(std::span<const SwitchEntry> table, std::wstring_view switchKey);

// Folder for the capture switches: element 1 without its first and last character when that is an
// existing folder, else the executable's folder; empty when there is no element 1.
std::wstring CaptureFolder(const std::vector<std::wstring>& arguments, const std::wstring& exeFolder,
                           const std::function<bool(const std::wstring&)>& isDirectory);

// Drive for "/cdopen": the default CD audio device unless element 1 names one.
std::wstring CdOpenDrive(const std::vector<std::wstring>& arguments);

// Drive for "/remove": element 1 when it is exactly one letter A-Z in either case and a colon ("e:"
// gives L'E'); 0 when there is no element 1 or it is anything else ("E", "EE:", "E:\\", "1:").
wchar_t RemoveDriveLetter(const std::vector<std::wstring>& arguments);

} // namespace tavimo
