// The cell picture store: keys, their index and the image of the pictures.
#include "shell/cell_pictures.h"

#include <cstring>

namespace korvanel {

bool CellPictures::MakeKey(Kind kind, const Rect& cell, ColourValue fill, int textX, int textY,
                           const char* text, Key& key) {
  size_t length = text ? std::strlen(text) : 0;
  if (length > static_cast<size_t>(kTextLength)) return false;
  int x = textX - cell.left, y = textY - cell.top;
  if (x < INT16_MIN || x > INT16_MAX || y < INT16_MIN || y > INT16_MAX) return false;
  key = Key{};
  key.kind = kind;
  key.length = static_cast<uint8_t>(length);
  key.textX = static_cast<int16_t>(x);
  key.textY = static_cast<int16_t>(y);
  key.fill = fill;
  if (length) std::memcpy(key.text, text, length);
  return true;
}

uint32_t CellPictures::Hash(const Key& key) {
  // FNV-1a over the fields that make a key.
  uint32_t h = 2166136261u;
  auto mix = [&h](uint32_t v) {
    for (int i = 0; i < 4; ++i) {
      h ^= (v >> (8 * i)) & 0xFF;
      h *= 16777619u;
    }
  };
  mix(static_cast<uint32_t>(key.kind) | static_cast<uint32_t>(key.length) << 8);
  mix(static_cast<uint16_t>(key.textX) | static_cast<uint32_t>(static_cast<uint16_t>(key.textY)) << 16);
  mix(key.fill);
  for (int i = 0; i < key.length; ++i) {
    h ^= static_cast<unsigned char>(key.text[i]);
    h *= 16777619u;
  }
  return h;
}

bool CellPictures::Same(const Key& a, const Key& b) {
  return a.kind == b.kind && a.length == b.length && a.textX == b.textX && a.textY == b.textY &&
         a.fill == b.fill && std::memcmp(a.text, b.text, a.length) == 0;
}

int CellPictures::Find(const Key& key) const {
  for (uint32_t i = Hash(key);; ++i) {
    uint16_t entry = index[i & (kIndexSize - 1)];
    if (entry == 0) return -1;
    if (Same(keys[entry - 1], key)) return entry - 1;
  }
}

int CellPictures::Insert(const Key& key) {
  if (count == kSlotCount) Clear();
  int slot = count++;
  keys[slot] = key;
  uint32_t i = Hash(key);
  while (index[i & (kIndexSize - 1)] != 0) ++i;
  index[i & (kIndexSize - 1)] = static_cast<uint16_t>(slot + 1);
  return slot;
}

QImage& CellPictures::Pictures() {
  if (pictures.isNull()) {
    pictures = QImage(kSlotColumns * kSlotWidth, kSlotRows * kSlotHeight, QImage::Format_RGB32);
    // Filled at once, so that the store takes its memory when it is made
    // rather than page by page as pictures come, which would look like a
    // program that grows with use.
    pictures.fill(0);
  }
  return pictures;
}

void CellPictures::Clear() {
  count = 0;
  std::memset(index, 0, sizeof index);
}

CellPictures& SharedCellPictures() {
  static auto* pictures = new CellPictures;  // kept for the whole run, like the glyphs
  return *pictures;
}

}  // namespace korvanel
