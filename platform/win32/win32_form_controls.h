#pragma once
// The About window's picture and label controls. Like the graphic controls
// of a form designer they have no window of their own: the form paints them
// in the order they were added, finds which one is under the pointer, and
// hands it its clicks.

#include <windows.h>

#include <functional>
#include <string>

#include "platform/form_window.h"
#include "platform/win32/win32_graphics.h"

namespace zelvar::platform {

// A colour of a form definition as GDI takes it.
COLORREF ToColorRef(const Colour& colour);

// What the form needs of each of its controls.
class PaintedControl {
 public:
  virtual ~PaintedControl() = default;
  virtual void Paint(HDC dc) = 0;
  virtual bool Contains(int x, int y) const = 0;
  virtual bool ShowsHand() const = 0;
  virtual void RaiseClick() = 0;
};

// Place, size, pointer and click of one control; Base is Control or Label.
// A move or resize repaints what the control left and where it goes.
template <class Base>
class Win32ControlOf : public Base, public PaintedControl {
 public:
  Win32ControlOf(HWND form, int left, int top) : form_(form), left_(left), top_(top) {}

  int Left() override { return left_; }
  int Top() override { return top_; }
  int Width() override { return width_; }
  int Height() override { return height_; }
  void SetLeft(int left) override {
    Invalidate();
    left_ = left;
    Invalidate();
  }
  void SetCursor(PointerShape cursor) override { cursor_ = cursor; }
  void SetOnClick(std::function<void()> handler) override { on_click_ = std::move(handler); }

  bool Contains(int x, int y) const override {
    return x >= left_ && x < left_ + width_ && y >= top_ && y < top_ + height_;
  }
  bool ShowsHand() const override { return cursor_ == PointerShape::HandPoint; }
  void RaiseClick() override {
    if (on_click_) on_click_();
  }

 protected:
  void Resize(int width, int height) {
    Invalidate();
    width_ = width;
    height_ = height;
    Invalidate();
  }
  HWND form() const { return form_; }

 private:
  void Invalidate() {
    const RECT area{left_, top_, left_ + width_, top_ + height_};
    ::InvalidateRect(form_, &area, TRUE);
  }

  HWND form_;
  int left_;
  int top_;
  int width_ = 0;
  int height_ = 0;
  PointerShape cursor_ = PointerShape::Default;
  std::function<void()> on_click_;
};

// A picture at its own size, uploaded once.
class Win32ImageControl final : public Win32ControlOf<Control> {
 public:
  Win32ImageControl(HWND form, const Image& picture, int left, int top);
  void Paint(HDC dc) override;

 private:
  DibSection picture_;
};

// One line of text, left-justified, on the form's background; its size is
// the text's extent in its font.
class Win32LabelControl final : public Win32ControlOf<Label> {
 public:
  Win32LabelControl(HWND form, const std::string& caption, const FontSpec& font, int left, int top);
  ~Win32LabelControl() override;
  Win32LabelControl(const Win32LabelControl&) = delete;
  Win32LabelControl& operator=(const Win32LabelControl&) = delete;

  std::string Caption() override { return caption_; }
  void SetCaption(const std::string& caption) override;
  void Paint(HDC dc) override;

 private:
  HFONT font_;
  COLORREF colour_;
  std::string caption_;
};

}  // namespace zelvar::platform
