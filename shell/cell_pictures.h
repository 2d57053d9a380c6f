// Pictures of whole grid cells (fill, text and edges) kept in one image, so
// that repainting a cell that has not changed is a single copy.
#pragma once

#include <QImage>
#include <QRect>
#include <cstdint>

#include "table/canvas.h"

namespace korvanel {

class CellPictures {
 public:
  // The grid's cells are 60 x 20 pixels; other sizes are not kept.
  static constexpr int kSlotWidth = 60;
  static constexpr int kSlotHeight = 20;
  // 1,536 pictures: a whole 32 x 32 grid with its 97 header cells, and room.
  // The image is 1,920 x 960 pixels, 7.4 MB, made on first use.
  static constexpr int kSlotColumns = 32;
  static constexpr int kSlotRows = 48;
  static constexpr int kSlotCount = kSlotColumns * kSlotRows;
  // Cell texts are short numbers and labels; a longer one is drawn directly.
  static constexpr int kTextLength = 23;

  enum class Kind : uint8_t { Data, Header };

  // What a picture shows: everything the cell's drawing depends on.
  struct Key {
    Kind kind = Kind::Data;
    uint8_t length = 0;
    int16_t textX = 0, textY = 0;  // the text's corner, relative to the cell's
    ColourValue fill = 0;
    char text[kTextLength] = {};
  };

  // False when the text is too long to be kept.
  static bool MakeKey(Kind kind, const Rect& cell, ColourValue fill, int textX, int textY,
                      const char* text, Key& key);

  // The slot of the picture of `key`, or -1.
  int Find(const Key& key) const;
  // A slot for the picture of `key`, which the caller draws next. When every
  // slot is taken, all pictures are dropped first.
  int Insert(const Key& key);
  QRect SlotRect(int slot) const {
    return QRect((slot % kSlotColumns) * kSlotWidth, (slot / kSlotColumns) * kSlotHeight,
                 kSlotWidth, kSlotHeight);
  }
  // The image holding the pictures (32-bit RGB, like the windows' pixels).
  QImage& Pictures();
  int Count() const { return count; }
  void Clear();

 private:
  // Open addressing over twice as many entries as slots; an entry is a slot
  // number plus one, 0 when free.
  static constexpr int kIndexSize = 4096;
  static_assert(kIndexSize >= 2 * kSlotCount && (kIndexSize & (kIndexSize - 1)) == 0,
                "the index is masked and never more than half full");
  static uint32_t Hash(const Key& key);
  static bool Same(const Key& a, const Key& b);

  Key keys[kSlotCount];
  uint16_t index[kIndexSize] = {};
  int count = 0;
  QImage pictures;
};

// The pictures the table windows share.
CellPictures& SharedCellPictures();

}  // namespace korvanel
