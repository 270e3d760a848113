#pragma once
// Surfaces and pictures over QImage, for the Qt Quick item: the rain's frame
// is a QImage the item hands to the scene graph, and the glyph sheets are
// QImages copied into it block by block. Qt GUI only; nothing of a desktop.

#include <QImage>

#include "platform/graphics.h"
#include "platform/image.h"

namespace zelvar::platform {

// A surface over a QImage it holds, in QImage::Format_RGB32 (0xffRRGGBB).
class ImageDC final : public DeviceContext {
 public:
  ImageDC() = default;
  explicit ImageDC(QImage image) : image_(std::move(image)) {}
  // Row by row, clipped to both pictures: a block reaching outside the
  // source copies only the part inside it. `source` is an ImageDC.
  void CopyFrom(int x, int y, int width, int height, DeviceContext& source, int src_x,
                int src_y) override;
  const QImage& image() const { return image_; }
  QImage& image() { return image_; }

 private:
  QImage image_;
};

class ImageBitmap final : public Bitmap {
 public:
  explicit ImageBitmap(const Image& image);
  int Width() const override { return dc_.image().width(); }
  int Height() const override { return dc_.image().height(); }
  DeviceContext* CanvasHandle() override { return &dc_; }

 private:
  ImageDC dc_;
};

// A black RGB32 picture; a null one when either side is not positive or the
// allocation fails.
QImage BlackFrame(int width, int height);

// The pixels of `image` as the core stores them (0x00RRGGBB), for tests.
Image FromQImage(const QImage& image);

}  // namespace zelvar::platform
