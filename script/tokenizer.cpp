// The tokenizer: character classes, the one-pass scan and the per-token caches.
#include "script/tokenizer.h"

#include <cstring>
#include <initializer_list>

namespace korvanel {
namespace {

enum CharClass : uint8_t { kWord, kBlank, kOperator, kPairing, kQuote };

struct CharTable {
  uint8_t classOf[256];
  constexpr CharTable() : classOf{} {
    for (int c = 0; c < 256; ++c) classOf[c] = kWord;
    for (char c : {' ', '\t', '\r', '\n'}) classOf[static_cast<uint8_t>(c)] = kBlank;
    for (char c : {';', ',', '%', '!', '*', '/', '~', '^', '{', '}', '(', ')'})
      classOf[static_cast<uint8_t>(c)] = kOperator;
    // Pairing characters are operator characters too; two in a row make one token.
    for (char c : {'+', '-', '&', '|', '<', '>', '='}) classOf[static_cast<uint8_t>(c)] = kPairing;
    classOf[static_cast<uint8_t>('"')] = kQuote;
  }
};
constexpr CharTable kChars;

inline uint8_t ClassOf(char c) { return kChars.classOf[static_cast<uint8_t>(c)]; }

inline char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

bool EqualsIgnoringCase(const char* text, int32_t length, const char* lowerWord) {
  for (int32_t i = 0; i < length; ++i)
    if (Lower(text[i]) != lowerWord[i]) return false;
  return lowerWord[length] == 0;
}

Keyword KeywordOf(const char* text, int32_t length) {
  switch (length) {
    case 2: return EqualsIgnoringCase(text, 2, "if") ? Keyword::If : Keyword::None;
    case 3:
      if (EqualsIgnoringCase(text, 3, "num")) return Keyword::Num;
      return EqualsIgnoringCase(text, 3, "for") ? Keyword::For : Keyword::None;
    case 4:
      if (EqualsIgnoringCase(text, 4, "void")) return Keyword::Void;
      return EqualsIgnoringCase(text, 4, "else") ? Keyword::Else : Keyword::None;
    case 5: return EqualsIgnoringCase(text, 5, "while") ? Keyword::While : Keyword::None;
    case 6:
      if (EqualsIgnoringCase(text, 6, "string")) return Keyword::String;
      return EqualsIgnoringCase(text, 6, "return") ? Keyword::Return : Keyword::None;
    default: return Keyword::None;
  }
}

constexpr TokenKind SingleCharacterKind(char c) {
  switch (c) {
    case '{': return TokenKind::LeftBrace;
    case '}': return TokenKind::RightBrace;
    case ';': return TokenKind::Semicolon;
    case ',': return TokenKind::Comma;
    case ')': return TokenKind::RightParen;
    case '(': return TokenKind::LeftParen;
    case '=': return TokenKind::Assign;
    case '>': return TokenKind::Greater;
    case '<': return TokenKind::Less;
    case '&': return TokenKind::BitAnd;
    case '|': return TokenKind::BitOr;
    case '*': return TokenKind::Times;
    case '/': return TokenKind::Divide;
    case '+': return TokenKind::Plus;
    case '-': return TokenKind::Minus;
    case '^': return TokenKind::Power;
    case '%': return TokenKind::Remainder;
    case '!':
    case '~': return TokenKind::PassedOver;
    default: return TokenKind::Name;
  }
}

// Pairs that no rule knows ("=-", "<>", ...) read as names, as any other word would.
constexpr TokenKind PairKind(char a, char b) {
  switch ((a << 8) | b) {
    case ('=' << 8) | '=': return TokenKind::Equal;
    case ('>' << 8) | '=': return TokenKind::GreaterEqual;
    case ('<' << 8) | '=': return TokenKind::LessEqual;
    case ('&' << 8) | '&': return TokenKind::AndAnd;
    case ('|' << 8) | '|': return TokenKind::OrOr;
    case ('+' << 8) | '+': return TokenKind::PlusPlus;
    case ('-' << 8) | '-': return TokenKind::MinusMinus;
    case ('+' << 8) | '=':
    case ('-' << 8) | '=': return TokenKind::PassedOver;
    default: return TokenKind::Name;
  }
}

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The kind and class of every one-character operator token; Name for the rest.
struct SingleTable {
  TokenKind kind[256];
  TokenClass tokenClass[256];
  constexpr SingleTable() : kind{}, tokenClass{} {
    for (int c = 0; c < 256; ++c) {
      kind[c] = TokenKind::Name;
      tokenClass[c] = TokenClass::Other;
    }
    for (char c : {'{', '}', ';', ',', ')', '(', '=', '>', '<', '&', '|', '*', '/', '+', '-', '^',
                   '%', '!', '~'})
      kind[static_cast<uint8_t>(c)] = SingleCharacterKind(c);
    tokenClass[static_cast<uint8_t>('(')] = tokenClass[static_cast<uint8_t>(')')] =
        TokenClass::Parenthesis;
    tokenClass[static_cast<uint8_t>('{')] = tokenClass[static_cast<uint8_t>('}')] = TokenClass::Brace;
  }
};
constexpr SingleTable kSingles;

// Works out a token's caches from its text (never empty).
inline void Describe(const char* text, int32_t length, TokenInfo& out) {
  TokenInfo info{};
  info.tokenClass = TokenClass::Other;
  const char first = text[0];
  const uint8_t index = static_cast<uint8_t>(first);
  if (length == 1 && kSingles.kind[index] != TokenKind::Name) {
    info.kind = kSingles.kind[index];
    info.tokenClass = kSingles.tokenClass[index];
  } else if (length == 2 && ClassOf(first) == kPairing && ClassOf(text[1]) == kPairing) {
    // Pairs that no rule knows ("=-", "<>", ...) read as names.
    info.kind = PairKind(first, text[1]);
  } else if (IsDigit(first)) {
    info.kind = (first == '0' && text[1] == 'x') ? TokenKind::Hex : TokenKind::Decimal;
    info.tokenClass = TokenClass::Number;
  } else if (first == '"') {
    info.kind = TokenKind::String;
  } else {
    info.kind = TokenKind::Name;
    info.keyword = KeywordOf(text, length);
    if (info.keyword == Keyword::Void || info.keyword == Keyword::Num ||
        info.keyword == Keyword::String)
      info.tokenClass = TokenClass::TypeKeyword;
  }
  out = info;
}

void MakeGuard(TokenStore& store, int32_t index) {
  store.textStart[index] = 0;
  store.textOffset[index] = TokenStore::kNoTextOffset;
  TokenInfo& info = store.info[index];
  info = TokenInfo{};
  info.kind = TokenKind::End;
  info.tokenClass = TokenClass::Other;
}

// Where the text of the token after the first `kept` ones starts in the pool.
int32_t TextEndAfter(const TokenStore& store, int32_t kept) {
  if (kept == 0) return 1;
  const int32_t last = TokenStore::kFirst + kept - 1;
  return store.textStart[last] + static_cast<int32_t>(std::strlen(store.TextAt(last))) + 1;
}

}  // namespace

void TokenStore::Clear() {
  count = 0;
  text[0] = 0;
  textUsed = 1;
  textFull = false;
  for (int32_t i = 0; i < kFirst; ++i) MakeGuard(*this, i);
  for (int32_t i = 0; i < kTrailingGuards; ++i) MakeGuard(*this, kFirst + i);
}

// The one pass. The current token is built straight in the pool; `length`
// counts its characters. Characters past a token's 1,023 are dropped: the token
// goes on to its natural end but keeps only its first 1,023 characters. When
// the store is full, or its pool has no room for another token of full length,
// the rest of the text is not tokenized.
int32_t Tokenize(const char* text, int32_t length, TokenStore& store) {
  return TokenizeAfter(text, length, store, 0, true);
}

int32_t AppendTokens(const char* text, int32_t length, TokenStore& store) {
  return TokenizeAfter(text, length, store, store.count, false) - store.count;
}

int32_t TokenizeAfter(const char* text, int32_t length, TokenStore& store, int32_t kept,
                      bool recordOffsets) {
  if (length < 0) length = 0;
  if (kept < 0) kept = 0;
  if (kept > kTokenCapacity) kept = kTokenCapacity;
  const char* p = text;
  const char* const end = text + length;
  int32_t count = kept;
  int32_t tokenLength = 0;
  int32_t used = TextEndAfter(store, kept);
  constexpr int32_t kLastStart = kTokenTextCapacity - (kTokenLength + 1);
  bool full = used > kLastStart;
  char* slot = store.text + (full ? 0 : used);
  bool inComment = false;
  bool inString = false;

  auto endToken = [&]() {
    slot[tokenLength] = 0;
    store.textStart[TokenStore::kFirst + count] = used;
    Describe(slot, tokenLength, store.info[TokenStore::kFirst + count]);
    ++count;
    used += tokenLength + 1;
    tokenLength = 0;
    full = used > kLastStart;
    slot = store.text + (full ? 0 : used);
  };
  auto append = [&](char c) {
    if (tokenLength < kTokenLength) slot[tokenLength++] = c;
  };
  auto slashes = [&](const char* at) { return at[0] == '/' && at + 1 < end && at[1] == '/'; };
  // A token starts at `at`.
  auto mark = [&](const char* at) {
    store.textOffset[TokenStore::kFirst + count] =
        recordOffsets ? static_cast<int32_t>(at - text) : TokenStore::kNoTextOffset;
  };

  while (p < end && count < kTokenCapacity && !full) {
    if (inComment) {
      while (p < end && *p != '\r' && *p != '\n') ++p;
      if (p == end) break;
      inComment = false;  // the line end itself is read on as usual
    }
    const char c = *p;
    // Two slashes start a comment even inside a string literal.
    if (c == '/' && slashes(p)) {
      inComment = true;
      p += 2;
      continue;
    }
    if (inString) {
      // The literal runs to its closing quote, a comment or the end of the text.
      while (p < end && *p != '"' && !slashes(p)) append(*p++);
      if (p < end && *p == '"') {
        append('"');
        ++p;
        endToken();
        inString = false;
      }
      continue;
    }
    switch (ClassOf(c)) {
      case kBlank:
        if (tokenLength > 0) endToken();
        ++p;
        break;
      case kQuote:
        // A quote joins a word in progress; the string ends the token at its close.
        if (tokenLength == 0) mark(p);
        append(c);
        inString = true;
        ++p;
        break;
      case kOperator:
      case kPairing:
        if (tokenLength > 0) {
          endToken();
          if (count == kTokenCapacity || full) break;
        }
        mark(p);
        slot[0] = c;
        tokenLength = 1;
        ++p;
        if (ClassOf(c) == kPairing && p < end && ClassOf(*p) == kPairing) {
          slot[1] = *p++;
          tokenLength = 2;
        }
        endToken();
        break;
      default:
        if (tokenLength == 0) mark(p);
        do {
          append(*p++);
        } while (p < end && ClassOf(*p) == kWord);
        break;
    }
  }
  if (tokenLength > 0 && count < kTokenCapacity) endToken();
  store.count = count;
  store.textUsed = used;
  store.textFull = full && p < end;
  for (int32_t g = 0; g < TokenStore::kFirst; ++g) MakeGuard(store, g);
  for (int32_t g = 0; g < TokenStore::kTrailingGuards; ++g) MakeGuard(store, store.EndIndex() + g);
  return count;
}

TokenClass ClassifyToken(const char* token) {
  TokenInfo info{};
  const int32_t length = static_cast<int32_t>(std::strlen(token));
  if (length == 0) return TokenClass::Other;
  Describe(token, length, info);
  return info.tokenClass;
}

bool IsTypeKeyword(const char* token) { return ClassifyToken(token) == TokenClass::TypeKeyword; }

}  // namespace korvanel
