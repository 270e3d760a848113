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
    // On a narrow monitor some of the 100 positions lie beyond the right
    // edge, where the copies are clipped away.
    Y = 0;
    X = platform::Random(RestartSlots) * CellWidth;
  }
}

}  // namespace zelvar
