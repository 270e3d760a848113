#pragma once
// Start-up: hands the process to exactly one run, the one the invocation
// (app/invocation.h) names.

#include <string>

#include "platform/invocation.h"
#include "platform/platform.h"
#include "rain/zelvar_form_unit.h"

namespace zelvar {

// The single-instance guard of the full-screen saver (`zelvar --stop` on
// Linux reaches the running saver through it).
inline constexpr const char* kSaverGuardName = "ScreensaverSemaphore";

// The platform's default application title: the program file's name without
// its folder, cut at its first dot, every character after the first in lower
// case ("C:\\x\\ZELVAR.SCR" gives "Zelvar").
std::string DefaultApplicationTitle(const std::string& program_path);

// Runs the program as `invocation` asks. Returns the exit status: 0 at every
// ordinary end, 1 when an error escapes start-up (reported in an "Application
// Error" box, or on standard error alone when it is about a screen-saver
// host's window).
int RunZelvar(platform::Platform& platform, ZelvarFormUnit& unit, const std::string& program_path,
              const platform::Invocation& invocation);

}  // namespace zelvar
