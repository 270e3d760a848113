#pragma once
// What each user of sd-bus here shares. sd-bus is opened at run time (see
// loaded_library.h), so that only the code that talks to a bus loads it;
// each user lists the calls it makes in a struct of its own with
// ZELVAR_SD_BUS, which spells a call's name and type once.

#include <cstdint>

#include "platform/linux/idle/loaded_library.h"

namespace zelvar::platform {

// The library sd-bus is opened from.
inline constexpr const char* kSdBusLibrary = "libsystemd.so.0";

// The bus itself: the one sender whose NameOwnerChanged says who owns a
// name, and the one that answers GetNameOwner.
inline constexpr const char* kBusName = "org.freedesktop.DBus";
inline constexpr const char* kBusPath = "/org/freedesktop/DBus";

// In a struct with a member `LoadedLibrary library{kSdBusLibrary}` declared
// before it: a member `name` pointing at sd_bus_<name>, of its type in
// <systemd/sd-bus.h> (included by the user). Throws std::runtime_error, as
// LoadedLibrary does, when the library lacks it.
#define ZELVAR_SD_BUS(name) \
  decltype(sd_bus_##name)* name = ZELVAR_LIBRARY_FUNCTION(library, sd_bus_##name)

// How long, in ms, a wait that would otherwise take `timeout_ms` (-1: no
// end) may take so that a bus is processed by `until_us`, the time that
// sd_bus_get_timeout gives (CLOCK_MONOTONIC, µs; UINT64_MAX: none); `now_us`
// is the time now on that clock. Rounded up, so that the wait does not end
// just before that time and spin.
int WaitForBus(std::uint64_t until_us, std::uint64_t now_us, int timeout_ms);
// The same, at the time now.
int WaitForBus(std::uint64_t until_us, int timeout_ms);

}  // namespace zelvar::platform
