// Symbols and frames: the one global symbol table and the records of executing blocks and calls.
#pragma once

#include <cstdint>

#include "script/limits.h"
#include "script/script_engine_types.h"

namespace korvanel {

enum class SymbolType : uint8_t { Number = 8, Function = 13, String = 15 };

struct Symbol {
  char name[kNameLength + 1];
  char text[kSymbolTextLength + 1];
  SymbolType type;
  double value;
  int32_t body;  // token slot of a script function's type keyword, 0 for none
  NativeFunction native;
  int32_t nextSameName;  // the next symbol of the same name, -1 for none
  // Cache of a script function's parameter scan: the slot of its "{" when the
  // scan meets no typed parameter on the way (so it binds nothing), else 0.
  int32_t plainBrace;
};

// Frames carry no symbol table of their own: every name lives in frame 0's.
struct Frame {
  int32_t tokens;      // token slot of the block's first token
  int32_t parent;      // frame index where name lookup would continue
  int32_t tokenCount;  // how many tokens a block scan may examine
  double result;
};

// Case-insensitive (A-Z only) comparison of the first 31 characters.
bool NamesEqual(const char* a, const char* b);

// The global table with a hash index over its names, so that a lookup costs
// the same with 30 symbols or 1,000.
class SymbolTable {
 public:
  void Clear();
  int32_t Count() const { return count_; }
  Symbol& operator[](int32_t index) { return symbols_[index]; }
  const Symbol& operator[](int32_t index) const { return symbols_[index]; }

  // The first symbol of the name, or -1.
  int32_t Find(const char* name) const;
  // A new symbol at the end of the table, or -1 when the table is full.
  int32_t Append(const char* name, SymbolType type);

 private:
  static constexpr int32_t kBuckets = 4096;  // power of two, well above kSymbolCapacity
  // 1 + the first and the last symbol of one name; 0 marks an empty bucket,
  // so the zero-filled table of program start is a valid empty index.
  struct Bucket {
    int16_t first;
    int16_t last;
  };
  static uint32_t Hash(const char* name);
  int32_t BucketOf(const char* name) const;

  Symbol symbols_[kSymbolCapacity];
  int32_t count_;
  Bucket buckets_[kBuckets];
};

}  // namespace korvanel
