// The colour-to-brush cache behind every filled cell.
#include "table/brush_cache.h"

#include <cstring>

namespace korvanel {

int32_t BrushCache::IndexStart(ColourValue colour) {
  // Fibonacci hashing spreads the neighbouring colours of a ramp apart.
  return static_cast<int32_t>((colour * 2654435769u) >> 21) & (kIndexSize - 1);
}

Brush BrushCache::GetBrush(ColourValue colour) {
  int32_t at = IndexStart(colour);
  // The index never fills (it has twice the slots), so the probe ends at a
  // free entry when the colour is not held.
  while (index[at] != 0) {
    int32_t slot = index[at] - 1;
    if (colours[slot] == colour) return slot;
    at = (at + 1) & (kIndexSize - 1);
  }
  if (brushCount >= kSlotCount) return kNoBrush;
  colours[brushCount] = colour;
  made[brushCount] = true;
  index[at] = static_cast<uint16_t>(brushCount + 1);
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
  std::memset(index, 0, sizeof index);
  brushCount = 0;
}

BrushCache& Brushes() {
  static BrushCache cache;
  return cache;
}

}  // namespace korvanel
