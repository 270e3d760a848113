// Takes the README's pictures from a running X server:
//   zelvar_screenshot <out.png> rain            the whole screen, once the rain has filled it
//   zelvar_screenshot <out.png> window <title>  one shown window, once it stays the same
// Waits at most a minute for the picture; status 1 when it never comes.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;

  bool operator==(const Picture&) const = default;
};

Picture Grab(Display* display, Window window, int width, int height) {
  Picture picture{width, height, {}};
  XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (image == nullptr) return {};
  picture.rgb.reserve(static_cast<std::size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      picture.rgb.push_back(static_cast<std::uint8_t>((pixel >> 16) & 0xFF));
      picture.rgb.push_back(static_cast<std::uint8_t>((pixel >> 8) & 0xFF));
      picture.rgb.push_back(static_cast<std::uint8_t>(pixel & 0xFF));
    }
  }
  XDestroyImage(image);
  return picture;
}

// The share of pixels that are not black.
double LitShare(const Picture& picture) {
  std::size_t lit = 0;
  for (std::size_t i = 0; i + 2 < picture.rgb.size(); i += 3) {
    lit += (picture.rgb[i] | picture.rgb[i + 1] | picture.rgb[i + 2]) != 0 ? 1 : 0;
  }
  const std::size_t pixels = picture.rgb.size() / 3;
  return pixels == 0 ? 0.0 : static_cast<double>(lit) / static_cast<double>(pixels);
}

std::optional<Window> FindShownWindow(Display* display, Window under, const std::string& title) {
  Window root_return = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(display, under, &root_return, &parent, &children, &count) == 0) return {};
  std::optional<Window> found;
  for (unsigned int i = 0; i < count && !found; ++i) {
    XWindowAttributes attributes{};
    char* name = nullptr;
    if (XGetWindowAttributes(display, children[i], &attributes) != 0 &&
        attributes.map_state == IsViewable && XFetchName(display, children[i], &name) != 0 &&
        name != nullptr && title == name) {
      found = children[i];
    }
    if (name != nullptr) XFree(name);
    if (!found) found = FindShownWindow(display, children[i], title);
  }
  if (children != nullptr) XFree(children);
  return found;
}

bool WritePng(const std::string& path, const Picture& picture) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(picture.width);
  image.height = static_cast<png_uint_32>(picture.height);
  image.format = PNG_FORMAT_RGB;
  if (png_image_write_to_file(&image, path.c_str(), 0, picture.rgb.data(), 0, nullptr) == 0) {
    std::cerr << path << ": " << image.message << "\n";
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc >= 3 ? argv[2] : "";
  if (!((argc == 3 && mode == "rain") || (argc == 4 && mode == "window"))) {
    std::cerr << "usage: " << argv[0] << " <out.png> rain | <out.png> window <title>\n";
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::cerr << argv[0] << ": cannot open the display\n";
    return 1;
  }
  const Window root = DefaultRootWindow(display);
  const Clock::time_point start = Clock::now();
  const Clock::time_point deadline = start + std::chrono::minutes(1);
  std::optional<Picture> result;
  Picture last;
  while (!result && Clock::now() < deadline) {
    if (mode == "rain") {
      // After eight seconds (80 ticks, 1600 pixels of fall) every column has run the height
      // of the screen at least once, and the picture shows rain in its steady state.
      const Picture screen = Grab(display, root, DisplayWidth(display, DefaultScreen(display)),
                                  DisplayHeight(display, DefaultScreen(display)));
      if (LitShare(screen) >= 0.05 && Clock::now() >= start + std::chrono::seconds(8)) {
        result = screen;
      }
    } else if (const std::optional<Window> window = FindShownWindow(display, root, argv[3])) {
      XWindowAttributes attributes{};
      XGetWindowAttributes(display, *window, &attributes);
      const Picture shot = Grab(display, *window, attributes.width, attributes.height);
      // Painted once two looks a moment apart agree and show something.
      if (!shot.rgb.empty() && shot == last && LitShare(shot) > 0.0) result = shot;
      last = shot;
    }
    if (!result) std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  XCloseDisplay(display);
  if (!result) {
    std::cerr << argv[0] << ": nothing to take a picture of within a minute\n";
    return 1;
  }
  return WritePng(argv[1], *result) ? 0 : 1;
}
