#pragma once
// What the Linux program prints for --help and --version, which a user types
// before anything else on that system. Only these two, exactly, as the first
// argument: every other argument keeps the mode rule.

#include <optional>
#include <string>
#include <vector>

namespace zelvar {

// The text to print on standard output for `args` (the arguments after the
// program's path), or nothing when the mode rule decides.
std::optional<std::string> InformationRequest(const std::vector<std::string>& args);

}  // namespace zelvar
