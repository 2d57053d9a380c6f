// Finding a text's separator, decimal mark and grouping, and reading numbers by them.
#include "table/text_convention.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace korvanel {

namespace {

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
constexpr const char* kNotANumber = "is not a number";
constexpr const char* kTooLarge = "is too large for a cell";

// The largest magnitude that still rounds to the largest float: FLT_MAX plus
// half of its last step (2^103).
constexpr double kLargestRoundingToFloat = static_cast<double>(FLT_MAX) + 0x1p103;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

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

// The whole of [s, end) as a decimal with a point, of at most 15 significant
// digits and a power of ten within 1e22 either way, in one pass: both are exact
// doubles, so one multiplication or division rounds correctly and gives what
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

// A plain decimal with a point, as the standard library reads it, refused past
// single precision; the text holds at most kMaxNumberLength characters.
bool ReadPlainDecimal(char* number, size_t length, float& value, const char*& reason) {
  reason = kNotANumber;
  number[length] = '\0';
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
  // What export writes for the largest float ("3.4028235e+38") lies a little
  // above it as a double, yet rounds to it: it reads back exactly.
  return ToCellValue(read, value, reason);
}

// Copies the digits of a number written with `decimal` and `grouping` into
// `out` as a plain decimal with a point: groups must be of three digits after
// a first group of one to three; false for any other use of the marks.
bool Ungroup(const char* s, size_t length, char decimal, char grouping, char* out,
             size_t& written) {
  written = 0;
  size_t i = 0;
  if (i < length && (s[i] == '+' || s[i] == '-')) out[written++] = s[i++];
  size_t lead = 0, groupDigits = 0;
  bool grouped = false;
  for (; i < length; ++i) {
    const char c = s[i];
    if (IsDigit(c)) {
      out[written++] = c;
      if (grouped) ++groupDigits;
      else ++lead;
      continue;
    }
    if (c == grouping && grouping != 0) {
      if (grouped ? groupDigits != 3 : (lead == 0 || lead > 3)) return false;
      if (!grouped && s[i - lead] == '0') return false;  // "0,008" groups nothing
      grouped = true;
      groupDigits = 0;
      continue;
    }
    break;
  }
  if (grouped && groupDigits != 3) return false;
  for (; i < length; ++i) {
    char c = s[i];
    if (c == decimal) c = '.';
    else if (c == '.' || c == ',') return false;  // a mark the convention does not use here
    out[written++] = c;
  }
  return true;
}

// What one field says of the decimal mark.
enum class Evidence { None, Point, Comma, Either };

// The marks of a field that looks like a number: sign, digits, points and
// commas, an exponent; anything else says nothing. `either` is the mark of a
// field that reads both ways ("1,008").
Evidence EvidenceOf(const char* s, size_t length, bool& label) {
  label = false;
  size_t i = 0;
  if (i < length && (s[i] == '+' || s[i] == '-')) ++i;
  size_t points = 0, commas = 0, lastMark = 0, digitsBefore = 0, digitsAfter = 0;
  char last = 0;
  bool exponent = false, digits = false;
  for (; i < length; ++i) {
    const char c = s[i];
    if (IsDigit(c)) {
      digits = true;
      if (last) ++digitsAfter;
      else ++digitsBefore;
    } else if (c == '.' || c == ',') {
      (c == '.' ? points : commas)++;
      last = c;
      lastMark = i;
      digitsAfter = 0;
    } else if ((c == 'e' || c == 'E') && digits) {
      exponent = true;
      break;
    } else {
      label = true;  // a label's text after its number ("20,68 In/Hg") or no number at all
      break;
    }
  }
  (void)lastMark;
  if (!digits || points + commas == 0) return Evidence::None;
  if (points > 0 && commas > 0) return last == '.' ? Evidence::Point : Evidence::Comma;
  const bool point = points > 0;
  if (points + commas > 1) return point ? Evidence::Comma : Evidence::Point;  // it groups
  const char first = s[(s[0] == '+' || s[0] == '-') ? 1 : 0];
  if (exponent || digitsAfter != 3 || digitsBefore == 0 || digitsBefore > 3 || first == '0')
    return point ? Evidence::Point : Evidence::Comma;
  return Evidence::Either;
}

void Quote(char* out, size_t capacity, const Field& field) {
  std::snprintf(out, capacity, "%s", field.text);
}

// The text from `from` on has "sep=X" as its whole first line.
bool SeparatorLine(const char* from, const char* end, char& separator, const char*& next) {
  const char* p = from;
  if (p < end && *p == '"') ++p;  // some programs quote it
  if (end - p < 5 || std::strncmp(p, "sep=", 4) != 0) return false;
  const char c = p[4];
  if (c != ',' && c != ';' && c != '\t' && c != '|') return false;
  p += 5;
  if (p < end && *p == '"') ++p;
  if (p < end && !IsLineEnd(*p)) return false;
  if (p < end && *p == '\r') ++p;
  if (p < end && *p == '\n') ++p;
  separator = c;
  next = p;
  return true;
}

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

}  // namespace

