/*
 * Registers a window class under the program's module unless that name is already registered
 * there, so several windows can ask for the same class.
 */
#include "platform/win32/win32_window_class.h"

namespace zelvar::platform {

void RegisterWindowClass(const char* name, WNDPROC procedure, HBRUSH background, HCURSOR cursor,
                         UINT style) {
  HINSTANCE instance = ::GetModuleHandleA(nullptr);
  WNDCLASSEXA existing{};
  existing.cbSize = sizeof(existing);
  // The first registration wins: a later call with the same name leaves the procedure, background,
  // cursor and style as they were.
  if (::GetClassInfoExA(instance, name, &existing)) return;

  WNDCLASSEXA window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.style = style;
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = instance;
  window_class.hIcon = ::LoadIconA(instance, "MAINICON");
  // LoadIcon gives the large system size, so the small icon is loaded separately at its own
  // metrics.
  window_class.hIconSm = static_cast<HICON>(
      ::LoadImageA(instance, "MAINICON", IMAGE_ICON, ::GetSystemMetrics(SM_CXSMICON),
                   ::GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
  window_class.hCursor = cursor;
  window_class.hbrBackground = background;
  window_class.lpszClassName = name;
  ::RegisterClassExA(&window_class);
}

}  // namespace zelvar::platform
