#include "platform/x11/x11_form_window.h"

#include <stdexcept>

namespace zelvar::platform {

std::unique_ptr<FormWindow> CreateX11FormWindow(X11Platform&, const FormSpec&) {
  throw std::runtime_error("the About window is not available yet");
}

}  // namespace zelvar::platform
