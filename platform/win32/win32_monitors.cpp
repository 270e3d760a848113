#include "platform/win32/win32_monitors.h"

#include <shellscalingapi.h>

#include "platform/monitor_layout.h"

namespace zelvar::platform {
namespace {

constexpr int kDefaultDpi = 96;

using GetDpiForMonitorFunction = HRESULT(WINAPI*)(HMONITOR, MONITOR_DPI_TYPE, UINT*, UINT*);

// shcore.dll exists from Windows 8.1 on; a direct import would keep the
// program from starting at all before that. Loaded once, never freed.
GetDpiForMonitorFunction DpiForMonitorFunction() {
  static const GetDpiForMonitorFunction function = []() -> GetDpiForMonitorFunction {
    HMODULE shcore = ::LoadLibraryA("shcore.dll");
    if (shcore == nullptr) return nullptr;
    return reinterpret_cast<GetDpiForMonitorFunction>(
        reinterpret_cast<void*>(::GetProcAddress(shcore, "GetDpiForMonitor")));
  }();
  return function;
}

int MonitorDpi(HMONITOR monitor) {
  const GetDpiForMonitorFunction get_dpi = DpiForMonitorFunction();
  if (get_dpi == nullptr) return kDefaultDpi;
  UINT dpi_x = 0;
  UINT dpi_y = 0;
  if (FAILED(get_dpi(monitor, MDT_EFFECTIVE_DPI, &dpi_x, &dpi_y)) || dpi_x == 0) {
    return kDefaultDpi;
  }
  return static_cast<int>(dpi_x);
}

// The DPI every window of a system-aware program gets; what the process sees
// of the display as a whole.
int SystemDpi() {
  HDC screen = ::GetDC(nullptr);
  if (screen == nullptr) return kDefaultDpi;
  const int dpi = ::GetDeviceCaps(screen, LOGPIXELSX);
  ::ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : kDefaultDpi;
}

BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC /*dc*/, LPRECT rect, LPARAM data) {
  auto* monitors = reinterpret_cast<std::vector<Monitor>*>(data);
  if (rect->right > rect->left && rect->bottom > rect->top) {
    monitors->push_back(
        Monitor{{rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top},
                ScaleForDpi(MonitorDpi(monitor))});
  }
  return TRUE;
}

}  // namespace

DesktopLayout CurrentDesktopLayout() {
  DesktopLayout layout;
  layout.left = ::GetSystemMetrics(SM_XVIRTUALSCREEN);
  layout.top = ::GetSystemMetrics(SM_YVIRTUALSCREEN);
  layout.width = ::GetSystemMetrics(SM_CXVIRTUALSCREEN);
  layout.height = ::GetSystemMetrics(SM_CYVIRTUALSCREEN);
  std::vector<Monitor> enumerated;
  ::EnumDisplayMonitors(nullptr, nullptr, &AddMonitor, reinterpret_cast<LPARAM>(&enumerated));
  // Windows never lays monitors over one another, but a desktop under Wine
  // may: mirrored ones, or X screens that all start at the origin.
  layout.monitors = NonOverlappingMonitors(enumerated, layout);
  if (layout.monitors.empty()) {
    layout.monitors.push_back(
        Monitor{{layout.left, layout.top, layout.width, layout.height}, ScaleForDpi(SystemDpi())});
  }
  return layout;
}

std::vector<Monitor> MonitorsInWindow(const DesktopLayout& layout, POINT origin, int width,
                                      int height) {
  std::vector<Monitor> monitors;
  const PixelRect client{static_cast<int>(origin.x), static_cast<int>(origin.y), width, height};
  for (const Monitor& monitor : layout.monitors) {
    const PixelRect part = monitor.Intersect(client);
    if (part.Empty()) continue;
    monitors.push_back(Monitor{
        {part.left - client.left, part.top - client.top, part.width, part.height}, monitor.scale});
  }
  return monitors;
}

}  // namespace zelvar::platform
