#pragma once
// The memory backend's form window: it keeps each control's place, size,
// content, pointer and click handler, measures text from a per-character
// width table, and records the addresses it was asked to open. Nothing is
// drawn; a test clicks a control by calling its Click().

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/form_window.h"

namespace zelvar::platform {

// Text widths as a sum of per-character advances. With the default, every
// character 7 pixels wide, "Please visit our site" measures 147 pixels, as it
// does in bold Arial at 16 pixels.
struct MemoryTextMetrics {
  int default_width = 7;
  std::map<char, int> widths;  // exceptions to default_width

  int Measure(const std::string& text) const;
};

// The parts every memory control shares. Base is Control or Label.
template <class Base>
class MemoryControlOf : public Base {
 public:
  MemoryControlOf(int at_left, int at_top) : left(at_left), top(at_top) {}
  int Left() override { return left; }
  int Top() override { return top; }
  int Width() override { return width; }
  int Height() override { return height; }
  void SetLeft(int new_left) override { left = new_left; }
  void SetCursor(PointerShape new_cursor) override { cursor = new_cursor; }
  void SetOnClick(std::function<void()> handler) override { on_click = std::move(handler); }
  // A left press and release over the control.
  void Click() {
    if (on_click) on_click();
  }

  int left;
  int top;
  int width = 0;
  int height = 0;
  PointerShape cursor = PointerShape::Default;
  std::function<void()> on_click;
};

class MemoryImageControl final : public MemoryControlOf<Control> {
 public:
  MemoryImageControl(const Image& image, int at_left, int at_top);
  Image picture;
};

class MemoryLabel final : public MemoryControlOf<Label> {
 public:
  MemoryLabel(const MemoryTextMetrics& metrics, const FontSpec& label_font, int at_left,
              int at_top);
  std::string Caption() override { return caption; }
  // Refits the width from the window's metrics as they are now; a line is
  // as high as the font.
  void SetCaption(const std::string& text) override;

  std::string caption;
  FontSpec font;

 private:
  const MemoryTextMetrics& metrics_;
};

class MemoryFormWindow final : public FormWindow {
 public:
  explicit MemoryFormWindow(const FormDefinition& definition);

  int Width() override { return client_width + frame_width; }
  Control& AddImage(const Image& picture, int left, int top) override;
  Label& AddLabel(const std::string& caption, const FontSpec& font, int left, int top) override;
  void Show() override { ++shows; }
  void OpenAddress(const std::string& address) override { opened.push_back(address); }

  std::string caption;
  int client_width;
  int client_height;
  Colour colour;
  std::vector<unsigned char> icon;  // the .ico bytes, copied
  int frame_width = 6;              // left and right frame together
  MemoryTextMetrics metrics;        // read whenever a label's caption is set
  int shows = 0;
  std::vector<std::string> opened;                          // every OpenAddress, in order
  std::vector<std::unique_ptr<MemoryImageControl>> images;  // in the order added
  std::vector<std::unique_ptr<MemoryLabel>> labels;         // in the order added
};

}  // namespace zelvar::platform
