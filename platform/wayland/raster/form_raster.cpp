#include "platform/wayland/raster/form_raster.h"

#include "platform/linux/desktop_style.h"
#include "platform/wayland/raster/raster_font.h"

namespace zelvar::platform {
namespace {

// Place, pointer and click of one control; Base is Control or Label.
template <class Base>
class RasterControlOf : public Base, public RasterItem {
 public:
  RasterControlOf(std::function<void()> on_change, int left, int top)
      : on_change_(std::move(on_change)), left_(left), top_(top) {}

  int Left() override { return left_; }
  int Top() override { return top_; }
  int Width() override { return width_; }
  int Height() override { return height_; }
  void SetLeft(int left) override {
    left_ = left;
    on_change_();
  }
  void SetCursor(PointerShape cursor) override { cursor_ = cursor; }
  void SetOnClick(std::function<void()> handler) override { on_click_ = std::move(handler); }

  PixelRect Bounds() const override { return PixelRect{left_, top_, width_, height_}; }
  PointerShape Pointer() const override { return cursor_; }
  void Click() override {
    if (on_click_) on_click_();
  }

 protected:
  void Resize(int width, int height) {
    width_ = width;
    height_ = height;
    on_change_();
  }

 private:
  std::function<void()> on_change_;
  int left_;
  int top_;
  int width_ = 0;
  int height_ = 0;
  PointerShape cursor_ = PointerShape::Default;
  std::function<void()> on_click_;
};

// A picture at its own size.
class RasterImage final : public RasterControlOf<Control> {
 public:
  RasterImage(std::function<void()> on_change, const Image& picture, int left, int top)
      : RasterControlOf(std::move(on_change), left, top), picture_(picture) {
    Resize(picture_.width, picture_.height);
  }

  void Paint(const PixelView& target, const PixelRect& clip, int scale) override {
    const PixelRect bounds = Bounds().Scaled(scale);
    const PixelRect area = bounds.Intersect(clip.Scaled(scale))
                               .Intersect(PixelRect{0, 0, target.width, target.height});
    for (int y = area.top; y < area.bottom(); ++y) {
      for (int x = area.left; x < area.right(); ++x) {
        target.At(x, y) = picture_.At((x - bounds.left) / scale, (y - bounds.top) / scale);
      }
    }
  }

 private:
  Image picture_;
};

// One line of text on the form's background, as wide as its advance and as
// high as the font's line; ink outside that box is cut off.
class RasterLabel final : public RasterControlOf<Label> {
 public:
  RasterLabel(std::function<void()> on_change, const std::string& caption, const FontSpec& font,
              Rgb background, int left, int top)
      : RasterControlOf(std::move(on_change), left, top),
        font_(font),
        colour_(ResolveColour(font.colour)),
        background_(background) {
    SetCaption(caption);
  }

  std::string Caption() override { return caption_; }
  void SetCaption(const std::string& caption) override {
    caption_ = caption;
    Resize(font_.At(1).Measure(caption_), font_.At(1).LineHeight());
  }

  void Paint(const PixelView& target, const PixelRect& clip, int scale) override {
    const PixelRect bounds = DrawnBounds(scale);
    const PixelRect area = bounds.Intersect(clip.Scaled(scale));
    FillBox(target, area, background_);
    font_.At(scale).Draw(target, area, bounds.left, bounds.top, caption_, colour_);
  }

 private:
  // Where the label is drawn at `scale`, in target pixels: as wide and as
  // high as the enlarged font measures the caption, centred on the label's
  // scaled box. Hinting makes a font of twice the height measure more (or
  // less) than twice the width, so the scaled box alone would cut the text.
  PixelRect DrawnBounds(int scale) {
    const PixelRect scaled = Bounds().Scaled(scale);
    if (scale <= 1) return scaled;
    RasterFont& font = font_.At(scale);
    const int width = font.Measure(caption_);
    const int left = (scaled.left + scaled.right() - width) / 2;
    return PixelRect::FromEdges(left, scaled.top, left + width, scaled.top + font.LineHeight());
  }

  std::string caption_;
  // At scale 1 it gives the label's size in client coordinates, in which
  // the form lays its controls out.
  ScaledFont font_;
  Rgb colour_;
  Rgb background_;
};

}  // namespace

FormRaster::FormRaster(int width, int height, Rgb background)
    : width_(width), height_(height), background_(background) {}

FormRaster::~FormRaster() = default;

Control& FormRaster::AddImage(const Image& picture, int left, int top) {
  auto image = std::make_unique<RasterImage>([this] { Changed(); }, picture, left, top);
  Control& added = *image;
  items_.push_back(std::move(image));
  Changed();
  return added;
}

Label& FormRaster::AddLabel(const std::string& caption, const FontSpec& font, int left, int top) {
  auto label =
      std::make_unique<RasterLabel>([this] { Changed(); }, caption, font, background_, left, top);
  Label& added = *label;
  items_.push_back(std::move(label));
  Changed();
  return added;
}

void FormRaster::Paint(const PixelView& target, int scale) {
  if (scale < 1) scale = 1;
  const PixelRect client = PixelRect::FromEdges(0, 0, width_, height_);
  FillBox(target, client.Scaled(scale), background_);
  for (const auto& item : items_) item->Paint(target, client, scale);
}

RasterItem* FormRaster::ItemAt(int x, int y) {
  if (!PixelRect{0, 0, width_, height_}.Contains(x, y)) return nullptr;
  for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
    if ((*it)->Bounds().Contains(x, y)) return it->get();
  }
  return nullptr;
}

PointerShape FormRaster::PointerAt(int x, int y) {
  const RasterItem* item = ItemAt(x, y);
  return item != nullptr ? item->Pointer() : PointerShape::Default;
}

void FormRaster::Changed() {
  if (on_change_) on_change_();
}

}  // namespace zelvar::platform
