// Symbols and frames: the global table, its hash index and name comparison.
#include "script/symbol_table.h"

#include <cstring>

#include "script/expressions.h"
#include "script/script_engine.h"

namespace korvanel {
namespace {

inline unsigned char Fold(char c) {
  return static_cast<unsigned char>((c >= 'A' && c <= 'Z') ? c + 32 : c);
}

}  // namespace

bool NamesEqual(const char* a, const char* b) {
  for (int32_t i = 0; i < kNameLength; ++i) {
    const char x = a[i];
    const char y = b[i];
    if (x == y) {
      if (x == 0) return true;
    } else if (Fold(x) != Fold(y)) {
      return false;
    }
  }
  return true;
}

void SymbolTable::Clear() {
  std::memset(symbols_, 0, sizeof(Symbol) * static_cast<size_t>(count_));
  std::memset(buckets_, 0, sizeof buckets_);
  count_ = 0;
}

uint32_t SymbolTable::Hash(const char* name) {
  uint32_t h = 2166136261u;
  for (int32_t i = 0; i < kNameLength && name[i] != 0; ++i) h = (h ^ Fold(name[i])) * 16777619u;
  return h;
}

// The bucket holding the name, or the empty bucket where it would go.
int32_t SymbolTable::BucketOf(const char* name) const {
  int32_t b = static_cast<int32_t>(Hash(name) & (kBuckets - 1));
  while (buckets_[b].first != 0 && !NamesEqual(symbols_[buckets_[b].first - 1].name, name))
    b = (b + 1) & (kBuckets - 1);
  return b;
}

int32_t SymbolTable::Find(const char* name) const { return buckets_[BucketOf(name)].first - 1; }

int32_t SymbolTable::Append(const char* name, SymbolType type) {
  if (count_ >= kSymbolCapacity) return -1;
  const int32_t index = count_++;
  Symbol& symbol = symbols_[index];
  std::memset(&symbol, 0, sizeof symbol);
  int32_t n = 0;
  while (n < kNameLength && name[n] != 0) {
    symbol.name[n] = name[n];
    ++n;
  }
  symbol.type = type;
  symbol.nextSameName = -1;
  Bucket& bucket = buckets_[BucketOf(name)];
  if (bucket.first == 0) {
    bucket.first = static_cast<int16_t>(index + 1);
  } else {
    symbols_[bucket.last - 1].nextSameName = index;
  }
  bucket.last = static_cast<int16_t>(index + 1);
  return index;
}

// ---------------------------------------------------------------------------
// The engine's symbol operations.


// A token's name looked up in the global table when its cache beside the
// token cannot answer.
int32_t ScriptEngine::FindTokenSymbolSlow(int32_t token) {
  TokenInfo& info = tokens.info[token];
  const int32_t found = symbols.Find(tokens.TextAt(token));
  info.symbol = found >= 0 ? found + 1 : -(symbols.Count() + 1);
  return found;
}

// The host names its functions with texts of its own; the first symbol found
// for a text is remembered by the text's address and used again only after
// its name is compared once more, so a reused buffer never finds a stale symbol.
int32_t ScriptEngine::FindHostSymbol(const char* name) {
  if (plainRun) return symbols.Find(name);
  HostName& entry = hostNames[(reinterpret_cast<uintptr_t>(name) >> 3) & (kHostNameCache - 1)];
  if (entry.name == name && entry.symbol < symbols.Count() &&
      NamesEqual(symbols[entry.symbol].name, name))
    return entry.symbol;
  const int32_t found = symbols.Find(name);
  if (found >= 0) {
    entry.name = name;
    entry.symbol = found;
  }
  return found;
}

// A variable is created once: declaring an existing name (of any kind) again
// returns its symbol unchanged. Every function definition and registration
// adds a symbol of its own. -1 when the table is full.
int32_t ScriptEngine::DeclareSymbol(const char* name, SymbolType type) {
  if (type != SymbolType::Function) {
    const int32_t existing = symbols.Find(name);
    if (existing >= 0) return existing;
  }
  return symbols.Append(name, type);
}

// A parameter is declared as any variable is; its token's cached lookup
// finds the symbol without comparing names once the first call declared it.
int32_t ScriptEngine::DeclareParameter(int32_t nameToken, SymbolType type) {
  if (!plainRun) {
    const int32_t found = FindTokenSymbol(nameToken);
    if (found >= 0) return found;
  }
  return DeclareSymbol(Text(nameToken), type);
}

bool ScriptEngine::DefineFunction(int32_t nameToken, int32_t bodyToken) {
  const int32_t symbol = DeclareSymbol(Text(nameToken), SymbolType::Function);
  if (symbol < 0) return false;
  symbols[symbol].native = nullptr;
  symbols[symbol].body = bodyToken;
  symbols[symbol].plainBrace = PlainBrace(bodyToken);
  return true;
}

bool ScriptEngine::RegisterNative(const char* name, NativeFunction function, NativeShape shape) {
  if (name == nullptr) return false;
  const int32_t symbol = DeclareSymbol(name, SymbolType::Function);
  if (symbol < 0) return false;
  symbols[symbol].native = function;
  nativeShapes[symbol] = shape;
  return true;
}

// Only the global table, first match. A string value makes the target a
// string variable for good.
bool ScriptEngine::AssignVariable(int32_t nameToken, double value, int32_t valueKind) {
  const int32_t found = FindTokenSymbol(nameToken);
  if (found < 0) return false;
  Symbol& symbol = symbols[found];
  if (valueKind == static_cast<int32_t>(SymbolType::String)) symbol.type = SymbolType::String;
  symbol.value = value;
  symbol.text[0] = 0;
  return true;
}

// The text a string value refers to, or nullptr when the number is no string
// handle (a number assigned to a string variable, or arithmetic on a string).
const char* ScriptEngine::StringText(double value) const {
  if (value >= kLiteralHandleBase && value < kBoundTextHandleBase) {
    const double slot = value - kLiteralHandleBase;
    const int32_t token = static_cast<int32_t>(slot);
    if (token == slot && token < tokens.EndIndex() && Kind(token) == TokenKind::String)
      return Text(token);
    return nullptr;
  }
  if (value >= kBoundTextHandleBase && value < kBoundTextHandleBase + kSymbolCapacity) {
    const double slot = value - kBoundTextHandleBase;
    const int32_t symbol = static_cast<int32_t>(slot);
    if (symbol == slot && symbol < symbols.Count()) return boundTexts[symbol];
  }
  return nullptr;
}

}  // namespace korvanel
