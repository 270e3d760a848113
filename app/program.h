#pragma once
// The program from its command line, as both entries run it: the invocation
// read once (with XSCREENSAVER_WINDOW from the environment), the platform
// made for it, and start-up.

namespace zelvar {

// Returns the exit status. A platform that cannot be made is reported as
// one line on standard error, "<error_prefix>: <what>", and status 1. The
// platform is gone by the time this returns.
int RunProgram(int argc, char** argv, const char* error_prefix);

}  // namespace zelvar
