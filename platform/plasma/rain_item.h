#pragma once
// The rain as a Qt Quick item, for desktop shells and lock screens that take
// a QML picture (a wallpaper): the saver core draws into a frame of the
// item's size in physical pixels, which the item shows one frame pixel per
// device pixel. It takes no input, runs its timer only while it is shown, and
// keeps whatever its host does to its size from costing more than a frame of
// at most kMaxFrameSide pixels a side.

#include <QImage>
#include <QQuickItem>
#include <memory>

#include "platform/plasma/item_platform.h"
#include "rain/zelvar_form.h"

namespace zelvar {

// The largest frame, in physical pixels: a side no larger than a texture
// every scene-graph backend can hold, and no more pixels than 8192 x 4608
// (an 8K screen either way round fits; 151 MB at 4 bytes a pixel). A larger
// item shows the rain in its top-left part.
inline constexpr int kMaxFrameSide = 8192;
inline constexpr long long kMaxFramePixels = 8192LL * 4608;

class RainItem : public QQuickItem {
  Q_OBJECT
  // The rain's columns (165, or 80 on a frame at most 800 cell-scaled
  // pixels wide), and the cell scale; 0 while there is no rain (no size, or
  // not in a window).
  Q_PROPERTY(int columns READ columns NOTIFY rainChanged)
  Q_PROPERTY(int cellScale READ cellScale NOTIFY rainChanged)
  // Whether the rain's timer runs.
  Q_PROPERTY(bool running READ running NOTIFY rainChanged)

 public:
  explicit RainItem(QQuickItem* parent = nullptr);
  ~RainItem() override;

  int columns() const;
  int cellScale() const;
  bool running() const;
  // The frame the rain draws, in physical pixels (null while there is none).
  QImage frame() const;

 signals:
  void rainChanged();

 protected:
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
  void geometryChange(const QRectF& now, const QRectF& before) override;
#else
  void geometryChanged(const QRectF& now, const QRectF& before) override;
#endif
  void itemChange(ItemChange change, const ItemChangeData& value) override;
  void updatePolish() override;
  QSGNode* updatePaintNode(QSGNode* node, UpdatePaintNodeData* data) override;

 private:
  // Brings the rain to the item's current size, pixel ratio, window and
  // visibility: made, rebuilt, stopped or dropped.
  void Apply();
  void Drop();
  void Ticked();

  platform::ItemPlatform platform_;
  ZelvarFormUnit unit_;
  std::unique_ptr<TZelvarForm> form_;   // declared last: goes first
  platform::Monitor frame_geometry_;    // the frame the form draws, physical pixels
  qreal ratio_ = 1;                     // device pixels per item unit of that frame
  quint64 frame_serial_ = 0;            // changes whenever the frame's pixels do
  quint64 shown_serial_ = ~quint64{0};  // the serial the scene graph holds
  QMetaObject::Connection window_visible_;
};

}  // namespace zelvar
