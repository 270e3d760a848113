#pragma once
// The host's preview window on X11, seen from this client.

#include <cstdint>
#include <memory>

#include "platform/foreign_window.h"

namespace zelvar::platform {

class X11Platform;

std::unique_ptr<ForeignWindow> OpenX11ForeignWindow(X11Platform& platform, std::uint32_t handle);

}  // namespace zelvar::platform
