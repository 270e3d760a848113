#include "platform/x11/x11_foreign_window.h"

#include <stdexcept>

namespace zelvar::platform {

std::unique_ptr<ForeignWindow> OpenX11ForeignWindow(X11Platform&, std::uint32_t) {
  throw std::runtime_error("preview is not available yet");
}

}  // namespace zelvar::platform
