#pragma once

#include <cstdint>

namespace zelvar {

// The start-up mode; the numbers are the stored values.
enum TSaverMode : std::uint8_t {
  smPassword = 0,
  smPreview = 1,
  smConfigure = 2,
  smRun = 3,
};

}  // namespace zelvar
