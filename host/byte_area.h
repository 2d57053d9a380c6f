// A read-only view of a run of bytes: what a table reads its map from.
#pragma once

#include <cstdint>

namespace korvanel {

// The byte area a table reads its map from: the image's whole data area.
// A table keeps an address into it, checked on every access.
struct ByteArea {
  const uint8_t* data = nullptr;
  int32_t size = 0;
};

}  // namespace korvanel
