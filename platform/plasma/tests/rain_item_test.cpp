// The rain item alone in a window: the frame it shows at every
// size and device pixel ratio is whole cells of the glyph sheets, one frame
// pixel per device pixel; no size, a huge one, storms of them, hiding and
// destroying it leave it sound.

#include "platform/plasma/rain_item.h"

#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>
#include <cmath>
#include <limits>
#include <memory>
#include <sstream>
#include <vector>

#include "platform/plasma/tests/quick_fixture.h"
#include "tests/wine/rain_cells.h"

namespace zelvar::plasma_test {
namespace {

bool AnyLit(const QImage& frame) {
  for (int y = 0; y < frame.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
    for (int x = 0; x < frame.width(); ++x) {
      if ((row[x] & 0x00ffffffu) != 0) return true;
    }
  }
  return false;
}

// The part of `image` at the top-left corner, `width` x `height`.
platform::Image Corner(const platform::Image& image, int width, int height) {
  platform::Image part = platform::Image::Filled(width, height, 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) part.At(x, y) = image.At(x, y);
  }
  return part;
}

class RainItemTest : public testing::Test {
 protected:
  void SetUp() override {
    window_ = std::make_unique<QQuickWindow>();
    window_->setColor(Qt::black);
    window_->resize(640, 480);
    window_->show();
    ASSERT_TRUE(WaitUntil([&] { return window_->isExposed(); }));
  }

  std::unique_ptr<RainItem> MakeItem(qreal width, qreal height) {
    auto item = std::make_unique<RainItem>();
    item->setParentItem(window_->contentItem());
    item->setSize({width, height});
    return item;
  }

  // The item's frame and the device pixel ratio make what the window shows:
  // the grab holds the frame exactly, whole cells of the sheets at the
  // item's cell scale, with the rain started. Its columns follow the frame's
  // width unless `columns` is given.
  void ExpectRainShown(RainItem& item, qreal width, qreal height, int columns = 0) {
    const qreal ratio = window_->effectiveDevicePixelRatio();
    const int frame_width = static_cast<int>(std::lround(width * ratio));
    const int frame_height = static_cast<int>(std::lround(height * ratio));
    const int scale = ExpectedScale(ratio, frame_width, frame_height);
    std::ostringstream where;
    where << width << " x " << height << " at ratio " << ratio;
    SCOPED_TRACE(where.str());
    ASSERT_TRUE(WaitUntil([&] { return item.running() && AnyLit(item.frame()); }));
    EXPECT_EQ(item.frame().size(), QSize(frame_width, frame_height));
    EXPECT_EQ(item.cellScale(), scale);
    EXPECT_EQ(item.columns(), columns != 0 ? columns : frame_width / scale <= 800 ? 80 : 165);

    const platform::Image shot = Grab(*window_);
    const platform::Image frame = platform::FromQImage(item.frame());
    const int shown_width = std::min(shot.width, frame.width);
    const int shown_height = std::min(shot.height, frame.height);
    ASSERT_GT(shown_width, 0);
    EXPECT_TRUE(Corner(shot, shown_width, shown_height).pixels ==
                Corner(frame, shown_width, shown_height).pixels)
        << "the window does not show the frame pixel for pixel";
    const wine_test::CellCount cells =
        wine_test::CountCells(shot, 0, 0, shown_width, shown_height, scale);
    EXPECT_EQ(cells.strays, 0) << cells.first_stray;
    EXPECT_GT(cells.glyphs, 0);
  }

