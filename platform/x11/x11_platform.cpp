// Placeholder until the X11 backend lands.
#include <stdexcept>

#include "platform/platform.h"

namespace zelvar::platform {
std::unique_ptr<Platform> CreatePlatform() { throw std::runtime_error("no X11 backend yet"); }
}  // namespace zelvar::platform
