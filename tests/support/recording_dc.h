#pragma once
// A surface that keeps a log of the copies made into it instead of pixels,
// so a test can read which cell of which picture went where, in order.

#include <vector>

#include "platform/graphics.h"

namespace zelvar::testing {

struct Copy {
  int x, y, width, height;
  const platform::DeviceContext* source;
  int src_x, src_y;
  bool operator==(const Copy&) const = default;
};

class RecordingDC final : public platform::DeviceContext {
 public:
  void CopyFrom(int x, int y, int width, int height, platform::DeviceContext& source, int src_x,
                int src_y) override {
    log.push_back({x, y, width, height, &source, src_x, src_y});
  }
  std::vector<Copy> log;
};

}  // namespace zelvar::testing