  std::unique_ptr<QQuickWindow> window_;
};

TEST_F(RainItemTest, ShowsWholeCellsAtEverySize) {
  // Narrow frames take 80 columns, wide ones 165; 801 is the first wide one
  // at a cell scale of 1.
  const std::vector<QSizeF> sizes = {{640, 480}, {300, 200}, {800, 600}, {801, 600}, {1280, 720}};
  for (const QSizeF size : sizes) {
    window_->resize(size.toSize());
    auto item = MakeItem(size.width(), size.height());
    ExpectRainShown(*item, size.width(), size.height());
  }
}

TEST_F(RainItemTest, SmallerThanACellDrawsWhatFits) {
  for (const QSizeF size : {QSizeF(1, 1), QSizeF(19, 19), QSizeF(640, 7)}) {
    auto item = MakeItem(size.width(), size.height());
    ASSERT_TRUE(WaitUntil([&] { return item->running(); }));
    EXPECT_EQ(item->cellScale(), 1);
    // A tick steps every column over the frame.
    const QImage before = item->frame();
    ASSERT_TRUE(WaitUntil([&] { return item->frame().cacheKey() != before.cacheKey(); }));
  }
}

TEST_F(RainItemTest, NoSizeNoRainUntilItHasOne) {
  auto item = MakeItem(0, 0);
  QCoreApplication::processEvents();
  EXPECT_FALSE(item->running());
  EXPECT_TRUE(item->frame().isNull());
  EXPECT_EQ(item->columns(), 0);
  const platform::Image black = Grab(*window_);
  EXPECT_EQ(wine_test::CountCells(black, 0, 0, black.width, black.height, 1).glyphs, 0);

  item->setSize({500, 400});
  ExpectRainShown(*item, 500, 400);
  item->setSize({0, 400});
  ASSERT_TRUE(WaitUntil([&] { return item->frame().isNull(); }));
  EXPECT_FALSE(item->running());
  item->setSize({500, 400});
  ExpectRainShown(*item, 500, 400);
}

TEST_F(RainItemTest, AHugeItemGetsABoundedFrame) {
  for (const QSizeF size : {QSizeF(1e6, 1e6), QSizeF(1e12, 30), QSizeF(30, 1e12)}) {
    auto item = MakeItem(size.width(), size.height());
    ASSERT_TRUE(WaitUntil([&] { return item->running() && AnyLit(item->frame()); }));
    const QSize frame = item->frame().size();
    EXPECT_LE(frame.width(), kMaxFrameSide);
    EXPECT_LE(frame.height(), kMaxFrameSide);
    EXPECT_LE(static_cast<long long>(frame.width()) * frame.height(), kMaxFramePixels);
    // What the window shows of it is still whole cells.
    const platform::Image shot = Grab(*window_);
    const int scale = item->cellScale();
    const wine_test::CellCount cells =
        wine_test::CountCells(shot, 0, 0, std::min(shot.width, frame.width()),
                              std::min(shot.height, frame.height()), scale);
    EXPECT_EQ(cells.strays, 0) << cells.first_stray;
  }
}

TEST_F(RainItemTest, ComesThroughAResizeStorm) {
  const qreal nan = std::numeric_limits<qreal>::quiet_NaN();
  const qreal inf = std::numeric_limits<qreal>::infinity();
  const std::vector<QSizeF> storm = {{640, 480}, {0, 0},     {1, 1},      {333.3, 17.5},
                                     {1e9, 3},   {nan, 200}, {inf, inf},  {-5, 300},
                                     {801, 601}, {799, 599}, {20, 20000}, {1920, 1080}};
  auto item = MakeItem(640, 480);
  ASSERT_TRUE(WaitUntil([&] { return item->running(); }));
  for (int round = 0; round < 20; ++round) {
    for (const QSizeF size : storm) {
      item->setSize(size);
      // Half the rounds let the window draw between sizes, half do not.
      if (round % 2 == 0) QCoreApplication::processEvents();
    }
  }
  // Once narrow, the rain keeps its 80 columns, as on a monitor that
  // changes size.
  item->setSize({1000, 700});
  ExpectRainShown(*item, 1000, 700, 80);
}

TEST_F(RainItemTest, StopsWhileHidden) {
  auto item = MakeItem(640, 480);
  ASSERT_TRUE(WaitUntil([&] { return item->running(); }));
  item->setVisible(false);
  EXPECT_FALSE(item->running());
  item->setVisible(true);
  EXPECT_TRUE(item->running());

  window_->hide();
  ASSERT_TRUE(WaitUntil([&] { return !item->running(); }));
  window_->show();
  ASSERT_TRUE(WaitUntil([&] { return window_->isExposed() && item->running(); }));
  const QImage before = item->frame();
  ASSERT_TRUE(WaitUntil([&] { return item->frame().cacheKey() != before.cacheKey(); }));
  ExpectRainShown(*item, 640, 480);
}

TEST_F(RainItemTest, DestroyedAndMadeAgain) {
  for (int round = 0; round < 30; ++round) {
    auto item = MakeItem(640, 480);
    // Some go before their first tick, some after a few.
    if (round % 3 != 0) {
      ASSERT_TRUE(WaitUntil([&] { return AnyLit(item->frame()); }));
    }
  }
  // Several at once, one per screen, and one that loses its window first.
  auto left = MakeItem(320, 480);
  auto right = MakeItem(320, 480);
  right->setX(320);
  ASSERT_TRUE(WaitUntil([&] { return AnyLit(left->frame()) && AnyLit(right->frame()); }));
  right->setParentItem(nullptr);
  EXPECT_FALSE(right->running());
  EXPECT_TRUE(right->frame().isNull());
  right.reset();
  left.reset();

  auto last = MakeItem(640, 480);
  ExpectRainShown(*last, 640, 480);
  // The window goes while the item still rains in it.
  window_.reset();
  EXPECT_FALSE(last->running());
}

// The wallpaper package as the shell loads it: its main.qml, importing the
// module from the build tree.
TEST(RainWallpaperTest, PackageShowsTheRain) {
  QQuickView view;
  view.engine()->addImportPath(QStringLiteral(ZELVAR_QML_BUILD_DIR));
  view.setResizeMode(QQuickView::SizeRootObjectToView);
  view.resize(800, 600);
  view.setSource(
      QUrl::fromLocalFile(QStringLiteral(ZELVAR_WALLPAPER_BUILD_DIR "/contents/ui/main.qml")));
  ASSERT_EQ(view.status(), QQuickView::Ready) << view.errors().value(0).toString().toStdString();
  view.show();
  QQuickItem* rain = nullptr;
  for (QQuickItem* child : view.rootObject()->childItems()) {
    if (child->property("running").isValid()) rain = child;
  }
  ASSERT_NE(rain, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return rain->property("running").toBool(); }));
  const qreal ratio = view.effectiveDevicePixelRatio();
  const int width = static_cast<int>(std::lround(800 * ratio));
  const int scale = ExpectedScale(ratio, width, static_cast<int>(std::lround(600 * ratio)));
  EXPECT_EQ(rain->property("cellScale").toInt(), scale);
  ASSERT_TRUE(WaitUntil([&] {
    const platform::Image shot = Grab(view);
    return wine_test::CountCells(shot, 0, 0, shot.width, shot.height, scale).glyphs > 0;
  }));
  const platform::Image shot = Grab(view);
  const wine_test::CellCount cells =
      wine_test::CountCells(shot, 0, 0, shot.width, shot.height, scale);
  EXPECT_EQ(cells.strays, 0) << cells.first_stray;
}

}  // namespace
}  // namespace zelvar::plasma_test
