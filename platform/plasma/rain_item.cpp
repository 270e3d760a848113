#include "platform/plasma/rain_item.h"

#include <QQuickWindow>
#include <QSGSimpleTextureNode>
#include <QSGTexture>
#include <algorithm>
#include <cmath>
#include <exception>

#include "platform/window.h"

namespace zelvar {
namespace {

// A side of `logical` item units at `ratio` device pixels each, in whole
// device pixels, at most kMaxFrameSide; 0 for anything not positive.
int FrameSide(qreal logical, qreal ratio) {
  const double side = static_cast<double>(logical) * static_cast<double>(ratio);
  if (!(side >= 1)) return 0;  // NaN too
  return static_cast<int>(std::lround(std::min(side, static_cast<double>(kMaxFrameSide))));
}

// The frame's node, owning the one texture it shows.
class FrameNode final : public QSGSimpleTextureNode {
 public:
  FrameNode() { setFiltering(QSGTexture::Nearest); }
  // Shows `texture` and deletes the one shown before.
  void Show(QSGTexture* texture) {
    setTexture(texture);
    texture_.reset(texture);
  }

 private:
  std::unique_ptr<QSGTexture> texture_;
};

}  // namespace

RainItem::RainItem(QQuickItem* parent) : QQuickItem(parent) {
  setFlag(ItemHasContents, true);
  setAcceptedMouseButtons(Qt::NoButton);
  setAcceptHoverEvents(false);
  setActiveFocusOnTab(false);
  platform_.ticked = [this] { Ticked(); };
}

RainItem::~RainItem() {
  if (window_visible_) disconnect(window_visible_);
  form_.reset();
}

int RainItem::columns() const {
  return form_ && !unit_.Scenes.empty() ? unit_.Scenes.front().ColumnCount : 0;
}

int RainItem::cellScale() const {
  return form_ ? frame_geometry_.scale : 0;
}

bool RainItem::running() const {
  return form_ && platform_.last_window != nullptr && platform_.last_window->TimerActive();
}

QImage RainItem::frame() const {
  return form_ && platform_.last_window != nullptr ? platform_.last_window->frame() : QImage();
}

#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
void RainItem::geometryChange(const QRectF& now, const QRectF& before) {
  QQuickItem::geometryChange(now, before);
#else
void RainItem::geometryChanged(const QRectF& now, const QRectF& before) {
  QQuickItem::geometryChanged(now, before);
#endif
  // A storm of sizes costs one rebuild per frame the window shows.
  if (now.size() != before.size()) polish();
}

void RainItem::itemChange(ItemChange change, const ItemChangeData& value) {
  QQuickItem::itemChange(change, value);
  switch (change) {
    case ItemSceneChange:
      if (window_visible_) disconnect(window_visible_);
      if (value.window != nullptr) {
        window_visible_ =
            connect(value.window, &QWindow::visibleChanged, this, [this] { Apply(); });
      }
      Apply();
      break;
    case ItemVisibleHasChanged:
    case ItemDevicePixelRatioHasChanged:
      Apply();
      break;
    default:
      break;
  }
}

void RainItem::updatePolish() {
  Apply();
}

void RainItem::Apply() {
  QQuickWindow* const host = window();
  const qreal ratio = host != nullptr ? host->effectiveDevicePixelRatio() : 1;
  platform::Monitor geometry;
  geometry.width = FrameSide(width(), ratio);
  geometry.height = FrameSide(height(), ratio);
  if (geometry.width > 0 &&
      static_cast<long long>(geometry.width) * geometry.height > kMaxFramePixels) {
    geometry.height = static_cast<int>(kMaxFramePixels / geometry.width);
  }
  // The cell scale every backend takes from a pixel density: 1.25 -> 1,
  // 1.5 -> 2, fitted to the frame.
  geometry.scale = platform::FittingScale(
      platform::ScaleForDpi(static_cast<int>(std::lround(std::clamp(ratio, 0.0, 64.0) * 96))),
      geometry.width, geometry.height);
  if (host == nullptr || geometry.width == 0 || geometry.height == 0) {
    Drop();
    return;
  }
  const bool shown = isVisible() && host->isVisible();
  const bool had_rain = form_ != nullptr;
  try {
    if (!form_) {
      platform_.next_frame = geometry;
      form_ = std::make_unique<TZelvarForm>(platform_, unit_);
    } else if (geometry != frame_geometry_) {
      platform_.last_window->Resize(geometry);
    }
  } catch (const std::exception& error) {
    qWarning("zelvar: no rain: %s", error.what());
    Drop();
    return;
  }
  if (!had_rain || geometry != frame_geometry_ || ratio != ratio_) {
    frame_geometry_ = geometry;
    ratio_ = ratio;
    ++frame_serial_;
    update();
    emit rainChanged();
  }
  const bool was_running = running();
  platform_.last_window->SetShown(shown);
  if (running() != was_running) emit rainChanged();
}

void RainItem::Drop() {
  if (!form_) return;
  form_.reset();
  platform_.last_window = nullptr;
  ++frame_serial_;
  update();
  emit rainChanged();
}

void RainItem::Ticked() {
  ++frame_serial_;
  update();
}

QSGNode* RainItem::updatePaintNode(QSGNode* node, UpdatePaintNodeData*) {
  // The GUI thread is blocked while this runs, so the frame can be read.
  const QImage pixels = frame();
  if (pixels.isNull() || window() == nullptr) {
    delete node;
    shown_serial_ = ~quint64{0};
    return nullptr;
  }
  auto* texture_node = static_cast<FrameNode*>(node);
  if (texture_node == nullptr) {
    texture_node = new FrameNode();
    shown_serial_ = ~quint64{0};
  }
  if (shown_serial_ != frame_serial_) {
    // The texture shares the frame's pixels until the next tick writes
    // them (which then copies them first).
    QSGTexture* texture = window()->createTextureFromImage(pixels);
    if (texture == nullptr) {
      delete texture_node;
      shown_serial_ = ~quint64{0};
      return nullptr;
    }
    texture->setFiltering(QSGTexture::Nearest);
    texture_node->Show(texture);
    shown_serial_ = frame_serial_;
  }
  // One frame pixel per device pixel.
  texture_node->setRect(0, 0, pixels.width() / ratio_, pixels.height() / ratio_);
  return texture_node;
}

}  // namespace zelvar
