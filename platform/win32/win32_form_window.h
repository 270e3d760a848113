#pragma once
// The About window: a framed top-level window with a picture and two labels.

#include <windows.h>  // ahead of the other Win32 headers its source includes

#include <memory>

#include "platform/form_window.h"

namespace zelvar::platform {

class Win32Platform;

std::unique_ptr<FormWindow> CreateWin32FormWindow(Win32Platform& platform,
                                                  const FormDefinition& definition);

}  // namespace zelvar::platform
