// The assembler behind "assemble": byte lists, db/dw directives, labels and comments into bytes.
//
// source    -> line (('\n' | '|') line)*
// line      -> (name ':')* [statement] [';' comment]
// statement -> 'db' item (',' item)* | 'dw' value (',' value)* | hexbyte+
// item      -> text | value            text: 'characters', not of length 1
// value     -> term (('+' | '-') term)*
// term      -> ['+' | '-'] (number | 'c' | name)
//
// The source is read three times: the first pass lays out the bytes and
// defines the labels, the second resolves every value and checks its range,
// and only the third writes, so a faulty source leaves the output untouched.
#include "rom/assembler.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "script/number_text.h"

namespace korvanel {

namespace {

constexpr int kMaxLabels = 256;
constexpr int kMaxNameLength = 31;  // characters of a label, without the terminator
// Numbers beyond this are refused while they are read, long before any sum of
// them could overflow the 64-bit arithmetic below.
constexpr int64_t kMaxMagnitude = 0xFFFFFFFFLL;

enum class Pass { Layout, Resolve, Emit };

struct Label {
  char name[kMaxNameLength + 1];
  int64_t value;
};

char Fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsNameStart(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '.';
}
bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLineEnd(char c) { return c == '\0' || c == '\n' || c == '|'; }

// A word of the source: a run of name characters, not copied.
struct Word {
  const char* start = nullptr;
  int length = 0;
  bool Is(const char* keyword) const {
    int i = 0;
    for (; i < length; ++i)
      if (keyword[i] == '\0' || Fold(start[i]) != keyword[i]) return false;
    return keyword[i] == '\0';
  }
};

class Assembler {
 public:
  Assembler(const char* text, int32_t start, uint8_t* bytes, int32_t room, AssemblyError& fault)
      : source(text), origin(start), output(bytes), capacity(room < 0 ? 0 : room), error(fault) {}

  // Runs one pass over the whole source; false at the first fault.
  bool Run(Pass which) {
    pass = which;
    at = source;
    line = 1;
    offset = 0;
    while (true) {
      if (!Line()) return false;
      if (*at == '\0') return true;
      ++at;  // the line separator
      ++line;
    }
  }

  int32_t Written() const { return static_cast<int32_t>(offset); }

 private:
  // ---- reading -----------------------------------------------------------
  char Peek() const { return *at; }
  void SkipBlanks() {
    while (*at == ' ' || *at == '\t' || *at == '\r' || *at == '\v' || *at == '\f') ++at;
  }
  bool Match(char c) {
    SkipBlanks();
    if (*at != c) return false;
    ++at;
    return true;
  }
  bool AtStatementEnd() {
    SkipBlanks();
    return IsLineEnd(*at) || *at == ';';
  }
  Word ReadWord() {
    Word word{at, 0};
    while (IsNameChar(at[word.length])) ++word.length;
    at += word.length;
    return word;
  }

  // ---- faults ------------------------------------------------------------
  bool Fail(const char* message) {
    error.line = line;
    std::snprintf(error.message, sizeof error.message, "%s", message);
    return false;
  }
  // `format` holds one %s; a long text is cut to the message's room.
  bool FailText(const char* format, const char* text) {
    error.line = line;
    std::snprintf(error.message, sizeof error.message, format, text);
    return false;
  }
  // `format` holds one %lld.
  bool FailNumber(const char* format, long long number) {
    error.line = line;
    std::snprintf(error.message, sizeof error.message, format, number);
    return false;
  }
  // A word as a zero-terminated text for a message, cut to fit.
  const char* Quote(Word word) {
    int length = word.length < kMaxNameLength ? word.length : kMaxNameLength;
    std::memcpy(quoted, word.start, static_cast<size_t>(length));
    quoted[length] = '\0';
    return quoted;
  }
  // The rest of the current token, up to a blank, a comma or a line end, for a message.
  const char* QuoteToken(const char* start) {
    int length = 0;
    while (length < kMaxNameLength && !IsLineEnd(start[length]) && start[length] != ' ' &&
           start[length] != '\t' && start[length] != ',' && start[length] != ';')
      ++length;
    std::memcpy(quoted, start, static_cast<size_t>(length));
    quoted[length] = '\0';
    return quoted;
  }

  // ---- output ------------------------------------------------------------
  bool Put(int64_t byte) {
    if (offset >= capacity)
      return FailNumber("output beyond the room of %lld bytes", static_cast<long long>(capacity));
    if (pass == Pass::Emit) output[offset] = static_cast<uint8_t>(byte & 0xFF);
    ++offset;
    return true;
  }

