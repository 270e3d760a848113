#pragma once
// A private temporary folder (mode 0700) removed with everything in it.

#include <string>

namespace zelvar::xtest {

class TempDir {
 public:
  TempDir();  // throws std::runtime_error when it cannot be made
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // Writes `content` to the file `name` inside; returns its full path.
  std::string WriteFile(const std::string& name, const std::string& content,
                        bool executable = false) const;

 private:
  std::string path_;
};

}  // namespace zelvar::xtest
