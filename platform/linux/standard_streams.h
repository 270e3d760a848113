#pragma once
// A host may start the program with standard input, output or error closed.
// The first descriptor the program opens afterwards (the display connection)
// would then take that number, and error lines would go into the display's
// socket. Opening /dev/null in their place first makes a closed stream
// behave as one redirected to /dev/null.

namespace zelvar::platform {

// Opens /dev/null as each of descriptors 0, 1 and 2 that is closed. Call
// first thing, before anything else opens a descriptor.
void OpenClosedStandardStreams();

}  // namespace zelvar::platform
