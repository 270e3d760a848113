#include "platform/platform.h"

#include <cstdio>
#include <stdexcept>

namespace zelvar::platform {

std::unique_ptr<HostedSaverWindow> Platform::CreateHostedSaverWindow(FormEvents&,
                                                                     const HostWindow& host, int) {
  throw HostWindowError(host.source + ": this platform has no screen-saver host windows");
}

void Platform::WriteError(const std::string& text) {
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
}

}  // namespace zelvar::platform
