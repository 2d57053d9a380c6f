// The colour-to-brush cache behind every filled cell.
#include "table/brush_cache.h"

namespace korvanel {

Brush BrushCache::GetBrush(ColourValue colour) {
  if (lastHit < brushCount && colours[lastHit] == colour) return lastHit;
  for (int32_t i = 0; i < brushCount; ++i) {
    if (colours[i] == colour) {
      lastHit = i;
      return i;
    }
  }
  if (brushCount >= kSlotCount) return kNoBrush;
  colours[brushCount] = colour;
  made[brushCount] = true;
  lastHit = brushCount;
  return brushCount++;
}

ColourValue BrushCache::ColourOf(Brush brush) const {
  if (brush < 0 || brush >= brushCount || !made[brush]) return MakeColour(0, 0, 0);
  return colours[brush];
}

void BrushCache::ReleaseAll() {
  for (int32_t i = 0; i < kSlotCount && made[i]; ++i) {
    made[i] = false;
    colours[i] = 0;
  }
  brushCount = 0;
  lastHit = 0;
}

BrushCache& Brushes() {
  static BrushCache cache;
  return cache;
}

}  // namespace korvanel
