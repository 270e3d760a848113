#pragma once
// Window classes of the program, registered once per process, each carrying
// the program icon MAINICON at both of its sizes.

#include <windows.h>

namespace zelvar::platform {

// Registers `name` with `procedure` on first use; later calls do nothing.
void RegisterWindowClass(const char* name, WNDPROC procedure, HBRUSH background, HCURSOR cursor,
                         UINT style);

// The object a window procedure belongs to, stored with the window at
// WM_NCCREATE from CreateWindowEx's last argument; null before that and
// after DetachWindowObject.
template <typename T>
T* WindowObject(HWND window, UINT message, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* object = static_cast<T*>(reinterpret_cast<CREATESTRUCTA*>(lparam)->lpCreateParams);
    ::SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(object));
    return object;
  }
  return reinterpret_cast<T*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
}

inline void DetachWindowObject(HWND window) {
  ::SetWindowLongPtrA(window, GWLP_USERDATA, 0);
}

}  // namespace zelvar::platform
