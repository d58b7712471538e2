#pragma once
// For its scope, the close-all pass meets only the windows given here, in this order, instead of every
// top-level window of the desktop.

#include "chores/close_windows.h"
#include "seam.h"

#include <utility>
#include <vector>

namespace tavimo::test_support {

class ListedWindows {
  public:
    ListedWindows() : seam_(g_enumWindows, &Enumerate) {}
    ~ListedWindows() { listed_.clear(); }
    ListedWindows(const ListedWindows&) = delete;
    ListedWindows& operator=(const ListedWindows&) = delete;

    void Set(std::vector<HWND> windows) { listed_ = std::move(windows); }

  private:
    static BOOL WINAPI Enumerate(WNDENUMPROC callback, LPARAM context) {
        for (const HWND window : listed_) {
            if (!callback(window, context)) {
                break;
            }
        }
        return TRUE;
    }

    static inline std::vector<HWND> listed_;
    ScopedOverride<EnumWindowsFunction> seam_;
};

} // namespace tavimo::test_support
