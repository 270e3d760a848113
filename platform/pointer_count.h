#pragma once
// The pointer display count behind SaverWindow::ShowCursor(): the pointer
// shows while the count is >= 0.

namespace zelvar::platform {

class PointerCount {
 public:
  // Adds 1 (show) or subtracts 1 (hide); the new count.
  int Change(bool show) { return count_ += show ? 1 : -1; }
  bool hidden() const { return count_ < 0; }

 private:
  int count_ = 0;
};

}  // namespace zelvar::platform
