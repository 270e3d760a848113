/*
 * Prepares and paints a form's picture and label controls with GDI. Construction acquires the
 * bitmap or font, then Resize sets the bounds and invalidates them in the form, so that a later
 * Paint draws there. SetCaption measures with the same font that Paint selects, which keeps a
 * label's bounds matched to its drawn text.
 */
#include "platform/win32/win32_form_controls.h"

#include <stdexcept>

namespace zelvar::platform {
namespace {

int TextLength(const std::string& text) {
  return static_cast<int>(text.size());
}

}  // namespace

COLORREF ToColorRef(const Colour& colour) {
  if (colour.is_system) {
    // Looked up at the time of the call, so a label keeps the colour in force when it was built; a
    // system value other than ButtonFace gives the window text colour.
    return ::GetSysColor(colour.system == SystemColour::ButtonFace ? COLOR_BTNFACE
                                                                   : COLOR_WINDOWTEXT);
  }
  // COLORREF holds red in its low byte, so the channels are repacked: red 255, green 128, blue 0
  // becomes 0x000080FF.
  return RGB(RedOf(colour.rgb), GreenOf(colour.rgb), BlueOf(colour.rgb));
}

Win32ImageControl::Win32ImageControl(HWND form, const Image& picture, int left, int top)
    : Win32ControlOf<Control>(form, left, top), picture_(picture.width, picture.height) {
  picture_.Fill(picture);
  Resize(picture.width, picture.height);
}

void Win32ImageControl::Paint(HDC dc) {
  ::BitBlt(dc, Left(), Top(), Width(), Height(), picture_.dc(), 0, 0, SRCCOPY);
}

Win32LabelControl::Win32LabelControl(HWND form, const std::string& caption, const FontSpec& font,
                                     int left, int top)
    : Win32ControlOf<Label>(form, left, top), colour_(ToColorRef(font.colour)) {
  // A negative height asks for the character height without internal
  // leading. The pitch is left to the face: a proportional face stays one.
  font_ = ::CreateFontA(-font.height_px, 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE,
                        FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                        DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, font.face.c_str());
  if (font_ == nullptr) throw std::runtime_error("Out of system resources");
  SetCaption(caption);
}

Win32LabelControl::~Win32LabelControl() {
  ::DeleteObject(font_);
}

void Win32LabelControl::SetCaption(const std::string& caption) {
  caption_ = caption;
  HDC dc = ::GetDC(form());
  // The DC is borrowed just to measure; its former font goes back before the release, since font_
  // must not stay selected when it is deleted.
  HGDIOBJ previous = ::SelectObject(dc, font_);
  SIZE extent{};
  ::GetTextExtentPoint32A(dc, caption_.c_str(), TextLength(caption_), &extent);
  TEXTMETRICA metrics{};
  ::GetTextMetricsA(dc, &metrics);
  ::SelectObject(dc, previous);
  ::ReleaseDC(form(), dc);
  // An empty caption still has the height of a line.
  Resize(static_cast<int>(extent.cx), static_cast<int>(metrics.tmHeight));
}

void Win32LabelControl::Paint(HDC dc) {
  HGDIOBJ previous = ::SelectObject(dc, font_);
  ::SetTextColor(dc, colour_);
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextAlign(dc, TA_LEFT | TA_TOP);
  ::TextOutA(dc, Left(), Top(), caption_.c_str(), TextLength(caption_));
  ::SelectObject(dc, previous);
}

}  // namespace zelvar::platform
