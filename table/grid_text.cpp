// Reading grids of numbers from spreadsheet text, and writing cells as such text.
#include "table/grid_text.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace korvanel {

namespace {

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

// One field as read from the text: its content with the blanks around it
// trimmed, kept up to kMaxNumberLength + 1 characters (enough to tell that a
// longer one is no number), and its full trimmed length.
struct Field {
  char text[kMaxNumberLength + 2];
  size_t length = 0;
  int64_t line = 0;  // where it starts
};

enum class FieldEnd { Separator, LineEnd, TextEnd, Unclosed };

// Walks the text field by field.
class FieldReader {
 public:
  FieldReader(const char* text, const char* textEnd, char fieldSeparator)
      : p(text), end(textEnd), separator(fieldSeparator) {}

  bool AtEnd() const { return p >= end; }
  int64_t Line() const { return line; }

  // field := blanks ( '"' quoted '"' rest | plain ) -> the field and what ended it
  FieldEnd Next(Field& field) {
    field.line = line;
    out = field.text;
    stored = 0;
    length = 0;
    lastSolid = 0;
    while (p < end && *p != separator && IsBlank(*p)) ++p;
    if (p < end && *p == '"') {
      ++p;
      while (true) {
        if (p >= end) return Finish(field, FieldEnd::Unclosed);
        if (*p == '"') {
          if (p + 1 < end && p[1] == '"') {
            Put('"', true);
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        if (IsLineEnd(*p)) {
          Put('\n', true);
          CountLineEnd();
        } else {
          Put(*p++, true);
        }
      }
    }
    while (p < end && *p != separator && !IsLineEnd(*p)) Put(*p++, false);
    if (p >= end) return Finish(field, FieldEnd::TextEnd);
    if (*p == separator) {
      ++p;
      return Finish(field, FieldEnd::Separator);
    }
    CountLineEnd();
    return Finish(field, FieldEnd::LineEnd);
  }

 private:
  // A quoted character is never trimmed; plain blanks at the end are.
  void Put(char c, bool quoted) {
    if (stored < sizeof(Field::text) - 1) out[stored++] = c;
    ++length;
    if (quoted || !IsBlank(c)) lastSolid = length;
  }
  void CountLineEnd() {
    if (*p == '\r' && p + 1 < end && p[1] == '\n') ++p;
    ++p;
    ++line;
  }
  FieldEnd Finish(Field& field, FieldEnd how) {
    field.length = lastSolid;
    size_t kept = lastSolid < stored ? lastSolid : stored;
    field.text[kept] = '\0';
    return how;
  }

  const char* p;
  const char* end;
  char separator;
  int64_t line = 1;
  char* out = nullptr;  // the text of the field being read
  size_t stored = 0, length = 0, lastSolid = 0;
};

// Tab when the text holds one outside quotes, else semicolon, else comma.
char SeparatorOf(const char* text, const char* end) {
  bool quoted = false, semicolon = false;
  for (const char* p = text; p < end; ++p) {
    if (*p == '"') quoted = !quoted;
    if (quoted) continue;
    if (*p == '\t') return '\t';
    if (*p == ';') semicolon = true;
  }
  return semicolon ? ';' : ',';
}

// decimal := [sign] (digits [. digits] | . digits) [(e|E) [sign] digits]
bool IsDecimal(const char* s) {
  if (*s == '+' || *s == '-') ++s;
  int digits = 0;
  while (IsDigit(*s)) ++s, ++digits;
  if (*s == '.') {
    ++s;
    while (IsDigit(*s)) ++s, ++digits;
  }
  if (digits == 0) return false;
  if (*s == 'e' || *s == 'E') {
    ++s;
    if (*s == '+' || *s == '-') ++s;
    if (!IsDigit(*s)) return false;
    while (IsDigit(*s)) ++s;
  }
  return *s == '\0';
}

// The whole of [s, end) as a decimal of at most 15 significant digits with a
// power of ten within 1e22 either way, in one pass: both are exact doubles,
// so one multiplication or division rounds correctly and gives what
// from_chars would, several times faster. False for anything else (which the
// full reading then looks at).
bool QuickDecimal(const char* s, const char* end, double& value) {
  static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  bool negative = s < end && *s == '-';
  if (s < end && (*s == '+' || *s == '-')) ++s;
  uint64_t mantissa = 0;
  int digits = 0, seen = 0, exponent = 0;
  bool point = false;
  for (; s < end; ++s) {
    if (*s == '.' && !point) {
      point = true;
      continue;
    }
    if (!IsDigit(*s)) break;
    ++seen;
    if (mantissa == 0 && *s == '0') {
      if (point) --exponent;  // leading zeros after the point only move it
      continue;
    }
    if (++digits > 15) return false;
    mantissa = mantissa * 10 + static_cast<uint64_t>(*s - '0');
    if (point) --exponent;
  }
  if (seen == 0) return false;
  if (s < end && (*s == 'e' || *s == 'E')) {
    ++s;
    bool down = s < end && *s == '-';
    if (s < end && (*s == '+' || *s == '-')) ++s;
    if (s == end) return false;
    int written = 0;
    for (; s < end && IsDigit(*s); ++s) {
      written = written * 10 + (*s - '0');
      if (written > 400) return false;
    }
    exponent += down ? -written : written;
  }
  if (s != end || exponent < -22 || exponent > 22) return false;
  double magnitude = static_cast<double>(mantissa);
  magnitude = exponent < 0 ? magnitude / kPowers[-exponent] : magnitude * kPowers[exponent];
  value = negative ? -magnitude : magnitude;
  return true;
}

constexpr const char* kNotANumber = "is not a number";
constexpr const char* kTooLarge = "is too large for a cell";
constexpr const char* kNoNumbers = "holds no numbers";

// The field's reading as a cell value; reason "" for an empty field.
bool FieldNumber(const Field& field, bool decimalComma, float& value, const char*& reason) {
  // Only the start of a long field is kept; it is no number in any case.
  if (field.length > static_cast<size_t>(kMaxNumberLength)) {
    reason = kNotANumber;
    return false;
  }
  return ReadCellNumber(field.text, field.length, decimalComma, value, reason);
}

// A label is text that is no number and does not look like one either:
// "NaN", "inf", "0x10" or "1e300" are numbers gone wrong, and a field with
// control characters is no label.
bool IsLabel(const Field& field, bool decimalComma) {
  float unused;
  const char* reason = "";
  if (FieldNumber(field, decimalComma, unused, reason) || reason[0] == '\0') return false;
  size_t kept = std::strlen(field.text);
  for (size_t i = 0; i < field.length && i < kept; ++i)
    if (static_cast<unsigned char>(field.text[i]) < 0x20 && field.text[i] != '\n') return false;
  if (kept < field.length && kept < sizeof field.text - 1) return false;  // a NUL inside
  char* end = nullptr;
  std::strtod(field.text, &end);
  return end != field.text + kept;
}

bool IsPlainNumber(const Field& field, bool decimalComma) {
  float unused;
  const char* reason = "";
  return FieldNumber(field, decimalComma, unused, reason);
}

}  // namespace

bool ReadCellNumber(const char* text, size_t length, bool decimalComma, float& value,
                    const char*& reason) {
  reason = "";
  while (length > 0 && IsBlank(*text)) ++text, --length;
  while (length > 0 && IsBlank(text[length - 1])) --length;
  if (length == 0) return false;
  double quick = 0;
  if (QuickDecimal(text, text + length, quick)) {
    value = static_cast<float>(quick);
    return true;
  }
  reason = kNotANumber;
  if (length > static_cast<size_t>(kMaxNumberLength)) return false;
  char number[kMaxNumberLength + 1];
  std::memcpy(number, text, length);
  number[length] = '\0';
  if (std::memchr(number, '\0', length)) return false;  // a NUL inside
  if (decimalComma && !std::memchr(number, '.', length)) {
    auto* comma = static_cast<char*>(std::memchr(number, ',', length));
    if (comma && !std::memchr(comma + 1, ',', length - static_cast<size_t>(comma + 1 - number)))
      *comma = '.';
  }
  if (!IsDecimal(number)) return false;
  const char* start = number[0] == '+' ? number + 1 : number;
  double read = 0;
  auto [rest, fault] = std::from_chars(start, number + length, read);
  if (fault == std::errc::result_out_of_range) {
    // Too small for a double is zero for a float too; too large is refused.
    const char* exponent = std::strpbrk(number, "eE");
    if (!exponent || exponent[1] != '-') {
      reason = kTooLarge;
      return false;
    }
    read = number[0] == '-' ? -0.0 : 0.0;
  } else if (fault != std::errc() || rest != number + length) {
    return false;
  }
  if (std::fabs(read) > FLT_MAX) {
    reason = kTooLarge;
    return false;
  }
  value = static_cast<float>(read);
  reason = "";
  return true;
}

bool ReadGrid(const char* text, size_t length, int32_t roomColumns, int32_t roomRows,
              GridBlock& block, GridError& error) {
  block = GridBlock{};
  std::memset(block.present, 0, sizeof block.present);
  error = GridError{};
  if (length > kMaxGridTextBytes) {
    error.reason = "is longer than 4 MB";
    return false;
  }
  if (roomColumns < 0) roomColumns = 0;
  if (roomRows < 0) roomRows = 0;
  if (roomColumns > kMaxTableSize) roomColumns = kMaxTableSize;
  if (roomRows > kMaxTableSize) roomRows = kMaxTableSize;
  const char* begin = text;
  const char* end = text + length;
  if (length >= 3 && std::memcmp(begin, kByteOrderMark, 3) == 0) begin += 3;
  while (end > begin && IsLineEnd(end[-1])) --end;  // empty lines at the end
  const char separator = SeparatorOf(begin, end);
  const bool decimalComma = separator != ',';

  // The first line decides whether there are labels: it is a row of them when
  // it holds a label and either no number or a corner label before its
  // numbers (a spreadsheet's "RPM;0;10"). A line such as "1;x" is a grid with
  // a fault in it, not a row of labels.
  Field field;
  {
    FieldReader reader(begin, end, separator);
    bool first = true, cornerIsLabel = false, anyLabel = false, anyNumber = false;
    FieldEnd how = FieldEnd::Separator;
    while (begin < end && how == FieldEnd::Separator) {
      how = reader.Next(field);
      if (how == FieldEnd::Unclosed) break;  // reported by the pass below
      bool label = IsLabel(field, decimalComma);
      anyLabel = anyLabel || label;
      anyNumber = anyNumber || IsPlainNumber(field, decimalComma);
      if (first) cornerIsLabel = field.length == 0 || (label && !IsDigit(field.text[0]));
      first = false;
    }
    block.labelRow = anyLabel && (!anyNumber || cornerIsLabel);
    block.labelColumn = block.labelRow && cornerIsLabel;
  }

  FieldReader reader(begin, end, separator);
  int64_t record = 0, fieldIndex = 0, values = 0;
  while (!reader.AtEnd()) {
    FieldEnd how = reader.Next(field);
    if (how == FieldEnd::Unclosed) {
      error = GridError{field.line, fieldIndex + 1, "has a quote that is not closed"};
      return false;
    }
    const int64_t row = record - (block.labelRow ? 1 : 0);
    const int64_t column = fieldIndex - (block.labelColumn ? 1 : 0);
    if (row >= 0 && column >= 0) {
      float value = 0;
      const char* reason = "";
      bool number = FieldNumber(field, decimalComma, value, reason);
      if (!number && reason[0] != '\0') {
        error = GridError{field.line, fieldIndex + 1, reason};
        return false;
      }
      bool inside = column < roomColumns && row < roomRows;
      if (inside) {
        if (column + 1 > block.columns) block.columns = static_cast<int32_t>(column + 1);
        if (row + 1 > block.rows) block.rows = static_cast<int32_t>(row + 1);
      }
      if (number) {
        ++values;
        if (inside) {
          block.values[column][row] = value;
          block.present[column][row] = true;
        } else {
          ++block.dropped;
        }
      }
    }
    if (how == FieldEnd::Separator) {
      ++fieldIndex;
    } else {
      ++record;
      fieldIndex = 0;
    }
  }
  if (values == 0) {
    error.reason = kNoNumbers;
    return false;
  }
  return true;
}

std::string GridErrorMessage(const char* action, const GridError& error) {
  char text[160];
  if (error.line > 0)
    std::snprintf(text, sizeof text, "%s: line %lld, field %lld %s", action,
                  static_cast<long long>(error.line), static_cast<long long>(error.field),
                  error.reason);
  else
    std::snprintf(text, sizeof text, "%s: the text %s", action, error.reason);
  return text;
}

namespace {

// Appends a field, in quotes when it holds the separator, a quote or a line end.
void AppendField(std::string& out, const char* text, char separator) {
  bool quote = false;
  for (const char* c = text; *c; ++c)
    if (*c == separator || *c == '"' || IsLineEnd(*c)) quote = true;
  if (!quote) {
    out += text;
    return;
  }
  out += '"';
  for (const char* c = text; *c; ++c) {
    if (*c == '"') out += '"';
    out += *c;
  }
  out += '"';
}

// The shortest text that reads back as exactly the same float ("10", "699.36646").
void FormatExact(float value, char* text, size_t capacity) {
  auto [end, fault] = std::to_chars(text, text + capacity - 1, value);
  *(fault == std::errc() ? end : text) = '\0';
}

void FormatCell(const HexTable& table, int32_t c, int32_t r, CellFormat format, char* text,
                size_t capacity) {
  switch (format) {
    case CellFormat::Shown:
      std::snprintf(text, capacity, "%2.2f", static_cast<double>(table.GetValue(c, r)));
      break;
    case CellFormat::Exact: FormatExact(table.GetValue(c, r), text, capacity); break;
    case CellFormat::RawByte: std::snprintf(text, capacity, "%02X", table.RawByte(c, r)); break;
  }
}

}  // namespace

std::string WriteGrid(const HexTable& table, const GridTextRequest& request) {
  std::string out;
  const char separator = request.separator;
  AxisLabel axis;
  if (request.axes) {
    const char* corner = table.ColumnLabelText(-1, axis);
    AppendField(out, corner ? corner : "", separator);
    for (int32_t c = request.firstColumn; c <= request.lastColumn; ++c) {
      const char* label = table.ColumnLabelText(c, axis);
      std::string text = label ? label : "";
      if (label) text += axis.psi ? " psi" : " In/Hg";
      out += separator;
      AppendField(out, text.c_str(), separator);
    }
    out += '\n';
  }
  char cell[80];
  for (int32_t r = request.firstRow; r <= request.lastRow; ++r) {
    bool first = true;
    if (request.axes) {
      const char* label = table.RowLabelText(r, axis);
      AppendField(out, label ? label : "", separator);
      first = false;
    }
    for (int32_t c = request.firstColumn; c <= request.lastColumn; ++c) {
      if (!first) out += separator;
      first = false;
      if (request.selectedOnly && !table.IsSelected(c, r)) continue;
      FormatCell(table, c, r, request.format, cell, sizeof cell);
      AppendField(out, cell, separator);
    }
    out += '\n';
  }
  return out;
}

GridTextRequest WholeTable(const HexTable& table) {
  GridTextRequest request;
  request.lastColumn = table.columns - 1;
  request.lastRow = table.rows - 1;
  return request;
}

bool SelectionBounds(const HexTable& table, int32_t& firstColumn, int32_t& firstRow,
                     int32_t& lastColumn, int32_t& lastRow) {
  firstColumn = firstRow = INT32_MAX;
  lastColumn = lastRow = -1;
  for (int32_t c = 0; c < table.columns; ++c)
    for (int32_t r = 0; r < table.rows; ++r)
      if (table.IsSelected(c, r)) {
        if (c < firstColumn) firstColumn = c;
        if (r < firstRow) firstRow = r;
        if (c > lastColumn) lastColumn = c;
        if (r > lastRow) lastRow = r;
      }
  if (lastColumn >= 0) return true;
  firstColumn = firstRow = 0;
  return false;
}

}  // namespace korvanel
