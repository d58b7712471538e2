#include "app/app_info.h"

#include "platform/ask.h"
#include "platform/text.h"
#include "version.h"

namespace tavimo {

namespace {
std::wstring& SettingsPathStorage() {
    static std::wstring path;
    return path;
}
std::wstring& ReadMePathStorage() {
    static std::wstring path;
    return path;
}
} // namespace

void SetSettingsPath(std::wstring path) {
    SettingsPathStorage() = std::move(path);
}
const std::wstring& SettingsPath() {
    return SettingsPathStorage();
}

void SetReadMePath(std::wstring path) {
    ReadMePathStorage() = std::move(path);
}
const std::wstring& ReadMePath() {
    return ReadMePathStorage();
}

std::wstring VersionMessageText() {
    // The numbers the version resource is made from; reading them back from the file would load
    // version.dll for what the build already knows.
    return std::wstring(kAppTitle) + L" Ver" + DecimalText(TAVIMO_VERSION_MAJOR) + L"." +
           DecimalText(TAVIMO_VERSION_MINOR) + L"." + DecimalText(TAVIMO_VERSION_PATCH) + L"\t" + kAuthorText;
}

void ShowVersionMessage(HWND owner) {
    Ask(owner, VersionMessageText().c_str(), kAppTitle, MB_OK);
}

} // namespace tavimo