  // ---- labels ------------------------------------------------------------
  Label* FindLabel(Word word) {
    for (int i = 0; i < labelCount; ++i) {
      const char* name = labels[i].name;
      int n = 0;
      while (n < word.length && name[n] != '\0' && Fold(name[n]) == Fold(word.start[n])) ++n;
      if (n == word.length && name[n] == '\0') return &labels[i];
    }
    return nullptr;
  }
  bool DefineLabel(Word word) {
    if (word.Is("db") || word.Is("dw")) return FailText("'%s' is a directive, not a label name", Quote(word));
    if (word.length > kMaxNameLength)
      return FailText("label '%s...' is longer than 31 characters", Quote(word));
    if (pass != Pass::Layout) return true;  // defined in the first pass
    if (FindLabel(word)) return FailText("duplicate label '%s'", Quote(word));
    if (labelCount == kMaxLabels) return FailNumber("more than %lld labels", kMaxLabels);
    Label& label = labels[labelCount++];
    std::memcpy(label.name, word.start, static_cast<size_t>(word.length));
    label.name[word.length] = '\0';
    label.value = static_cast<int64_t>(origin) + offset;
    return true;
  }

  // ---- values ------------------------------------------------------------
  // number -> '0x' hexdigits | '0b' binarydigits | digits
  bool Number(int64_t& value) {
    const char* start = at;
    int base = 10;
    if (at[0] == '0' && (at[1] == 'x' || at[1] == 'X')) base = 16, at += 2;
    else if (at[0] == '0' && (at[1] == 'b' || at[1] == 'B') && (at[2] == '0' || at[2] == '1'))
      base = 2, at += 2;
    value = 0;
    int digits = 0;
    while (true) {
      int digit = HexDigit(*at);
      if (digit < 0 || digit >= base) break;
      value = value * base + digit;
      if (value > kMaxMagnitude) return FailText("number '%s' is too large", QuoteToken(start));
      ++at, ++digits;
    }
    if (digits == 0 || IsNameChar(*at)) return FailText("bad number '%s'", QuoteToken(start));
    return true;
  }

  // Reads a quoted text from its opening quote; `length` is the number of
  // characters, `first` the first of them. Bytes are put out when `emit`.
  // Inside the quotes \\ stands for a backslash and \' for a quote.
  bool Text(int& length, int64_t& first, bool emit) {
    ++at;  // the opening quote
    length = 0;
    while (true) {
      char c = *at;
      if (c == '\0' || c == '\n') return Fail("text without its closing quote");
      ++at;
      if (c == '\'') return true;
      if (c == '\\' && (*at == '\\' || *at == '\'')) c = *at++;
      if (length == 0) first = static_cast<unsigned char>(c);
      ++length;
      if (emit && !Put(static_cast<unsigned char>(c))) return false;
    }
  }

  // term -> ['+' | '-'] (number | 'c' | name); `known` turns false when it
  // names a label not yet defined (only possible in the first pass).
  bool Term(int64_t& value, bool& known) {
    SkipBlanks();
    bool negative = false;
    if (*at == '-' || *at == '+') {
      negative = *at == '-';
      ++at;
      SkipBlanks();
    }
    char c = Peek();
    if (IsDigit(c)) {
      if (!Number(value)) return false;
    } else if (c == '\'') {
      int length = 0;
      if (!Text(length, value, false)) return false;
      if (length != 1) return FailNumber("a value takes one character in quotes, not %lld", length);
    } else if (IsNameStart(c)) {
      Word word = ReadWord();
      if (word.Is("db") || word.Is("dw")) return FailText("'%s' is a directive, not a value", Quote(word));
      Label* label = FindLabel(word);
      if (label) {
        value = label->value;
      } else if (pass == Pass::Layout) {
        value = 0;
        known = false;
      } else {
        return FailText("undefined label '%s'", Quote(word));
      }
    } else if (IsLineEnd(c) || c == ';' || c == ',') {
      return Fail("a value is missing");
    } else {
      return FailText("bad value '%s'", QuoteToken(at));
    }
    if (negative) value = -value;
    return true;
  }

  // value -> term (('+' | '-') term)*, its sum kept within 32 bits.
  bool Value(int64_t& value, bool& known) {
    if (!Term(value, known)) return false;
    while (true) {
      SkipBlanks();
      char op = Peek();
      if (op != '+' && op != '-') return true;
      ++at;
      int64_t next = 0;
      if (!Term(next, known)) return false;
      value = op == '+' ? value + next : value - next;
      if (value > kMaxMagnitude || value < -kMaxMagnitude)
        return Fail("value out of range");
    }
  }

