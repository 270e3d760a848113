#include "rain/zelvar_form.h"

#include <cstdlib>

#include "art/art.h"
#include "platform/random.h"

namespace zelvar {
namespace {

constexpr std::int32_t kCellSize = 20;

std::unique_ptr<platform::Bitmap> LoadSheet(platform::Platform& platform,
                                            std::span<const unsigned char> bmp) {
  return platform.CreateBitmap(platform::DecodeBmp(bmp));
}

// Re-arms the timer when a tick ends, however it ends.
class TimerRearm {
 public:
  explicit TimerRearm(platform::SaverWindow* window) : window_(window) {}
  ~TimerRearm() {
    if (window_ != nullptr) window_->SetTimerEnabled(true);
  }
  TimerRearm(const TimerRearm&) = delete;
  TimerRearm& operator=(const TimerRearm&) = delete;

 private:
  platform::SaverWindow* window_;
};

}  // namespace

TZelvarForm::TZelvarForm(platform::Platform& platform, ZelvarFormUnit& unit,
                         const std::optional<platform::HostWindow>& host)
    : Image1(LoadSheet(platform, art::DimSheetBmp())),
      Image2(LoadSheet(platform, art::BrightSheetBmp())),
      platform_(platform),
      unit_(unit) {
  unit_.ZelvarForm = this;
  if (host) {
    auto hosted = platform_.CreateHostedSaverWindow(*this, *host, kTimerIntervalMs);
    hosted_ = hosted.get();
    window_ = std::move(hosted);
  } else {
    window_ = platform_.CreateSaverWindow(*this, kSaverCaption, kTimerIntervalMs);
  }
}

TZelvarForm::~TZelvarForm() {
  if (unit_.ZelvarForm == this) unit_.ZelvarForm = nullptr;
}

void TZelvarForm::FormActivate() {
  // A host's window stands in for the screen: its size, its surface.
  const std::int32_t width = hosted_ ? hosted_->Width() : platform_.ScreenWidth();
  if (width <= 800) unit_.ColumnCount = kNarrowColumns;
  RefX = -1;
  RefY = -1;
  // The host owns the pointer.
  if (!hosted_) {
    while (platform_.ShowCursor(false) >= 0) {
    }
  }

  unit_.EraseTile = platform_.CreateBitmap(platform::Image::Filled(20, 100, 0));
  auto erase = std::make_unique<TGraphicManager>();
  erase->Bitmap = unit_.EraseTile.get();
  erase->CellWidth = Image2->Width();
  erase->CellHeight = kCellSize;
  auto head = std::make_unique<TGraphicManager>();
  head->Bitmap = Image2.get();
  head->CellWidth = Image2->Width();
  head->CellHeight = kCellSize;
  auto trail = std::make_unique<TGraphicManager>();
  trail->Bitmap = Image1.get();
  trail->CellWidth = Image1->Width();
  trail->CellHeight = kCellSize;
  unit_.EraseManager = std::move(erase);
  unit_.HeadManager = std::move(head);
  unit_.TrailManager = std::move(trail);

  platform::Randomize();
  for (std::int32_t i = 0; i < unit_.ColumnCount; ++i) {
    if (hosted_) {
      BuildColumn(i, hosted_->Width(), hosted_->Height());
    } else {
      BuildColumn(i, platform_.ScreenWidth(), platform_.ScreenHeight());
    }
  }
}

void TZelvarForm::BuildColumn(std::int32_t index, std::int32_t width, std::int32_t height) {
  auto column = std::make_unique<TZelvarColumn>();
  column->SetY(platform::Random(height / kCellSize) * kCellSize);
  if (platform::Random(3) == 2) {
    column->SetHead(unit_.EraseManager.get());
    column->SetTrail(unit_.EraseManager.get());
    column->GlyphCount = 2;
  } else {
    column->SetHead(unit_.HeadManager.get());
    column->SetTrail(unit_.TrailManager.get());
    column->GlyphCount = 40;
  }
  column->X = platform::Random(width / kCellSize) * kCellSize;
  column->Bottom = height;
  platform::DeviceContext* target = hosted_ ? hosted_->Surface() : unit_.ScreenDC;
  unit_.EraseManager->TargetDC = target;
  unit_.HeadManager->TargetDC = target;
  unit_.TrailManager->TargetDC = target;
  unit_.Columns[static_cast<std::size_t>(index)] = std::move(column);
}

void TZelvarForm::ZelvarTimerTimer() {
  window_->SetTimerEnabled(false);
  TimerRearm rearm(window_.get());
  // Before the first activation there is no scene; after the first close the
  // eraser tile is gone. Either way nothing may be stepped.
  if (closing_ || !unit_.EraseTile) return;
  const std::int32_t count = unit_.ColumnCount;
  for (std::int32_t i = 0; i < count; ++i) unit_.Columns[static_cast<std::size_t>(i)]->Step();
}

void TZelvarForm::FormMouseMove(std::int32_t X, std::int32_t Y) {
  if (unit_.IgnoredMoves > 0) {
    --unit_.IgnoredMoves;
  } else if (RefX == -1 && RefY == -1) {
    RefX = X;
    RefY = Y;
  } else if (std::abs(X - RefX) > 2 && std::abs(Y - RefY) > 2) {
    RefX = X;
    RefY = Y;
    platform_.ShowCursor(true);
    Close();
  }
}

void TZelvarForm::FormClick() {
  Close();
}

void TZelvarForm::FormKeyPress(char&) {
  Close();
}

void TZelvarForm::FormMouseDown(platform::MouseButton, std::int32_t, std::int32_t) {
  Close();
}

void TZelvarForm::FormClose() {
  unit_.EraseTile.reset();
}

void TZelvarForm::Close() {
  if (closing_) return;
  closing_ = true;
  FormClose();
  platform_.Terminate();
}

}  // namespace zelvar
