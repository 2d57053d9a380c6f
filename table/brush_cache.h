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
  ColourValue colours[kSlotCount] = {};
  bool made[kSlotCount] = {};  // slot i holds the brush of colours[i]
  int32_t brushCount = 0;
  int32_t lastHit = 0;  // neighbouring cells often share a colour
};

// The one cache of the program.
BrushCache& Brushes();

}  // namespace korvanel
