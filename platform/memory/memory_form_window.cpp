/*
 * Builds a form out of plain records whose fields a test can read back. Adding a picture or label
 * stores it in the window and returns a reference to it; a picture takes its size from the image,
 * a label from its caption and font.
 */
#include "platform/memory/memory_form_window.h"

namespace zelvar::platform {

int MemoryTextMetrics::Measure(const std::string& text) const {
  int total = 0;
  for (const char ch : text) {
    const auto found = widths.find(ch);
    // With default_width 7 and 'i' set to 3, "hit" measures 7 + 3 + 7 = 17.
    total += found == widths.end() ? default_width : found->second;
  }
  return total;
}

MemoryImageControl::MemoryImageControl(const Image& image, int at_left, int at_top)
    : MemoryControlOf(at_left, at_top), picture(image) {
  width = picture.width;
  height = picture.height;
}

MemoryLabel::MemoryLabel(const MemoryTextMetrics& metrics, const FontSpec& label_font, int at_left,
                         int at_top)
    : MemoryControlOf(at_left, at_top), font(label_font), metrics_(metrics) {}

void MemoryLabel::SetCaption(const std::string& text) {
  caption = text;
  width = metrics_.Measure(text);
  height = font.height_px;
}

MemoryFormWindow::MemoryFormWindow(const FormDefinition& definition)
    : caption(definition.caption),
      client_width(definition.client_width),
      client_height(definition.client_height),
      colour(definition.colour),
      icon(definition.icon.begin(), definition.icon.end()) {}

Control& MemoryFormWindow::AddImage(const Image& picture, int left, int top) {
  // The vector holds pointers, so references returned earlier stay valid when it grows.
  images.push_back(std::make_unique<MemoryImageControl>(picture, left, top));
  return *images.back();
}

Label& MemoryFormWindow::AddLabel(const std::string& text, const FontSpec& font, int left,
                                  int top) {
  labels.push_back(std::make_unique<MemoryLabel>(metrics, font, left, top));
  // Goes through SetCaption because the constructor leaves width and height at 0.
  labels.back()->SetCaption(text);
  return *labels.back();
}

}  // namespace zelvar::platform
