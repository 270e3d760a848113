/*
 * Decides whether the first argument asks for information alone and, if so, builds the text
 * without printing it. The Linux entry calls InformationRequest before it takes hold of the
 * termination signals or makes a platform, so both answers work without a display; a returned text
 * goes to standard output and ends the program, while nullopt lets start-up go on.
 */
#include "app/usage.h"

namespace zelvar {
namespace {

// Adjacent literals join into one string, so each line carries its own \n. Nothing derives this
// text from the parsing code: a changed switch, default or variable has to be changed here by
// hand.
constexpr const char* kUsage =
    "Usage: zelvar [/s | /a]          the rain, full screen\n"
    "       zelvar /p WINDOW          a still preview in the X window WINDOW\n"
    "       zelvar [/c]               the About window\n"
    "       zelvar --root             the rain on the root window, or in the host's\n"
    "                                 window named by XSCREENSAVER_WINDOW; on a\n"
    "                                 Wayland compositor with the layer shell, the\n"
    "                                 background of every output\n"
    "       zelvar --window-id ID     the rain in the X window ID\n"
    "       zelvar --idle [DURATION]  start the full-screen rain whenever the session\n"
    "                                 has been idle for DURATION: minutes (10), or a\n"
    "                                 whole number with s or m (90s, 10m); without\n"
    "                                 one, a minute before the desktop blanks or\n"
    "                                 locks the screen (10 minutes if it does neither)\n"
    "       zelvar --stop             end this user's full-screen rain and wait\n"
    "                                 until it is gone (for lock scripts)\n"
    "\n"
    "Only the first letter of the switch counts (/s, -S, s, /c:1234, preview).\n"
    "WINDOW is decimal, or hexadecimal behind 0x, x or $; ID is decimal, or\n"
    "hexadecimal behind 0x. -window-id ID, --window-id=ID and -window-id=ID\n"
    "mean the same as --window-id ID, and -root as --root.\n"
    "\n"
    "Options:\n"
    "  --help      print this text and exit\n"
    "  --version   print the version and exit\n"
    "\n"
    "Environment:\n"
    "  XSCREENSAVER_WINDOW  the X window a screen-saver host made for the saver\n"
    "  WAYLAND_DISPLAY      the Wayland compositor to use\n"
    "  DISPLAY              the X server to use\n"
    "  ZELVAR_BACKEND       x11 or wayland, to force one\n"
    "  ZELVAR_TICK_LOG      a file to which the saver appends the microseconds\n"
    "                       each tick took (for benchmarks)\n"
    "\n"
    "See zelvar(1).\n";

}  // namespace

std::optional<std::string> InformationRequest(const std::vector<std::string>& args) {
  // A start without arguments is ordinary and leads to the About window; args[0] must not be read
  // then.
  if (args.empty()) return std::nullopt;
  if (args[0] == "--help") return std::string(kUsage);
  // The leading std::string makes each + a string concatenation.
  if (args[0] == "--version") return std::string("zelvar ") + ZELVAR_VERSION + "\n";
  return std::nullopt;
}

}  // namespace zelvar
