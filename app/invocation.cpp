/*
 * Fills one Invocation from the arguments and the host variable, turning the exceptions of
 * StrToInt and ChooseHostWindow into stored messages. The mode comes first because it decides
 * whether the second argument is read as a handle.
 */
#include "app/invocation.h"

#include "app/host_window_option.h"
#include "app/mode_rule.h"

namespace zelvar {

platform::Invocation ReadInvocation(const std::vector<std::string>& args,
                                    const std::optional<std::string>& host_variable) {
  platform::Invocation invocation;
  invocation.cmd_switch = UpperCase(args.size() > 0 ? args[0] : std::string());
  invocation.cmd_argument = UpperCase(args.size() > 1 ? args[1] : std::string());
  invocation.mode = ModeFromSwitch(invocation.cmd_switch);
  if (invocation.mode == smPreview) {
    try {
      // The cast keeps the bits: "$FFFFFFFF" is read as -1 and stored as 0xFFFFFFFF.
      invocation.preview_window = static_cast<std::uint32_t>(StrToInt(invocation.cmd_argument));
    } catch (const EConvertError& error) {
      invocation.preview_error = error.what();
    }
  }
  try {
    // Gets the arguments as typed, since its options are case-sensitive.
    invocation.host = ChooseHostWindow(args, host_variable);
  } catch (const platform::HostWindowError& error) {
    invocation.host_error = error.what();
  }
  return invocation;
}

}  // namespace zelvar
