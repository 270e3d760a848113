#pragma once
// A client's Wayland protocol log (WAYLAND_DEBUG=client, or 1) read as its
// messages. libwayland stamps each line with the time in milliseconds,
// printed in a field of fixed width that a small value pads with spaces
// ("[  82245.066]", "[1082245.066]"): nothing here depends on the stamp.

#include <string>
#include <string_view>
#include <vector>

namespace zelvar::wtest {

// One message: "[stamp]  -> wl_surface@3.attach(wl_buffer@14, 0, 0)" is the
// request {true, "wl_surface@3", "attach", "wl_buffer@14, 0, 0"};
// "[stamp] wl_callback@12.done(1)" the event {false, "wl_callback@12",
// "done", "1"}.
struct ProtocolMessage {
  bool request = false;  // sent by the client; else an event it received
  std::string object;    // interface@id
  std::string name;
  std::string args;  // between the parentheses, as printed
  bool operator==(const ProtocolMessage&) const = default;
};

// The messages of `log` in order. Lines that are no protocol message (the
// program's own lines) and a last line not yet ended by a newline (the
// process is still writing it) are left out.
std::vector<ProtocolMessage> ProtocolMessages(std::string_view log);

// The same messages as text, one a line without the stamp: "-> " and the
// message for a request, the message alone for an event; for regular
// expressions over the order of messages.
std::string ProtocolText(std::string_view log);

// The lines of `log` that are no protocol message, each with its newline:
// what the program itself wrote.
std::string OwnLines(std::string_view log);

// Whether the client's keyboard focus is on one of its surfaces now: the
// last wl_keyboard enter or leave in `log` is an enter. Keys sent before
// that go elsewhere, the compositor's own bindings (Alt+F4) included.
bool HasKeyboardFocus(std::string_view log);
// The same for the pointer (wl_pointer enter and leave): clicks and moves
// reach the client only while it has it.
bool HasPointerFocus(std::string_view log);

}  // namespace zelvar::wtest
