#include "rain/column.h"

#include "platform/random.h"

namespace zelvar {

void TZelvarColumn::SetHead(TGraphicManager* Manager) {
  Head = Manager;
  CellWidth = Manager->CellWidth;
  CellHeight = Manager->CellHeight;
}

void TZelvarColumn::SetTrail(TGraphicManager* Manager) {
  Trail = Manager;
  CellWidth = Manager->CellWidth;
  CellHeight = Manager->CellHeight;
}

void TZelvarColumn::Step() {
  std::int32_t glyph = platform::Random(GlyphCount);
  // A count below 2 could never yield a different glyph; take what was drawn
  // rather than spin for ever.
  while (glyph == LastGlyph && GlyphCount >= 2) glyph = platform::Random(GlyphCount);
  Y += CellHeight;
  Head->DrawCell(glyph, X, Y);
  Trail->DrawCell(LastGlyph, X, Y - CellHeight);
  LastGlyph = glyph;
  if (Y > Bottom) {
    // 100 fixed positions whatever the screen's width: restarts may land
    // beyond the right edge, where the copies are clipped away.
    Y = 0;
    X = platform::Random(100) * CellWidth;
  }
}

}  // namespace zelvar
