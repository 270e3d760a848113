#pragma once
// One falling column of the rain: a head that moves one cell down per step,
// drawing a new glyph bright at the head and the previous one dim above it.
// The trail is not stored: it is what the column left on the screen.

#include <cstdint>

#include "rain/graphic_manager.h"

namespace zelvar {

inline constexpr std::int32_t kRestartSlots = 100;

class TZelvarColumn {
 public:
  TGraphicManager* Head = nullptr;   // draws the new glyph; not owned
  TGraphicManager* Trail = nullptr;  // redraws the previous glyph one cell up; not owned
  // Cells 0 .. GlyphCount - 1 are chosen from; the owner keeps it >= 2 and no
  // more than the whole cells of both managers' pictures.
  std::int32_t GlyphCount = 0;
  std::int32_t LastGlyph = 0;   // cell drawn at the head by the previous step
  std::int32_t Y = 0;           // top of the head cell drawn last, pixels
  std::int32_t Bottom = 0;      // restart once Y exceeds this, pixels
  std::int32_t X = 0;           // left edge, pixels
  std::int32_t CellWidth = 0;   // from the manager attached last
  std::int32_t CellHeight = 0;  // from the manager attached last
  // A restart puts X at random(RestartSlots) * CellWidth: 100 slots (0 to
  // 1,980 with 20-pixel cells), or, on a monitor wider than 2,000 logical
  // pixels, one slot per cell across it, so that restarts reach its whole
  // width.
  std::int32_t RestartSlots = kRestartSlots;

  void SetHead(TGraphicManager* Manager);
  void SetTrail(TGraphicManager* Manager);
  void SetY(std::int32_t Value) { Y = Value; }
  // Draws random(GlyphCount) until it differs from LastGlyph, then, only at
  // a restart, random(RestartSlots) for the new X.
  void Step();
};

}  // namespace zelvar