const char* const kNotACellNumber = kNotANumber;
const char* const kTooLargeForACell = kTooLarge;

bool ToCellValue(double number, float& value, const char*& reason) {
  reason = "";
  if (std::isnan(number)) {
    reason = kNotANumber;
    return false;
  }
  if (!(std::fabs(number) < kLargestRoundingToFloat)) {
    reason = kTooLarge;
    return false;
  }
  value = static_cast<float>(number);
  return true;
}

TextKind KindOfText(const char* text, size_t length) {
  auto starts = [&](const char* magic, size_t size) {
    return length >= size && std::memcmp(text, magic, size) == 0;
  };
  if (starts("PK\x03\x04", 4) || starts("PK\x05\x06", 4)) {
    // The parts of a workbook are named in the archive's directory, near its end.
    auto holds = [&](const char* name) {
      const size_t size = std::strlen(name);
      for (size_t i = 0; i + size <= length; ++i)
        if (std::memcmp(text + i, name, size) == 0) return true;
      return false;
    };
    if (holds("application/vnd.oasis.opendocument.spreadsheet")) return TextKind::Ods;
    if (holds("xl/workbook.xml") || holds("xl/worksheets/")) return TextKind::Xlsx;
    return TextKind::OtherZip;
  }
  if (starts("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)) return TextKind::Xls;
  if (starts("\xFF\xFE", 2) || starts("\xFE\xFF", 2)) return TextKind::Utf16;
  // Without a mark, UTF-16 of digits and separators has a zero in every other byte.
  if (length >= 4 && ((text[0] != 0 && text[1] == 0 && text[3] == 0) ||
                      (text[0] == 0 && text[2] == 0 && text[1] != 0)))
    return TextKind::Utf16;
  // Text has few control bytes other than tabs and line ends; an image or a
  // program has many in its first kilobytes.
  const size_t sample = length < 4096 ? length : 4096;
  size_t controls = 0;
  for (size_t i = 0; i < sample; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // 0xFE and 0xFF never stand in UTF-8.
    if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c >= 0xFE) ++controls;
  }
  if (sample >= 64 && controls * 10 >= sample) return TextKind::Binary;
  return TextKind::Text;
}

const char* KindRefusal(TextKind kind) {
  switch (kind) {
    case TextKind::Ods: return "is an .ods workbook: save it as .xlsx or CSV";
    case TextKind::Xls: return "is an .xls workbook: save it as .xlsx or CSV";
    case TextKind::OtherZip: return "is a zip archive, not a workbook or text";
    case TextKind::Binary: return "is no text (it holds control bytes: an image or a program?)";
    default: return "";
  }
}

bool Utf16ToUtf8(const char* text, size_t length, std::string& out) {
  out.clear();
  const auto* b = reinterpret_cast<const unsigned char*>(text);
  bool little = true;
  size_t i = 0;
  if (length >= 2 && b[0] == 0xFE && b[1] == 0xFF) little = false, i = 2;
  else if (length >= 2 && b[0] == 0xFF && b[1] == 0xFE) i = 2;
  else if (length >= 2 && b[0] == 0 && b[1] != 0) little = false;
  if ((length - i) % 2 != 0) return false;
  out.reserve((length - i) / 2 + 16);
  auto unit = [&](size_t at) {
    return little ? static_cast<uint32_t>(b[at] | (b[at + 1] << 8))
                  : static_cast<uint32_t>((b[at] << 8) | b[at + 1]);
  };
  for (; i + 1 < length; i += 2) {
    uint32_t c = unit(i);
    if (c >= 0xDC00 && c <= 0xDFFF) return false;
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 3 >= length) return false;
      const uint32_t low = unit(i + 2);
      if (low < 0xDC00 || low > 0xDFFF) return false;
      c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
      i += 2;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return true;
}

bool FindTextConvention(const char* text, size_t length, char localeDecimal,
                        TextConvention& convention, size_t& body, GridError& error) {
  convention = TextConvention{};
  error = GridError{};
  const char* begin = text;
  const char* end = text + length;
  if (length >= 3 && std::memcmp(begin, kByteOrderMark, 3) == 0) begin += 3;
  const char* next = nullptr;
  char named = 0;
  if (SeparatorLine(begin, end, named, next)) {
    convention.separator = named;
    convention.separatorLine = true;
    begin = next;
  } else {
    convention.separator = SeparatorOf(begin, end);
  }
  body = static_cast<size_t>(begin - text);

  // The first field that tells each decimal mark, and the first that reads
  // either way. Labels ("20.68 In/Hg") tell only when no number does: a sheet
  // converted in another locale keeps its label texts as they were.
  Field field, pointAt, commaAt, eitherAt, labelPointAt, labelCommaAt;
  bool point = false, comma = false, either = false, labelPoint = false, labelComma = false;
  FieldReader reader(begin, end, convention.separator, convention.separatorLine ? 2 : 1);
  int64_t fieldIndex = 0;
  while (!reader.AtEnd()) {
    const FieldEnd how = reader.Next(field);
    if (how == FieldEnd::Unclosed) break;  // the grid's reading reports it
    bool label = false;
    const Evidence evidence = EvidenceOf(field.text, std::strlen(field.text), label);
    if (label) {
      if (evidence == Evidence::Point && !labelPoint) labelPointAt = field, labelPoint = true;
      if (evidence == Evidence::Comma && !labelComma) labelCommaAt = field, labelComma = true;
      fieldIndex = how == FieldEnd::Separator ? fieldIndex + 1 : 0;
      continue;
    }
    switch (evidence) {
      case Evidence::Point:
        if (!point) pointAt = field, pointAt.length = static_cast<size_t>(fieldIndex);
        point = true;
        break;
      case Evidence::Comma:
        if (!comma) commaAt = field, commaAt.length = static_cast<size_t>(fieldIndex);
        comma = true;
        break;
      case Evidence::Either:
        if (!either) eitherAt = field, eitherAt.length = static_cast<size_t>(fieldIndex);
        either = true;
        break;
      case Evidence::None: break;
    }
    fieldIndex = how == FieldEnd::Separator ? fieldIndex + 1 : 0;
  }
  if (point && comma) {
    char a[kMaxNumberLength + 1], b[kMaxNumberLength + 1], detail[400];
    Quote(a, sizeof a, pointAt);
    Quote(b, sizeof b, commaAt);
    std::snprintf(detail, sizeof detail,
                  "the text mixes decimal points (\"%s\", line %lld, field %lld) and decimal commas "
                  "(\"%s\", line %lld, field %lld)",
                  a, static_cast<long long>(pointAt.line),
                  static_cast<long long>(pointAt.length + 1), b,
                  static_cast<long long>(commaAt.line), static_cast<long long>(commaAt.length + 1));
    error.reason = "mixes decimal points and decimal commas";
    error.detail = detail;
    return false;
  }
  if (point || comma) {
    convention.decimal = point ? '.' : ',';
  } else if (labelPoint != labelComma) {
    convention.decimal = labelPoint ? '.' : ',';
  } else {
    convention.decimal = localeDecimal == ',' ? ',' : '.';
    if (either) {
      convention.assumed = true;
      convention.assumedLine = eitherAt.line;
      convention.assumedField = static_cast<int64_t>(eitherAt.length) + 1;
      Quote(convention.assumedText, sizeof convention.assumedText, eitherAt);
    }
  }
  convention.grouping = convention.decimal == '.' ? ',' : '.';
  return true;
}

bool ReadNumberIn(const char* text, size_t length, const TextConvention& convention,
                  float& value, const char*& reason) {
  reason = "";
  while (length > 0 && IsBlank(*text)) ++text, --length;
  while (length > 0 && IsBlank(text[length - 1])) --length;
  if (length == 0) return false;
  double quick = 0;
  if (convention.decimal == '.' && QuickDecimal(text, text + length, quick)) {
    value = static_cast<float>(quick);
    return true;
  }
  reason = kNotANumber;
  if (length > static_cast<size_t>(kMaxNumberLength)) return false;
  if (std::memchr(text, '\0', length)) return false;  // a NUL inside
  char number[kMaxNumberLength + 1];
  size_t written = 0;
  if (!Ungroup(text, length, convention.decimal, convention.grouping, number, written))
    return false;
  if (QuickDecimal(number, number + written, quick)) {
    value = static_cast<float>(quick);
    reason = "";
    return true;
  }
  return ReadPlainDecimal(number, written, value, reason);
}

bool LabelNumber(const char* text, size_t length, const TextConvention& convention,
                 double& value, int& decimals, const char*& rest) {
  while (length > 0 && (*text == ' ' || *text == '\t')) ++text, --length;
  // The number at the label's start tells its own marks where it can: a
  // label keeps the text its program gave it, whatever the cells' convention.
  size_t end = 0;
  if (end < length && (text[end] == '+' || text[end] == '-')) ++end;
  while (end < length && (IsDigit(text[end]) || text[end] == '.' || text[end] == ',')) ++end;
  while (end > 0 && (text[end - 1] == '.' || text[end - 1] == ',')) --end;
  bool unused = false;
  char decimal = convention.decimal;
  switch (EvidenceOf(text, end, unused)) {
    case Evidence::Point: decimal = '.'; break;
    case Evidence::Comma: decimal = ','; break;
    default: break;
  }
  const char grouping = decimal == '.' ? ',' : '.';
  char number[kMaxNumberLength + 1];
  size_t written = 0;
  int after = -1;
  bool digits = false;
  if (end > static_cast<size_t>(kMaxNumberLength)) return false;
  for (size_t i = 0; i < end; ++i) {
    const char c = text[i];
    if (c == grouping) continue;
    if (c == decimal) {
      if (after >= 0) return false;
      after = 0;
      number[written++] = '.';
      continue;
    }
    if (IsDigit(c)) {
      digits = true;
      if (after >= 0) ++after;
    }
    number[written++] = c;
  }
  if (!digits) return false;
  number[written] = '\0';
  const char* start = number[0] == '+' ? number + 1 : number;
  auto [stop, fault] = std::from_chars(start, number + written, value);
  if (fault != std::errc() || !std::isfinite(value)) return false;
  (void)stop;
  decimals = after < 0 ? 0 : after;
  rest = text + end;
  while (*rest == ' ') ++rest;
  return true;
}

FieldEnd FieldReader::Next(Field& field) {
  field.line = line;
  field.quoted = false;
  out = field.text;
  stored = 0;
  length = 0;
  lastSolid = 0;
  while (p < end && *p != separator && IsBlank(*p)) ++p;
  if (p < end && *p == '"') {
    ++p;
    field.quoted = true;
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

// A quoted character is never trimmed; plain blanks at the end are.
void FieldReader::Put(char c, bool quoted) {
  if (stored < sizeof(Field::text) - 1) out[stored++] = c;
  ++length;
  if (quoted || !IsBlank(c)) lastSolid = length;
}

void FieldReader::CountLineEnd() {
  if (*p == '\r' && p + 1 < end && p[1] == '\n') ++p;
  ++p;
  ++line;
}

FieldEnd FieldReader::Finish(Field& field, FieldEnd how) {
  field.length = lastSolid;
  size_t kept = lastSolid < stored ? lastSolid : stored;
  field.text[kept] = '\0';
  return how;
}

}  // namespace korvanel
