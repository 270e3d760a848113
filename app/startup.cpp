#include "app/startup.h"

#include <exception>

#include "about/zelvar_setup.h"
#include "app/mode_rule.h"
#include "app/preview_painter.h"
#include "rain/zelvar_form.h"

namespace zelvar {
namespace {

constexpr const char* kConfigureTitle = "Zelvar Screensaver";

int Dispatch(platform::Platform& platform, ZelvarFormUnit& unit,
             const platform::Invocation& invocation) {
  unit.SaverMode = invocation.mode;

  if (unit.SaverMode == smPreview) {
    if (!invocation.preview_window) throw EConvertError(invocation.preview_error);
    return RunPreviewPainter(platform, *invocation.preview_window);
  }
  if (unit.SaverMode == smConfigure) {
    platform.SetApplicationTitle(kConfigureTitle);
    return RunAboutWindow(platform);
  }
  // Inside a host's window there is one saver per monitor, and a host may
  // start the next before the last has gone: no guard. Nor for a background,
  // which is no saver a second one could stack on.
  const bool background = invocation.host && invocation.host->root && platform.DrawsBackground();
  if (platform.HostsSavers() || background) {
    if (!invocation.host_error.empty()) throw platform::HostWindowError(invocation.host_error);
    if (invocation.host) {
      TZelvarForm form(platform, unit, invocation.host);
      platform.Run();
      return 0;
    }
  }
  // A guard that could not be made at all is not taken for a running saver.
  if (platform.CreateNamedGuard(kSaverGuardName) == platform::GuardResult::AlreadyExists) {
    return 0;
  }
  TZelvarForm form(platform, unit);
  platform.Run();
  return 0;
}

}  // namespace

std::string DefaultApplicationTitle(const std::string& program_path) {
  const std::size_t slash = program_path.find_last_of("/\\");
  std::string name = slash == std::string::npos ? program_path : program_path.substr(slash + 1);
  name = name.substr(0, name.find('.'));
  for (std::size_t i = 1; i < name.size(); ++i) {
    if (name[i] >= 'A' && name[i] <= 'Z') name[i] = static_cast<char>(name[i] - 'A' + 'a');
  }
  return name;
}

int RunZelvar(platform::Platform& platform, ZelvarFormUnit& unit, const std::string& program_path,
              const platform::Invocation& invocation) {
  platform.SetApplicationTitle(DefaultApplicationTitle(program_path));
  int status = 0;
  try {
    status = Dispatch(platform, unit, invocation);
  } catch (const EConvertError& error) {
    // The report names the error's class before its message.
    platform.ShowError("Application Error",
                       std::string(EConvertError::kClassName) + ": " + error.what());
    status = 1;
  } catch (const platform::HostWindowError& error) {
    platform.WriteError(error.what());
    status = 1;
  } catch (const std::exception& error) {
    platform.ShowError("Application Error", error.what());
    status = 1;
  }
  return status;
}

}  // namespace zelvar
