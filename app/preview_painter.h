#pragma once
// Paints the preview picture into the screen-saver host's preview window for
// as long as that window is visible.

#include <cstdint>

#include "platform/platform.h"

namespace zelvar {

// Returns the exit status (0) once the window is hidden or gone.
int RunPreviewPainter(platform::Platform& platform, std::uint32_t preview_window);

}  // namespace zelvar
