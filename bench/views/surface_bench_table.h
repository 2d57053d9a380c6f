// The table the 3D view's benchmarks draw: 32 x 32 cells of a bumpy map, with
// labels formatted on every call as the image's codecs do, and a few cells selected.
#pragma once

#include <cmath>
#include <cstdio>

#include "table/hex_table.h"

namespace korvanel::bench {

inline const char* SurfacePressureLabel(Session*, int32_t column, AxisLabel& out) {
  static char text[32];
  out.psi = column >= 16;
  std::snprintf(text, sizeof text, "%.2f", column < 16 ? 20.0 - 1.25 * column : 0.6 * (column - 16));
  return text;
}
inline const char* SurfaceSpeedLabel(Session*, int32_t row, AxisLabel&) {
  static char text[32];
  std::snprintf(text, sizeof text, "%d", 700 + 200 * row);
  return text;
}
inline double SurfaceDecode(Session*, int32_t, int32_t, int32_t, int32_t, float raw) { return raw; }

inline HexTable& SurfaceTable() {
  static HexTable table;
  table.Clear();
  table.SetCodec(TableCodec{SurfacePressureLabel, SurfaceSpeedLabel, SurfaceDecode, nullptr,
                            nullptr, nullptr});
  table.SetColourRange(0, 1000, 64, 64, 255, 255, 64, 64);
  table.SetSource(0, 32, 32);
  for (int c = 0; c < 32; ++c)
    for (int r = 0; r < 32; ++r) {
      table.cellValues[c][r] = static_cast<float>(200 + 18 * c + 9 * r +
                                                  60 * std::sin(c * 0.7) * std::cos(r * 0.45));
      table.selected[c][r] = (c * 7 + r * 3) % 29 == 0;
    }
  table.viewMode = k3DView;
  table.SetClientSize(1280, 800);
  return table;
}

}  // namespace korvanel::bench
