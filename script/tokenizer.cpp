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
  if (length < 2 || length > 6) return Keyword::None;
  struct Row {
    const char* word;
    Keyword keyword;
  };
  static constexpr Row kRows[] = {
      {"void", Keyword::Void},     {"num", Keyword::Num},     {"string", Keyword::String},
      {"return", Keyword::Return}, {"if", Keyword::If},       {"else", Keyword::Else},
      {"while", Keyword::While},   {"for", Keyword::For},
  };
  for (const Row& row : kRows)
    if (EqualsIgnoringCase(text, length, row.word)) return row.keyword;
  return Keyword::None;
}

TokenKind SingleCharacterKind(char c) {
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
TokenKind PairKind(char a, char b) {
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

void Describe(const char* text, int32_t length, TokenInfo& info) {
  info.numberReady = false;
  info.symbol = 0;
  info.number = 0;
  info.keyword = Keyword::None;
  const char first = text[0];
  if (length == 1 && ClassOf(first) >= kOperator && first != '"') {
    info.kind = SingleCharacterKind(first);
  } else if (length == 2 && ClassOf(first) == kPairing && ClassOf(text[1]) == kPairing) {
    info.kind = PairKind(first, text[1]);
  } else if (first == '0' && text[1] == 'x') {
    info.kind = TokenKind::Hex;
  } else if (first == '"') {
    info.kind = TokenKind::String;
  } else if (IsDigit(first)) {
    info.kind = TokenKind::Decimal;
  } else {
    info.kind = TokenKind::Name;
    info.keyword = KeywordOf(text, length);
  }
  if (IsDigit(first)) {
    info.tokenClass = TokenClass::Number;
  } else if (length == 1 && (first == '(' || first == ')')) {
    info.tokenClass = TokenClass::Parenthesis;
  } else if (length == 1 && (first == '{' || first == '}')) {
    info.tokenClass = TokenClass::Brace;
  } else if (info.keyword == Keyword::Void || info.keyword == Keyword::Num ||
             info.keyword == Keyword::String) {
    info.tokenClass = TokenClass::TypeKeyword;
  } else {
    info.tokenClass = TokenClass::Other;
  }
}

void MakeGuard(TokenStore& store, int32_t index) {
  store.slots[index].text[0] = 0;
  TokenInfo& info = store.info[index];
  info = TokenInfo{};
  info.kind = TokenKind::End;
  info.tokenClass = TokenClass::Other;
}

// The scan's state: the slot being filled and how many characters it holds.
class Scanner {
 public:
  explicit Scanner(TokenStore& store) : store_(store) {}

  bool Full() const { return count_ == kTokenCapacity; }
  bool HasCharacters() const { return length_ > 0; }

  // Characters past a slot's 1,023 are dropped: the token goes on to its
  // natural end but keeps only its first 1,023 characters.
  void Append(char c) {
    if (length_ < kTokenLength) Slot()[length_++] = c;
  }
  void AppendRun(const char* run, int32_t n) {
    const int32_t room = kTokenLength - length_;
    if (n > room) n = room;
    std::memcpy(Slot() + length_, run, static_cast<size_t>(n));
    length_ += n;
  }
  void End() {
    char* slot = Slot();
    slot[length_] = 0;
    Describe(slot, length_, store_.info[TokenStore::kFirst + count_]);
    ++count_;
    length_ = 0;
  }
  int32_t Count() const { return count_; }

 private:
  char* Slot() { return store_.slots[TokenStore::kFirst + count_].text; }

  TokenStore& store_;
  int32_t count_ = 0;
  int32_t length_ = 0;
};

}  // namespace

void TokenStore::Clear() {
  count = 0;
  for (int32_t i = 0; i < kFirst; ++i) MakeGuard(*this, i);
  for (int32_t i = 0; i < kTrailingGuards; ++i) MakeGuard(*this, kFirst + i);
}

int32_t Tokenize(const char* text, int32_t length, TokenStore& store) {
  Scanner scan(store);
  bool inComment = false;
  bool inString = false;
  if (length < 0) length = 0;
  int32_t i = 0;
  auto at = [&](int32_t k) -> char { return k < length ? text[k] : 0; };
  while (i < length && !scan.Full()) {
    const char c = text[i];
    if (inComment) {
      if (c != '\r' && c != '\n') {
        ++i;
        continue;
      }
      inComment = false;
    }
    // Two slashes start a comment even inside a string literal.
    if (c == '/' && at(i + 1) == '/') {
      inComment = true;
      i += 2;
      continue;
    }
    if (inString) {
      // The literal runs to its closing quote, a comment or the end of the text.
      int32_t j = i;
      while (j < length && text[j] != '"' && !(text[j] == '/' && at(j + 1) == '/')) ++j;
      scan.AppendRun(text + i, j - i);
      i = j;
      if (i < length && text[i] == '"') {
        scan.Append('"');
        scan.End();
        inString = false;
        ++i;
      }
      continue;
    }
    switch (ClassOf(c)) {
      case kBlank:
        if (scan.HasCharacters()) scan.End();
        ++i;
        break;
      case kQuote:
        // A quote joins a word in progress; the string ends the token at its close.
        scan.Append(c);
        inString = true;
        ++i;
        break;
      case kOperator:
      case kPairing: {
        if (scan.HasCharacters()) {
          scan.End();
          if (scan.Full()) break;
        }
        scan.Append(c);
        ++i;
        if (ClassOf(c) == kPairing && ClassOf(at(i)) == kPairing) {
          scan.Append(text[i]);
          ++i;
        }
        scan.End();
        break;
      }
      default: {
        int32_t j = i + 1;
        while (j < length && ClassOf(text[j]) == kWord) ++j;
        scan.AppendRun(text + i, j - i);
        i = j;
        break;
      }
    }
  }
  if (scan.HasCharacters() && !scan.Full()) scan.End();
  store.count = scan.Count();
  for (int32_t g = 0; g < TokenStore::kFirst; ++g) MakeGuard(store, g);
  for (int32_t g = 0; g < TokenStore::kTrailingGuards; ++g) MakeGuard(store, store.EndIndex() + g);
  return store.count;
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
