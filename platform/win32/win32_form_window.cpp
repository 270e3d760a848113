#include "platform/win32/win32_form_window.h"

#include <objbase.h>
#include <shellapi.h>
#include <windowsx.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/win32/win32_dpi_scope.h"
#include "platform/win32/win32_form_controls.h"
#include "platform/win32/win32_platform.h"
#include "platform/win32/win32_settings_owner.h"
#include "platform/win32/win32_window_class.h"

namespace zelvar::platform {
namespace {

constexpr const char* kClassName = "ZelvarFormWindow";
// A fixed frame with a title bar, the system menu and its close box; no
// minimise or maximise box, no sizing border.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kExStyle = 0;

class Win32FormWindow final : public FormWindow {
 public:
  Win32FormWindow(Win32Platform& platform, const FormDefinition& definition);
  ~Win32FormWindow() override;
  Win32FormWindow(const Win32FormWindow&) = delete;
  Win32FormWindow& operator=(const Win32FormWindow&) = delete;

  int Width() override;
  Control& AddImage(const Image& picture, int left, int top) override;
  Label& AddLabel(const std::string& caption, const FontSpec& font, int left, int top) override;
  void Show() override;
  void OpenAddress(const std::string& address) override;

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  // True when the message was handled here; `result` is then its result.
  bool Handle(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result);
  void Paint();
  // The control on top at a client point, if any.
  PaintedControl* ControlAt(int x, int y);

