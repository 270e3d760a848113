#include "rain/zelvar_form.h"

#include <cstdlib>

#include "art/art.h"
#include "platform/random.h"

namespace zelvar {
namespace {

constexpr std::int32_t kCellSize = 20;
// Monitors wider than this (logical pixels) get restarts across their whole
// width: the 100 fixed restart positions end at 1,980.
constexpr std::int32_t kFixedRestartWidth = 2000;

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
    : platform_(platform),
      unit_(unit),
      dim_image_(platform::DecodeBmp(art::DimSheetBmp())),
      bright_image_(platform::DecodeBmp(art::BrightSheetBmp())) {
  Image1 = platform_.CreateBitmap(dim_image_);
  Image2 = platform_.CreateBitmap(bright_image_);
  unit_.ZelvarForm = this;
  window_ = platform_.CreateSaverWindow(*this, kSaverCaption, kTimerIntervalMs, host);
  unit_.ScreenDC = window_->Surface();
  // An activation raised inside CreateSaverWindow found window_ still null and was only noted. It
  // can run now that the window and ScreenDC, which building a scene needs, are both set.
  if (activation_pending_) {
    activation_pending_ = false;
    FormActivate();
  }
}

void TZelvarForm::Activate() {
  if (!window_) {
    activation_pending_ = true;
    return;
  }
  FormActivate();
}

TZelvarForm::~TZelvarForm() {
  // The scenes draw through the window's surface, which goes with it.
  unit_.Scenes.clear();
  unit_.ScreenDC = nullptr;
  if (unit_.ZelvarForm == this) unit_.ZelvarForm = nullptr;
}

void TZelvarForm::FormActivate() {
  // Forgets the old reference, so the next move that is not ignored records a new one instead of
  // being compared.
  RefX = -1;
  RefY = -1;
  // The host owns the pointer.
  if (!window_->Hosted()) {
    // Repeats until the returned count is negative, since one call is not enough if the count was
    // above 0; from 0, a single call gives -1.
    while (window_->ShowCursor(false) >= 0) {
    }
  }
  activated_ = true;
  BuildScenes();
}

void TZelvarForm::MonitorsChanged() {
  // Before the first activation the activation builds them; after the close
  // nothing is drawn any more.
  if (!activated_ || closing_) return;
  // Going straight to BuildScenes, not through FormActivate, keeps the pointer reference and does
  // not lower the cursor count again.
  BuildScenes();
}

void TZelvarForm::BuildScenes() {
  const std::vector<platform::Monitor> monitors = window_->Monitors();
  std::vector<TZelvarScene> scenes(monitors.size());
  for (std::size_t i = 0; i < monitors.size(); ++i) {
    // A narrow monitor seen once keeps its 80 columns in its slot.
    if (i < unit_.Scenes.size()) scenes[i].ColumnCount = unit_.Scenes[i].ColumnCount;
  }
  platform::Randomize();
  for (std::size_t i = 0; i < monitors.size(); ++i) BuildScene(scenes[i], monitors[i]);
  // The old scenes stay in place until the new ones are complete, so an exception while building
  // leaves the unit as it was.
  unit_.Scenes = std::move(scenes);
}

void TZelvarForm::BuildScene(TZelvarScene& scene, const platform::Monitor& monitor) {
  scene.Surface = std::make_unique<platform::MonitorSurface>(unit_.ScreenDC, monitor);
  const std::int32_t width = scene.Surface->LogicalWidth();
  const std::int32_t height = scene.Surface->LogicalHeight();
  if (width <= 800) scene.ColumnCount = kNarrowColumns;

  // Every picture at the monitor's scale, enlarged once here, so that a
  // cell stays one block copy of physical pixels.
  const int scale = scene.Surface->monitor().scale;
  // The wrapper makes Width() answer in logical pixels: a 20-pixel sheet enlarged to 40 at scale 2
  // still gives a CellWidth of 20.
  const auto picture = [&](const platform::Image& image) -> std::unique_ptr<platform::Bitmap> {
    return std::make_unique<platform::ScaledBitmap>(
        platform_.CreateBitmap(platform::EnlargeByWholePixels(image, scale)), scale);
  };
  platform::Bitmap* dim = Image1.get();
  platform::Bitmap* bright = Image2.get();
  // At scale 1 the scene borrows the form's own sheets and its DimSheet and BrightSheet stay
  // unset; above that it owns enlarged copies.
  if (scale > 1) {
    scene.DimSheet = picture(dim_image_);
    scene.BrightSheet = picture(bright_image_);
    dim = scene.DimSheet.get();
    bright = scene.BrightSheet.get();
  }
  // Each scene owns its tile even at scale 1, because the tile's presence also tells the timer
  // tick that the scene may be stepped.
  scene.EraseTile = picture(platform::Image::Filled(20, 100, 0));

  auto erase = std::make_unique<TGraphicManager>();
  erase->Bitmap = scene.EraseTile.get();
  erase->CellWidth = bright->Width();
  erase->CellHeight = kCellSize;
  auto head = std::make_unique<TGraphicManager>();
  head->Bitmap = bright;
  head->CellWidth = bright->Width();
  head->CellHeight = kCellSize;
  auto trail = std::make_unique<TGraphicManager>();
  trail->Bitmap = dim;
  trail->CellWidth = dim->Width();
  trail->CellHeight = kCellSize;
  scene.EraseManager = std::move(erase);
  scene.HeadManager = std::move(head);
  scene.TrailManager = std::move(trail);

  // Comes last because the columns take raw pointers to the managers stored in the scene just
  // above.
  for (std::int32_t i = 0; i < scene.ColumnCount; ++i) BuildColumn(scene, i, width, height);
}

void TZelvarForm::BuildColumn(TZelvarScene& scene, std::int32_t index, std::int32_t width,
                              std::int32_t height) {
  auto column = std::make_unique<TZelvarColumn>();
  // Starts on a whole row that fits: a height of 768 gives 38 rows, so Y is at most 37 * 20 = 740.
  column->SetY(platform::Random(height / kCellSize) * kCellSize);
  // One outcome in three makes an eraser, whose head and trail both copy black cells and so wipe
  // what other columns left.
  if (platform::Random(3) == 2) {
    column->SetHead(scene.EraseManager.get());
    column->SetTrail(scene.EraseManager.get());
    column->GlyphCount = 2;
  } else {
    column->SetHead(scene.HeadManager.get());
    column->SetTrail(scene.TrailManager.get());
    column->GlyphCount = 40;
  }
  column->X = platform::Random(width / kCellSize) * kCellSize;
  column->Bottom = height;
  // A width of 2560 gives 128 slots, the last at 127 * 20 = 2540; a width of exactly 2000 keeps
  // the 100.
  if (width > kFixedRestartWidth) column->RestartSlots = width / kCellSize;
  platform::DeviceContext* target = scene.Surface.get();
  scene.EraseManager->TargetDC = target;
  scene.HeadManager->TargetDC = target;
  scene.TrailManager->TargetDC = target;
  scene.Columns[static_cast<std::size_t>(index)] = std::move(column);
}

void TZelvarForm::ZelvarTimerTimer() {
  // The timer is off while the columns are stepped; rearm is created before the check below, so
  // the early return turns it on again too.
  window_->SetTimerEnabled(false);
  TimerRearm rearm(window_.get());
  // Before the first activation there is no scene; after the first close the
  // eraser tiles are gone. Either way nothing may be stepped.
  if (closing_) return;
  for (TZelvarScene& scene : unit_.Scenes) {
    // The eraser manager still holds a pointer to a tile that FormClose has released, so stepping
    // such a scene would read freed memory.
    if (!scene.EraseTile) continue;
    const std::int32_t count = scene.ColumnCount;
    for (std::int32_t i = 0; i < count; ++i) scene.Columns[static_cast<std::size_t>(i)]->Step();
  }
}

void TZelvarForm::Key(const platform::KeyStroke& key) {
  if (!window_ || !SaverInput::KeyCloses(key)) return;
  char ch = *key.character;
  FormKeyPress(ch);
}

void TZelvarForm::ButtonDown(platform::MouseButton button, int x, int y) {
  if (!window_ || !SaverInput::ButtonCloses(button)) return;
  input_.Pressed(button);
  FormMouseDown(button, x, y);
}

void TZelvarForm::ButtonUp(platform::MouseButton button, bool over_window) {
  if (window_ && input_.Clicked(button, over_window)) FormClick();
}

void TZelvarForm::PointerMoved(int x, int y) {
  if (window_ && input_.Moved(x, y)) FormMouseMove(x, y);
}

void TZelvarForm::PointerEntered(int x, int y) {
  input_.Entered(x, y);
}

void TZelvarForm::Touch(platform::TouchPhase phase, int x, int y) {
  // A finger put on the screen ends the saver as the left button does;
  // where it goes after is no pointer move.
  if (phase == platform::TouchPhase::Down) ButtonDown(platform::MouseButton::Left, x, y);
}

// Only remembered, so it counts also while the window is being made, before
// the form holds it: Windows gives the window the foreground as it shows it.
void TZelvarForm::FocusGained() {
  input_.FocusGained();
}

void TZelvarForm::FocusLost() {
  if (window_ && input_.FocusLostCloses()) Close();
}

// Moves first use up IgnoredMoves, then set the reference, and only then are compared with it.
// Both axes must differ by more than 2: from (500, 400), a move to (503, 403) closes but (600,
// 402) does not. The reference stays put in between, so slow drift adds up.
void TZelvarForm::FormMouseMove(std::int32_t X, std::int32_t Y) {
  if (unit_.IgnoredMoves > 0) {
    --unit_.IgnoredMoves;
  } else if (RefX == -1 && RefY == -1) {
    RefX = X;
    RefY = Y;
  } else if (std::abs(X - RefX) > 2 && std::abs(Y - RefY) > 2) {
    RefX = X;
    RefY = Y;
    window_->ShowCursor(true);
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
  // Only the tiles go here; the managers, columns and surfaces remain until the scenes are
  // replaced or the form is destroyed.
  for (TZelvarScene& scene : unit_.Scenes) scene.EraseTile.reset();
}

void TZelvarForm::Close() {
  if (closing_) return;
  // Set before the calls below, so that an event raised during them cannot start a second close.
  closing_ = true;
  FormClose();
  platform_.Terminate();
}

}  // namespace zelvar
