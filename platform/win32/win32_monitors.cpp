#include "platform/win32/win32_monitors.h"

#include <shellscalingapi.h>

#include <algorithm>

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

bool Contains(const Monitor& outer, const Monitor& inner) {
  return inner.left >= outer.left && inner.top >= outer.top &&
         inner.left + inner.width <= outer.left + outer.width &&
         inner.top + inner.height <= outer.top + outer.height;
}

// Windows never lays monitors over one another, but a desktop under Wine
// may: mirrored ones, or X screens that all start at the origin. A monitor
// that lies wholly within another shows part of that one's picture, and a
// scene of its own there would double the rain; it is left out (of two
// alike, the first stays).
std::vector<Monitor> WithoutContained(const std::vector<Monitor>& monitors) {
  std::vector<Monitor> kept;
  for (std::size_t i = 0; i < monitors.size(); ++i) {
    bool inside = false;
    for (std::size_t j = 0; j < monitors.size() && !inside; ++j) {
      if (j == i || !Contains(monitors[j], monitors[i])) continue;
      inside = !Contains(monitors[i], monitors[j]) || j < i;
    }
    if (!inside) kept.push_back(monitors[i]);
  }
  return kept;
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
  layout.monitors = WithoutContained(enumerated);
  if (layout.monitors.empty()) {
    layout.monitors.push_back(
        Monitor{{layout.left, layout.top, layout.width, layout.height}, ScaleForDpi(SystemDpi())});
  }
  return layout;
}

std::vector<Monitor> MonitorsInWindow(const DesktopLayout& layout, POINT origin, int width,
                                      int height) {
  std::vector<Monitor> monitors;
  for (const Monitor& monitor : layout.monitors) {
    const int left = std::max(monitor.left - static_cast<int>(origin.x), 0);
    const int top = std::max(monitor.top - static_cast<int>(origin.y), 0);
    const int right = std::min(monitor.left + monitor.width - static_cast<int>(origin.x), width);
    const int bottom = std::min(monitor.top + monitor.height - static_cast<int>(origin.y), height);
    if (right <= left || bottom <= top) continue;
    monitors.push_back(Monitor{{left, top, right - left, bottom - top}, monitor.scale});
  }
  return monitors;
}

}  // namespace zelvar::platform
