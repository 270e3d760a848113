#include "platform/win32/win32_form_window.h"

#include <stdexcept>

namespace zelvar::platform {

std::unique_ptr<FormWindow> CreateWin32FormWindow(Win32Platform&, const FormSpec&) {
  throw std::runtime_error("the About window is not available yet");
}

}  // namespace zelvar::platform