  // Some shell handlers behind ShellExecuteA use COM; the shell asks for it
  // to be initialised on the calling thread first.
  struct ComApartment {
    ComApartment()
        : initialised(SUCCEEDED(
              ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {}
    ~ComApartment() {
      if (initialised) ::CoUninitialize();
    }
    bool initialised;
  };

  ComApartment com_;
  // Laid out in 96-dpi pixels: the window and everything measured for it
  // live in the thread's DPI-unaware state, which lasts as long as it does.
  ThreadDpiUnaware dpi_unaware_;
  Win32Platform& platform_;
  HWND window_ = nullptr;
  HBRUSH background_ = nullptr;
  std::vector<std::unique_ptr<PaintedControl>> controls_;
  PaintedControl* pressed_ = nullptr;  // where the left button went down
};

Win32FormWindow::Win32FormWindow(Win32Platform& platform, const FormDefinition& definition)
    : platform_(platform), background_(::CreateSolidBrush(ToColorRef(definition.colour))) {
  RegisterWindowClass(kClassName, &Procedure, nullptr, ::LoadCursorA(nullptr, IDC_ARROW), 0);
  RECT outer{0, 0, definition.client_width, definition.client_height};
  ::AdjustWindowRectEx(&outer, kStyle, FALSE, kExStyle);
  const int width = outer.right - outer.left;
  const int height = outer.bottom - outer.top;
  // Centred on the (primary) screen.
  const int left = (::GetSystemMetrics(SM_CXSCREEN) - width) / 2;
  const int top = (::GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  // Owned by the settings dialog that asked for it, if any, so that it stays
  // above the dialog rather than dropping behind it.
  window_ = ::CreateWindowExA(kExStyle, kClassName, definition.caption.c_str(), kStyle, left, top,
                              width, height, SettingsOwnerFromCommandLine(), nullptr,
                              ::GetModuleHandleA(nullptr), this);
  if (window_ == nullptr) {
    ::DeleteObject(background_);
    throw std::runtime_error("Error creating window");
  }
  // The icon file is the program's MAINICON resource; Windows picks the
  // 32 x 32 image for the task switcher and the 16 x 16 one for the caption.
  if (!definition.icon.empty()) {
    HINSTANCE instance = ::GetModuleHandleA(nullptr);
    ::SendMessageA(window_, WM_SETICON, ICON_BIG,
                   reinterpret_cast<LPARAM>(::LoadIconA(instance, "MAINICON")));
    ::SendMessageA(window_, WM_SETICON, ICON_SMALL,
                   reinterpret_cast<LPARAM>(::LoadImageA(
                       instance, "MAINICON", IMAGE_ICON, ::GetSystemMetrics(SM_CXSMICON),
                       ::GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR)));
  }
}

Win32FormWindow::~Win32FormWindow() {
  DetachWindowObject(window_);
  ::DestroyWindow(window_);
  controls_.clear();
  ::DeleteObject(background_);
}

int Win32FormWindow::Width() {
  RECT rect{};
  ::GetWindowRect(window_, &rect);
  return rect.right - rect.left;
}

Control& Win32FormWindow::AddImage(const Image& picture, int left, int top) {
  auto control = std::make_unique<Win32ImageControl>(window_, picture, left, top);
  Control& added = *control;
  controls_.push_back(std::move(control));
  return added;
}

Label& Win32FormWindow::AddLabel(const std::string& caption, const FontSpec& font, int left,
                                 int top) {
  auto control = std::make_unique<Win32LabelControl>(window_, caption, font, left, top);
  Label& added = *control;
  controls_.push_back(std::move(control));
  return added;
}

void Win32FormWindow::Show() {
  ::ShowWindow(window_, SW_SHOW);
  ::SetForegroundWindow(window_);
  ::UpdateWindow(window_);
}

void Win32FormWindow::OpenAddress(const std::string& address) {
  ::ShellExecuteA(window_, "open", address.c_str(), nullptr, nullptr, SW_SHOWMAXIMIZED);
}

PaintedControl* Win32FormWindow::ControlAt(int x, int y) {
  // The last one added is painted last, so it is the one seen.
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    if ((*it)->Contains(x, y)) return it->get();
  }
  return nullptr;
}

void Win32FormWindow::Paint() {
  PAINTSTRUCT paint{};
  HDC dc = ::BeginPaint(window_, &paint);
  for (const auto& control : controls_) control->Paint(dc);
  ::EndPaint(window_, &paint);
}

LRESULT CALLBACK Win32FormWindow::Procedure(HWND window, UINT message, WPARAM wparam,
                                            LPARAM lparam) {
  auto* self = WindowObject<Win32FormWindow>(window, message, lparam);
  if (self != nullptr && message != WM_NCCREATE) {
    bool handled = false;
    LRESULT result = 0;
    GuardedCall(self->platform_, [&] { handled = self->Handle(message, wparam, lparam, result); });
    if (handled) return result;
  }
  return ::DefWindowProcA(window, message, wparam, lparam);
}

bool Win32FormWindow::Handle(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
  switch (message) {
    case WM_ERASEBKGND: {
      RECT client{};
      ::GetClientRect(window_, &client);
      ::FillRect(reinterpret_cast<HDC>(wparam), &client, background_);
      result = TRUE;
      return true;
    }
    case WM_PAINT:
      Paint();
      return true;
    case WM_SETCURSOR: {
      if (LOWORD(lparam) != HTCLIENT) return false;
      POINT at{};
      ::GetCursorPos(&at);
      ::ScreenToClient(window_, &at);
      const PaintedControl* control = ControlAt(at.x, at.y);
      if (control == nullptr || !control->ShowsHand()) return false;
      ::SetCursor(::LoadCursorA(nullptr, IDC_HAND));
      result = TRUE;
      return true;
    }
    case WM_LBUTTONDOWN:
      pressed_ = ControlAt(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
      // The release comes here even when it happens outside the window.
      ::SetCapture(window_);
      return true;
    case WM_LBUTTONUP: {
      PaintedControl* pressed = pressed_;
      pressed_ = nullptr;
      ::ReleaseCapture();
      if (pressed != nullptr && pressed == ControlAt(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam))) {
        pressed->RaiseClick();
      }
      return true;
    }
    case WM_CAPTURECHANGED:
      // Another window took the pointer half-way through a click.
      pressed_ = nullptr;
      return true;
    case WM_CLOSE:
      // The main window: the loop ends; the window goes when it is destroyed.
      platform_.Terminate();
      return true;
    default:
      return false;
  }
}

}  // namespace

std::unique_ptr<FormWindow> CreateWin32FormWindow(Win32Platform& platform,
                                                  const FormDefinition& definition) {
  return std::make_unique<Win32FormWindow>(platform, definition);
}

}  // namespace zelvar::platform
