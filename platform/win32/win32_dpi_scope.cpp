#include "platform/win32/win32_dpi_scope.h"

namespace zelvar::platform {
namespace {

using SetContext = DPI_AWARENESS_CONTEXT(WINAPI*)(DPI_AWARENESS_CONTEXT);

// Looked up at run time: a direct import would keep the program from
// starting at all where user32 lacks it.
SetContext SetThreadContext() {
  HMODULE user32 = ::GetModuleHandleA("user32.dll");
  if (user32 == nullptr) return nullptr;
  return reinterpret_cast<SetContext>(
      reinterpret_cast<void*>(::GetProcAddress(user32, "SetThreadDpiAwarenessContext")));
}

}  // namespace

ThreadDpiUnaware::ThreadDpiUnaware() {
  if (const SetContext set = SetThreadContext()) previous_ = set(DPI_AWARENESS_CONTEXT_UNAWARE);
}

ThreadDpiUnaware::~ThreadDpiUnaware() {
  if (previous_ == nullptr) return;
  if (const SetContext set = SetThreadContext()) set(previous_);
}

}  // namespace zelvar::platform
