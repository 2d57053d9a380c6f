// The tokenizer: turns script text into tokens in one pass, their texts packed into one pool.
#pragma once

#include <cstdint>

#include "script/limits.h"

namespace korvanel {

// The class of a token as statements test it; the codes are the ones scripts'
// statement forms are described with.
enum class TokenClass : uint8_t {
  TypeKeyword = 6,
  Number = 8,
  Parenthesis = 9,
  Brace = 11,
  Other = 12,
};

// What the evaluator and the statement splitter make of a token, worked out
// once when the token is written so that running a script never compares texts.
enum class TokenKind : uint8_t {
  End,  // no token: before the first and after the last slot in use
  LeftBrace,
  RightBrace,
  Semicolon,
  Comma,
  RightParen,
  LeftParen,
  Assign,
  // Infix operators whose right operand is everything up to the terminator.
  Equal,
  Greater,
  GreaterEqual,
  Less,
  LessEqual,
  BitAnd,
  BitOr,
  Times,
  Divide,
  Plus,
  Minus,
  Power,
  Remainder,
  AndAnd,
  OrOr,
  PlusPlus,
  MinusMinus,
  PassedOver,  // "!", "~", "+=", "-=": recognised and passed over
  // Operands.
  Hex,
  String,
  Decimal,
  Name,
};

enum class Keyword : uint8_t { None, Void, Num, String, Return, If, Else, While, For };

// Caches beside a token slot. `symbol` is 1 + the index of the first symbol
// of the token's name once a lookup has found it: symbols are only ever
// appended and never renamed, so the first match of a name, once found, stays
// the first match for the rest of the run. A lookup that found nothing leaves
// -(1 + the number of symbols it searched): while the table holds no more
// symbols than that, the name is still unknown. 0 means never looked up.
//
// `statementEnd` caches a block scan that starts at this token: 1 + the slot
// where the scan meets the end of its first statement or of the block, and
// `statementEndKind` which of them it is (0 while not yet worked out). The
// scan depends on nothing but the tokens from its start on, which never
// change once tokenized.
enum class StatementEnd : uint8_t { Unknown, Semicolon, Brace, BlockEnd, None };

struct TokenInfo {
  TokenKind kind;
  TokenClass tokenClass;
  Keyword keyword;
  bool numberReady;
  int32_t symbol;
  double number;
  int32_t statementEnd;
  StatementEnd statementEndKind;
};

// The token slots with their caches. Slot 0 is a guard in front of the first
// token (so "the token before" the first one is an empty text naming nothing)
// and guard slots of kind End follow the last token, so every scan that stops
// at End stays inside the store.
struct TokenStore {
  static constexpr int32_t kFirst = 1;
  static constexpr int32_t kTrailingGuards = 8;
  static constexpr int32_t kSlotCount = kFirst + kTokenCapacity + kTrailingGuards;

  // Every token's text, one after another, each ending in a zero byte; byte
  // 0 is the empty text that the guards and every unused slot name.
  char text[kTokenTextCapacity];
  int32_t textStart[kSlotCount];
  // Bytes of `text` in use, the empty text's included.
  int32_t textUsed;
  // The last scan stopped because the pool had no room for another token.
  bool textFull;
  TokenInfo info[kSlotCount];
  // Where each token starts in the text it was read from, for placing
  // problems at their file and line; kNoTextOffset for tokens of no text.
  static constexpr int32_t kNoTextOffset = -1;
  int32_t textOffset[kSlotCount];
  int32_t count;  // tokens in use, in slots kFirst .. kFirst + count - 1

  // Index of the first End guard after the tokens.
  int32_t EndIndex() const { return kFirst + count; }
  // The text of the token in slot `index` (kFirst for the first token).
  const char* TextAt(int32_t index) const { return text + textStart[index]; }
  // Empties the store: no tokens, guards in place.
  void Clear();
};

// Scans the first `length` characters of `text` and writes its tokens into
// `store` from its first slot on; returns the number of tokens. The character
// after the last one scanned reads as a zero byte.
int32_t Tokenize(const char* text, int32_t length, TokenStore& store);
// Scans `text` into the slots after the first `kept` tokens, which stay as they
// are; the store then holds kept + the new tokens (the rest of the text is not
// tokenized once the store or its text pool is full). Returns the store's new count. Offsets are
// recorded only with `recordOffsets`.
int32_t TokenizeAfter(const char* text, int32_t length, TokenStore& store, int32_t kept,
                      bool recordOffsets);
// Appends the tokens of a text that is not the script text (a console line):
// they have no text offset. Returns the number of tokens added.
int32_t AppendTokens(const char* text, int32_t length, TokenStore& store);

TokenClass ClassifyToken(const char* token);
bool IsTypeKeyword(const char* token);

}  // namespace korvanel
