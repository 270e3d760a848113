#pragma once
// The screen-saver settings dialog that asked for the About window: Windows
// starts the program as `/c:HWND`, HWND being the dialog's handle in decimal.

#include <windows.h>

#include <string_view>

namespace zelvar::platform {

// The window named after the configure switch's colon (or, as some hosts
// pass it, in the next argument), when the switch is the configure one and
// the handle names a visible window; null otherwise.
HWND SettingsOwner(std::wstring_view first_argument, std::wstring_view second_argument);

// SettingsOwner of this process's own command line.
HWND SettingsOwnerFromCommandLine();

}  // namespace zelvar::platform
