// A read-only view of a run of bytes: what a table reads its map from.
#pragma once

#include <cstdint>

namespace korvanel {

// The byte area a table reads its map from: the image's whole data area.
// A table keeps an address into it, checked on every access.
struct ByteArea {
  const uint8_t* data = nullptr;
  int32_t size = 0;

  // The byte at `address`; 0 outside the area (and in an area without data).
  uint8_t ReadByte(int64_t address) const {
    return data != nullptr && address >= 0 && address < size ? data[address] : 0;
  }
};

}  // namespace korvanel