  // Checks that a resolved value fits the directive and puts it out little-endian.
  bool PutValue(int64_t value, bool known, int size) {
    int64_t low = size == 1 ? -128 : -32768;
    int64_t high = size == 1 ? 255 : 65535;
    if (known && (value < low || value > high))
      return FailNumber(size == 1 ? "value %lld out of range for db" : "value %lld out of range for dw",
                        static_cast<long long>(value));
    for (int i = 0; i < size; ++i)
      if (!Put((value >> (8 * i)) & 0xFF)) return false;
    return true;
  }

  // ---- statements --------------------------------------------------------
  // Reads the comma-separated operands of db (size 1) or dw (size 2).
  bool Operands(int size, const char* directive) {
    if (AtStatementEnd()) return FailText("%s needs at least one value", directive);
    while (true) {
      SkipBlanks();
      if (size == 1 && Peek() == '\'' && !IsSingleCharacter(at)) {
        int length = 0;
        int64_t first = 0;
        if (!Text(length, first, true)) return false;
        if (length == 0) return Fail("empty text in quotes");
      } else {
        int64_t value = 0;
        bool known = true;
        if (!Value(value, known) || !PutValue(value, known, size)) return false;
      }
      if (AtStatementEnd()) return true;
      if (!Match(',')) return FailText("expected ',' before '%s'", QuoteToken(at));
    }
  }

  // Whether the quoted text at `quote` holds exactly one character (a value, not a text).
  static bool IsSingleCharacter(const char* quote) {
    const char* c = quote + 1;
    if (*c == '\\' && (c[1] == '\\' || c[1] == '\'')) ++c;
    return *c != '\0' && *c != '\n' && *c != '\'' && c[1] == '\'';
  }

  // hexbyte+ : pairs or single hexadecimal digits separated by blanks.
  bool HexBytes() {
    while (!AtStatementEnd()) {
      const char* start = at;
      int64_t byte = 0;
      int digits = 0;
      while (HexDigit(*at) >= 0 && digits < 3) byte = byte * 16 + HexDigit(*at++), ++digits;
      if (digits == 0 || digits > 2 || IsNameChar(*at))
        return FailText("bad hex byte '%s'", QuoteToken(start));
      if (!Put(byte)) return false;
      SkipBlanks();
      if (*at == ',') return Fail("hex bytes are separated by blanks, not commas");
    }
    return true;
  }

  // A word that is all hexadecimal digits and at most two long begins a byte list.
  static bool IsHexByte(Word word) {
    if (word.length == 0 || word.length > 2) return false;
    for (int i = 0; i < word.length; ++i)
      if (HexDigit(word.start[i]) < 0) return false;
    return true;
  }

  // line -> (name ':')* [statement] [';' comment]
  bool Line() {
    SkipBlanks();
    while (IsNameChar(Peek())) {
      const char* start = at;
      Word word = ReadWord();
      SkipBlanks();
      if (Peek() != ':') {
        at = start;
        break;
      }
      ++at;
      if (!IsNameStart(word.start[0])) return FailText("label '%s' must begin with a letter", Quote(word));
      if (!DefineLabel(word)) return false;
      SkipBlanks();
    }
    if (!Statement()) return false;
    SkipBlanks();
    if (*at == ';')
      while (!IsLineEnd(*at)) ++at;  // a comment runs to the end of its line
    return true;
  }

  bool Statement() {
    if (AtStatementEnd()) return true;  // an empty line, or only a label or comment
    const char* start = at;
    if (IsNameStart(Peek())) {
      Word word = ReadWord();
      if (word.Is("db")) return Operands(1, "db");
      if (word.Is("dw")) return Operands(2, "dw");
      if (!IsHexByte(word)) return FailText("unknown directive '%s'", Quote(word));
      at = start;
      return HexBytes();
    }
    if (IsDigit(Peek())) return HexBytes();
    return FailText("unexpected '%s'", QuoteToken(start));
  }

  const char* source;
  int32_t origin;
  uint8_t* output;
  int64_t capacity;
  AssemblyError& error;

  Pass pass = Pass::Layout;
  const char* at = nullptr;
  int line = 1;
  int64_t offset = 0;
  Label labels[kMaxLabels];
  int labelCount = 0;
  char quoted[kMaxNameLength + 1] = {};
};

}  // namespace

bool Assemble(const char* source, int32_t origin, uint8_t* output, int32_t capacity,
              int32_t& written, AssemblyError& error) {
  error = AssemblyError{};
  written = 0;
  if (!source) source = "";
  if (!output) capacity = 0;
  Assembler assembler(source, origin, output, capacity, error);
  if (!assembler.Run(Pass::Layout) || !assembler.Run(Pass::Resolve) ||
      !assembler.Run(Pass::Emit))
    return false;
  written = assembler.Written();
  return true;
}

}  // namespace korvanel
