// A small Windows program that the Wine tests use to look at, and act on,
// windows and files the way other Windows programs would.
//
//   window_probe screen              the virtual screen, the primary monitor
//                                    and the number of monitors
//   window_probe find CLASS          waits for a shown top-level window of the
//                                    class; prints its handle, rectangle and
//                                    owner (exit 1 if none comes)
//   window_probe syscommand CLASS N  sends WM_SYSCOMMAND N to that window
//   window_probe front               a topmost blue window shown without
//                                    taking the foreground; prints its
//                                    handle, stays until clicked or a minute
//                                    has passed
//   window_probe foreground CLASS    gives that window the foreground
//   window_probe display W H         changes the display to W x H pixels
//                                    (ChangeDisplaySettingsEx); prints the
//                                    result (exit 1 unless it succeeded)
//   window_probe resources FILE      the version strings, string 1 and the
//                                    manifest of a program file
//   window_probe /s                  stands in for a configured screen saver:
//                                    shows a window titled "Probe screen saver"
//
// Everything printed is one "name value" line per item.

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/wine/popup_window.h"

namespace {

constexpr DWORD kFindPatienceMs = 30000;

// The front window's place and colour, known to the tests.
constexpr int kFrontLeft = 200;
constexpr int kFrontTop = 150;
constexpr int kFrontWidth = 320;
constexpr int kFrontHeight = 240;

void PrintHandle(const char* name, HWND window) {
  std::printf("%s %ld\n", name, static_cast<long>(::HandleToLong(window)));
}

int Screen() {
  std::printf("virtual %d %d %d %d\n", ::GetSystemMetrics(SM_XVIRTUALSCREEN),
              ::GetSystemMetrics(SM_YVIRTUALSCREEN), ::GetSystemMetrics(SM_CXVIRTUALSCREEN),
              ::GetSystemMetrics(SM_CYVIRTUALSCREEN));
  std::printf("primary %d %d\n", ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
  std::printf("monitors %d\n", ::GetSystemMetrics(SM_CMONITORS));
  return 0;
}

HWND WaitForWindow(const char* class_name) {
  const DWORD start = ::GetTickCount();
  while (::GetTickCount() - start < kFindPatienceMs) {
    HWND window = ::FindWindowA(class_name, nullptr);
    if (window != nullptr && ::IsWindowVisible(window)) return window;
    ::Sleep(50);
  }
  return nullptr;
}

int Find(const char* class_name) {
  HWND window = WaitForWindow(class_name);
  if (window == nullptr) return 1;
  RECT rect{};
  ::GetWindowRect(window, &rect);
  PrintHandle("window", window);
  std::printf("rect %ld %ld %ld %ld\n", rect.left, rect.top, rect.right, rect.bottom);
  PrintHandle("owner", ::GetWindow(window, GW_OWNER));
  return 0;
}

int SysCommand(const char* class_name, const char* code) {
  HWND window = WaitForWindow(class_name);
  if (window == nullptr) return 1;
  const LRESULT result =
      ::SendMessageA(window, WM_SYSCOMMAND, static_cast<WPARAM>(std::strtoul(code, nullptr, 0)), 0);
  std::printf("result %ld\n", static_cast<long>(result));
  return 0;
}

int Foreground(const char* class_name) {
  HWND window = WaitForWindow(class_name);
  if (window == nullptr || !::SetForegroundWindow(window)) return 1;
  PrintHandle("foreground", ::GetForegroundWindow());
  return 0;
}

int RunWindow(const char* title, COLORREF colour) {
  HWND window =
      zelvar::winetest::CreatePopupWindow("ZelvarProbeWindow", title, ::CreateSolidBrush(colour),
                                          kFrontLeft, kFrontTop, kFrontWidth, kFrontHeight);
  if (window == nullptr) return 3;
  zelvar::winetest::ShowPopupWindow(window);
  ::UpdateWindow(window);
  PrintHandle("window", window);
  std::fflush(stdout);
  zelvar::winetest::RunMessageLoop();
  return 0;
}

int Display(const char* width, const char* height) {
  DEVMODEA mode{};
  mode.dmSize = sizeof(mode);
  mode.dmPelsWidth = static_cast<DWORD>(std::strtoul(width, nullptr, 10));
  mode.dmPelsHeight = static_cast<DWORD>(std::strtoul(height, nullptr, 10));
  mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
  const LONG result = ::ChangeDisplaySettingsExA(nullptr, &mode, nullptr, 0, nullptr);
  std::printf("result %ld\n", static_cast<long>(result));
  return result == DISP_CHANGE_SUCCESSFUL ? 0 : 1;
}

// A value of the version resource's U.S. English string table, or "".
std::string VersionString(const std::vector<char>& block, const char* name) {
  const std::string path = std::string("\\StringFileInfo\\040904B0\\") + name;
  void* value = nullptr;
  UINT length = 0;
  if (!::VerQueryValueA(block.data(), path.c_str(), &value, &length) || length == 0) return {};
  return std::string(static_cast<const char*>(value));
}

int Resources(const char* file) {
  DWORD ignored = 0;
  const DWORD size = ::GetFileVersionInfoSizeA(file, &ignored);
  if (size > 0) {
    std::vector<char> block(size);
    if (::GetFileVersionInfoA(file, 0, size, block.data())) {
      for (const char* name : {"FileDescription", "ProductName", "FileVersion", "ProductVersion",
                               "OriginalFilename"}) {
        std::printf("%s %s\n", name, VersionString(block, name).c_str());
      }
      VS_FIXEDFILEINFO* fixed = nullptr;
      UINT length = 0;
      if (::VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &length) &&
          fixed != nullptr) {
        std::printf("FixedFileVersion %d.%d.%d.%d\n", HIWORD(fixed->dwFileVersionMS),
                    LOWORD(fixed->dwFileVersionMS), HIWORD(fixed->dwFileVersionLS),
                    LOWORD(fixed->dwFileVersionLS));
      }
    }
  }
  HMODULE module =
      ::LoadLibraryExA(file, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (module == nullptr) return 1;
  char text[256] = {};
  if (::LoadStringA(module, 1, text, sizeof text) > 0) std::printf("String1 %s\n", text);
  if (HRSRC found = ::FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24))) {
    const DWORD length = ::SizeofResource(module, found);
    const char* bytes = static_cast<const char*>(::LockResource(::LoadResource(module, found)));
    if (bytes != nullptr) {
      std::printf("Manifest\n");
      std::fwrite(bytes, 1, length, stdout);
      std::printf("\n");
    }
  }
  ::FreeLibrary(module);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  int status = 2;
  if (command == "screen") {
    status = Screen();
  } else if (command == "find" && argc > 2) {
    status = Find(argv[2]);
  } else if (command == "syscommand" && argc > 3) {
    status = SysCommand(argv[2], argv[3]);
  } else if (command == "front") {
    status = RunWindow("Probe front window", RGB(0, 0, 255));
  } else if (command == "foreground" && argc > 2) {
    status = Foreground(argv[2]);
  } else if (command == "display" && argc > 3) {
    status = Display(argv[2], argv[3]);
  } else if (command == "resources" && argc > 2) {
    status = Resources(argv[2]);
  } else if (command.size() >= 2 && (command[1] == 's' || command[1] == 'S')) {
    status = RunWindow("Probe screen saver", RGB(255, 0, 0));
  } else {
    std::fprintf(stderr, "usage: see the top of window_probe.cpp\n");
  }
  std::fflush(stdout);
  return status;
}
