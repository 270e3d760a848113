#pragma once
// The saver's unit-level state: the scene outlives any one activation and
// belongs to the process, not to the window.

#include <array>
#include <cstdint>
#include <memory>

#include "platform/graphics.h"
#include "rain/column.h"
#include "rain/graphic_manager.h"
#include "rain/saver_mode.h"

namespace zelvar {

class TZelvarForm;

inline constexpr std::int32_t kMaxColumns = 165;
inline constexpr std::int32_t kNarrowColumns = 80;  // screens at most 800 pixels wide

struct ZelvarFormUnit {
  platform::DeviceContext* ScreenDC = nullptr;  // taken by start-up, released at exit
  TZelvarForm* ZelvarForm = nullptr;
  std::unique_ptr<platform::Bitmap> EraseTile;  // 20 x 100, all black
  std::unique_ptr<TGraphicManager> EraseManager;
  std::unique_ptr<TGraphicManager> TrailManager;
  std::unique_ptr<TGraphicManager> HeadManager;
  // Slots 0 .. ColumnCount - 1 are live; the rest are never touched.
  std::array<std::unique_ptr<TZelvarColumn>, kMaxColumns> Columns;
  // 165, or 80 for good once a narrow screen has been seen.
  std::int32_t ColumnCount = kMaxColumns;
  // Pointer moves still to be ignored, counted over the whole run.
  std::int32_t IgnoredMoves = 10;
  TSaverMode SaverMode = smRun;
};

}  // namespace zelvar
