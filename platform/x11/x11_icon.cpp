/*
 * Publishes an icon's images as the window's _NET_WM_ICON property, replacing an earlier value.
 * The decoded images are flattened into one array, each as width, height, then its pixels.
 */
#include "platform/x11/x11_icon.h"

#include <X11/Xatom.h>

#include "art/art.h"

namespace zelvar::platform {

std::vector<long> NetWmIconValue(const std::vector<IconImage>& images) {
  std::vector<long> value;
  for (const IconImage& image : images) {
    value.push_back(image.width);
    value.push_back(image.height);
    // Format 32 data goes to Xlib as longs, even where a long has 64 bits; a 16 x 16 image with
    // 256 pixels takes 258 of them.
    for (const std::uint32_t pixel : image.argb) value.push_back(static_cast<long>(pixel));
  }
  return value;
}

void SetWindowIcon(Display* display, Window window, std::span<const unsigned char> ico) {
  const std::vector<long> value = NetWmIconValue(DecodeIco(ico));
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(value.data()),
                  static_cast<int>(value.size()));
}

void SetProgramIcon(Display* display, Window window) {
  SetWindowIcon(display, window, art::MainIconIco());
}

}  // namespace zelvar::platform
