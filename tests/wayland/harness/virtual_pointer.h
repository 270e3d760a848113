#pragma once
// The test's pointer on a compositor without input devices: the
// zelvar_virtual_pointer helper, kept running for a whole test, so that the
// compositor sees one device throughout.

#include <sys/types.h>

#include <string>

#include "tests/x11/harness/spawn.h"

namespace zelvar::wtest {

class VirtualPointer {
 public:
  // Starts the helper (`program`) as a client of the compositor in `env` and
  // waits until its pointer exists. Throws std::runtime_error when it cannot.
  VirtualPointer(const std::string& program, const xtest::Environment& env);
  ~VirtualPointer();
  VirtualPointer(const VirtualPointer&) = delete;
  VirtualPointer& operator=(const VirtualPointer&) = delete;

  // Each returns once the compositor has handled the request; false when the
  // helper failed.
  // Moves to (x, y) of the layout, which is layout_width x layout_height.
  bool MoveTo(int x, int y, int layout_width, int layout_height);
  bool Press(int button);
  bool Release(int button);

 private:
  bool Command(const std::string& line);
  bool ReadLine(std::string& line);

  pid_t pid_ = -1;
  int to_ = -1;    // its standard input
  int from_ = -1;  // its standard output
  std::string buffered_;
};

}  // namespace zelvar::wtest
