// The engine model's view of the program's fuel maps: a map's cells and axes,
// in kPa and rpm, as the engine reads them.
#pragma once

#include <vector>

#include "examples/engine_model.h"
#include "table/hex_table.h"
#include "table/log_cells.h"

namespace engine_model {

inline Map MapOf(const korvanel::HexTable& table) {
  const korvanel::LogAxes axes = korvanel::LogAxesOf(table);
  Map map;
  map.kpa.assign(axes.pressure, axes.pressure + axes.columns);
  map.rpm.assign(axes.speed, axes.speed + axes.rows);
  map.cells.assign(static_cast<size_t>(axes.columns), std::vector<double>(static_cast<size_t>(axes.rows)));
  for (int32_t c = 0; c < axes.columns; ++c)
    for (int32_t r = 0; r < axes.rows; ++r)
      map.cells[static_cast<size_t>(c)][static_cast<size_t>(r)] = table.GetValue(c, r);
  return map;
}

}  // namespace engine_model
