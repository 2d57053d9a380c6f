// The program's solid brushes: one per distinct colour, made on first use and
// kept until exit, so that painting never creates brushes.
#pragma once

#include <cstdint>

#include "table/canvas.h"

namespace korvanel {

// A brush is the identity of its slot in the cache; kNoBrush means "none".
using Brush = int32_t;
constexpr Brush kNoBrush = -1;

class BrushCache {
 public:
  // A few hundred ramp colours at most are ever asked for; the rest is headroom.
  static constexpr int kSlotCount = 1024;

  // The brush of `colour`: the slot that already holds it, else a new slot;
  // kNoBrush when every slot is taken by another colour.
  Brush GetBrush(ColourValue colour);
  // The colour a brush paints with; black for kNoBrush or an empty slot.
  ColourValue ColourOf(Brush brush) const;
  // Empties every slot (at exit).
  void ReleaseAll();
  int32_t Count() const { return brushCount; }

 private:
  // An open-addressing index over the slots, twice their number so that a
  // probe ends soon; each entry is a slot number plus one, 0 when free.
  static constexpr int kIndexSize = 2 * kSlotCount;
  static_assert((kIndexSize & (kIndexSize - 1)) == 0, "the index is masked, not divided");
  static int32_t IndexStart(ColourValue colour);

  ColourValue colours[kSlotCount] = {};
  bool made[kSlotCount] = {};  // slot i holds the brush of colours[i]
  int32_t brushCount = 0;
  uint16_t index[kIndexSize] = {};
};

// The one cache of the program.
BrushCache& Brushes();

}  // namespace korvanel
