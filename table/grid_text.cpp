// Reading grids of numbers from spreadsheet text, matching their labels to a
// map's axes, and writing cells as such text.
#include "table/grid_text.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace korvanel {

namespace {

constexpr const char* kNotANumber = "is not a number";
constexpr const char* kNoNumbers = "holds no numbers";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

// What one kept field holds.
enum class Kind : uint8_t { Empty, Number, Label, Bad };

// Longer text is cut to this size by CopyText, so a label quoted in a message may be shorter than
// the one in the file.
constexpr int kKeptText = kMaxNumberLength + 2;

// The first lines and fields of a text, read once: each field's kind and
// value, the texts where labels may stand (the first line, and the first
// three fields of every line), and what the walk found beyond them.
struct Sheet {
  // An entry holds only for r < lines and f < fieldCount[r]. The sheet is reused between reads, so
  // what lies beyond still has the values of an earlier text, and readers have to test both bounds
  // first.
  Kind kind[kKeptLines][kKeptFields];
  float value[kKeptLines][kKeptFields];
  // This can exceed kKeptFields, which is why loops over a line stop at whichever of the two is
  // smaller.
  int32_t fieldCount[kKeptLines];  // fields of the line, kept or not
  int64_t lineOf[kKeptLines];      // where the line starts in the text
  char head[kKeptFields][kKeptText];
  char lead[kKeptLines][3][kKeptText];
  int32_t lines = 0;
  int64_t valuesBeyond = 0;  // numbers in lines or fields past those kept
};

// A label is text that is no number and does not look like one either:
// "NaN", "inf", "0x10" or "1e300" are numbers gone wrong, and a field with
// control characters is no label.
bool IsLabel(const Field& field) {
  // field.length is the field's real length while field.text may hold only its start, so the
  // terminator's place tells the two cases apart. A full buffer means a long field that was cut;
  // an earlier terminator means the field itself contains a NUL.
  size_t kept = std::strlen(field.text);
  for (size_t i = 0; i < field.length && i < kept; ++i)
    if (static_cast<unsigned char>(field.text[i]) < 0x20 && field.text[i] != '\n') return false;
  if (kept < field.length && kept < sizeof field.text - 1) return false;  // a NUL inside
  char* end = nullptr;
  // Text that strtod consumes whole looks like a number and is no label. "6500 rpm" stops at the
  // space and is one; "1e300" is read to its end and is not. Empty text gives false too, since
  // nothing consumed equals nothing kept.
  std::strtod(field.text, &end);
  return end != field.text + kept;
}

// The field's kind and, for a number, its value; the reason of a bad one.
Kind KindOf(const Field& field, const TextConvention& convention, float& value,
            const char*& reason) {
  reason = "";
  // A field too long to be a number is not handed to ReadNumberIn, but it may still be a long
  // heading.
  if (field.length > static_cast<size_t>(kMaxNumberLength)) {
    reason = kNotANumber;
    return IsLabel(field) ? Kind::Label : Kind::Bad;
  }
  if (ReadNumberIn(field.text, field.length, convention, value, reason)) return Kind::Number;
  // An untouched reason is how an empty field differs from a faulty one, so reason has to be ""
  // before ReadNumberIn runs.
  if (reason[0] == '\0') return Kind::Empty;
  return IsLabel(field) ? Kind::Label : Kind::Bad;
}

void CopyText(char* out, const char* text) { std::snprintf(out, kKeptText, "%s", text); }

// Walks the text once into the sheet; false at the first bad field outside
// the first line and column (where a label may stand), or an unclosed quote.
bool ReadSheet(const char* begin, const char* end, int64_t firstLine,
               const TextConvention& convention, Sheet& sheet, GridError& error,
               const char*& firstBad, int64_t& badLine, int64_t& badField) {
  // A bad field among those kept does not end the walk. The first one is remembered through
  // firstBad, badLine and badField, and ReadGrid weighs it once it knows which line and column
  // hold labels. A true result therefore still needs firstBad checked.
  firstBad = nullptr;
  FieldReader reader(begin, end, convention.separator, firstLine);
  Field field;
  int64_t record = 0, fieldIndex = 0;
  sheet.lines = 0;
  while (!reader.AtEnd()) {
    const FieldEnd how = reader.Next(field);
    if (how == FieldEnd::Unclosed) {
      error = GridError{field.line, fieldIndex + 1, "has a quote that is not closed", ""};
      return false;
    }
    float value = 0;
    const char* reason = "";
    const Kind kind = KindOf(field, convention, value, reason);
    const bool kept = record < kKeptLines && fieldIndex < kKeptFields;
    if (kept) {
      const auto r = static_cast<int32_t>(record), f = static_cast<int32_t>(fieldIndex);
      if (f == 0) {
        sheet.lines = r + 1;
        // The line number comes from the reader and not from the record count, because a quoted
        // field may contain line ends and a separator line may stand before the data.
        sheet.lineOf[r] = field.line;
        sheet.fieldCount[r] = 0;
        // A short line reads as empty where labels may stand.
        for (int32_t i = 1; i < 3; ++i) sheet.kind[r][i] = Kind::Empty, sheet.lead[r][i][0] = '\0';
      }
      sheet.kind[r][f] = kind;
      sheet.value[r][f] = value;
      sheet.fieldCount[r] = f + 1;
      if (r == 0) CopyText(sheet.head[f], field.text);
      if (f < 3) CopyText(sheet.lead[r][f], field.text);
    } else if (record < kKeptLines) {
      // The line's real width is counted past the kept fields too, since the check for numbers
      // split by commas compares widths.
      sheet.fieldCount[record] = static_cast<int32_t>(fieldIndex + 1);
    }
    if (kind == Kind::Bad && !firstBad) {
      firstBad = reason;
      badLine = field.line;
      badField = fieldIndex + 1;
    }
    // Numbers that have no place in the sheet are still counted, so that the block can report them
    // as dropped.
    if (!kept && kind == Kind::Number) ++sheet.valuesBeyond;
    // The first line is exempt because it may be a label line wider than the kept fields.
    if (!kept && (kind == Kind::Bad || kind == Kind::Label) && record > 0) {
      // Past the kept lines and fields no label can stand.
      error = GridError{field.line, fieldIndex + 1, kind == Kind::Bad ? reason : kNotANumber, ""};
      return false;
    }
    // Anything but a separator ends the record, so the field index restarts at the next line.
    if (how == FieldEnd::Separator) {
      ++fieldIndex;
    } else {
      ++record;
      fieldIndex = 0;
    }
  }
  return true;
}

// A line of separators alone is blank as well: ",,," has four fields, each of them Empty.
bool BlankLine(const Sheet& sheet, int32_t r) {
  for (int32_t f = 0; f < sheet.fieldCount[r] && f < kKeptFields; ++f)
    if (sheet.kind[r][f] != Kind::Empty) return false;
  return true;
}

// Whether the fields of line 0 from `from` on (or the first fields of lines
// 1 on) are 0, 1, 2 ...: an index that pandas writes.
bool IndexLine(const Sheet& sheet, int32_t from) {
  // The run has to start at 0 and be at least two long, so a lone 0 is not taken for an index.
  // With `from` 1, the line ",0,1,2" matches field 1 to 0, field 2 to 1 and field 3 to 2. Such
  // small whole numbers are exact as floats, so != is enough.
  int32_t expected = 0;
  for (int32_t f = from; f < sheet.fieldCount[0] && f < kKeptFields; ++f, ++expected)
    if (sheet.kind[0][f] != Kind::Number || sheet.value[0][f] != static_cast<float>(expected))
      return false;
  return expected >= 2;
}
bool IndexColumn(const Sheet& sheet) {
  int32_t expected = 0;
  for (int32_t r = 1; r < sheet.lines; ++r) {
    if (BlankLine(sheet, r)) continue;
    if (sheet.kind[r][0] != Kind::Number || sheet.value[r][0] != static_cast<float>(expected))
      return false;
    ++expected;
  }
  return expected >= 2;
}

// The unit a label names after its number: 'p' psi, 'h' In/Hg, 0 none or other.
char UnitOf(const char* rest) {
  // Only `a` is folded to lower case, so `b` has to be given in lower case. The unit must end the
  // text or be followed by a space: "PSI abs" matches "psi", "psig" does not.
  auto same = [](const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
      char x = *a >= 'A' && *a <= 'Z' ? static_cast<char>(*a - 'A' + 'a') : *a;
      if (x != *b) return false;
    }
    return *b == '\0' && (*a == '\0' || *a == ' ');
  };
  if (same(rest, "psi")) return 'p';
  if (same(rest, "in/hg") || same(rest, "inhg")) return 'h';
  return 0;
}

// The axis entry a label fits best: the same number within the coarser of the
// two printed precisions, and the same unit when the label names one; -1 for none.
int32_t Fit(const AxisNumber* axis, int32_t count, const char* text,
            const TextConvention& convention, const bool* taken = nullptr) {
  // The label's number, its count of decimals and the text after it come from LabelNumber; a label
  // without a number fits nothing.
  double value = 0;
  int decimals = 0;
  const char* rest = "";
  if (!LabelNumber(text, std::strlen(text), convention, value, decimals, rest)) return -1;
  const char unit = UnitOf(rest);
  int32_t best = -1;
  double bestDistance = 0;
  for (int32_t i = 0; i < count; ++i) {
    const AxisNumber& label = axis[i];
    // Units rule an entry out only when both sides name one, so a bare "5" can fit a psi entry as
    // well as an In/Hg one.
    if (!label.valid || (unit && label.unit && unit != label.unit)) continue;
    if (taken && taken[i]) continue;  // two equal labels on the axis fill in order
    const int coarser = decimals < label.decimals ? decimals : label.decimals;
    // Half a unit of the coarser precision is allowed. Label "3" against entry 3.2 compares at 0
    // decimals, tolerance 0.5, distance 0.2, and fits; against "3.0" both have one decimal, the
    // tolerance is 0.05 and 3.2 does not fit. The tiny factor keeps an exact half inside despite
    // rounding in binary.
    const double tolerance = 0.5 * std::pow(10.0, -coarser) * (1 + 1e-9);
    const double distance = std::fabs(value - label.value);
    // The closest entry wins, and the strict comparison keeps the earlier one on a tie. Together
    // with `taken`, this makes equal axis labels fill from first to last.
    if (distance <= tolerance && (best < 0 || distance < bestDistance)) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

bool HasNumber(const char* text, const TextConvention& convention) {
  double value;
  int decimals;
  const char* rest;
  return LabelNumber(text, std::strlen(text), convention, value, decimals, rest);
}

// The error keeps no line number on purpose: GridErrorMessage prefers the line and field form
// whenever line is above 0, and would then leave out the fuller text in detail.
void Refuse(GridError& error, int64_t line, const char* what) {
  error = GridError{};
  error.reason = "has a label that fits no axis";
  error.detail = what;
  (void)line;
}

// Where each kept field and line of the data goes: a table column or row, or
// -1 for one past the edge.
struct Placement {
  int32_t column[kKeptFields];
  int32_t row[kKeptLines];
};

// Maps field i to start + (i - from), or -1 before `from` and past the table's edge. With from 1,
// start 3 and size 16, field 0 gives -1, field 1 gives 3, field 13 gives 15 and field 14 gives -1.
void Positional(int32_t* to, int32_t count, int32_t from, int32_t start, int32_t size) {
  for (int32_t i = 0; i < count; ++i) {
    const int32_t at = start + (i - from);
    to[i] = i < from ? -1 : (at < size ? at : -1);
  }
}

}  // namespace

// The labels are parsed with a decimal point and no grouping, whatever convention the pasted text
// uses, because they come from the codec and not from the user.
GridAxes AxesOf(const HexTable& table) {
  GridAxes axes;
  TextConvention plain;
  plain.decimal = '.';
  plain.grouping = 0;
  axes.columns = table.columns < kMaxTableSize ? table.columns : kMaxTableSize;
  axes.rows = table.rows < kMaxTableSize ? table.rows : kMaxTableSize;
  // A null text leaves the entry as it was constructed. The unit is added to the stored text only
  // so that messages can quote the label in full.
  auto fill = [&](AxisNumber& label, const char* text, char unit) {
    if (!text) return;
    const char* rest = "";
    label.valid = LabelNumber(text, std::strlen(text), plain, label.value, label.decimals, rest);
    label.unit = unit;
    std::snprintf(label.text, sizeof label.text, "%s%s", text,
                  unit == 'p' ? " psi" : unit == 'h' ? " In/Hg" : "");
  };
  AxisLabel label;
  if (table.codec.ColumnLabel)
    for (int32_t c = 0; c < axes.columns; ++c) {
      // The text is fetched in a statement of its own because label.psi is read after that call
      // has filled `label`; the order in which arguments are evaluated is not fixed.
      const char* text = table.ColumnLabelText(c, label);
      fill(axes.column[c], text, label.psi ? 'p' : 'h');
    }
  if (table.codec.RowLabel)
    for (int32_t r = 0; r < axes.rows; ++r) fill(axes.row[r], table.RowLabelText(r, label), 0);
  return axes;
}

// Only the room is given here, so the rest of the target keeps its defaults.
bool ReadGrid(const char* text, size_t length, int32_t roomColumns, int32_t roomRows,
              GridBlock& block, GridError& error) {
  GridTarget target;
  target.columns = roomColumns;
  target.rows = roomRows;
  return ReadGrid(text, length, target, block, error);
}

// Works in stages: settle the encoding and convention, read the sheet, decide which line and
// column are labels, give each field and line a table position, then copy the values. A later
// stage relies on the decisions of the earlier ones. On false the block may be partly filled, so
// it is to be used only after true.
bool ReadGrid(const char* text, size_t length, const GridTarget& given, GridBlock& block,
              GridError& error) {
  block = GridBlock{};
  std::memset(block.present, 0, sizeof block.present);
  std::memset(block.columnCovered, 0, sizeof block.columnCovered);
  std::memset(block.rowCovered, 0, sizeof block.rowCovered);
  error = GridError{};
  // The size is checked before the text is examined or converted, so an oversized text costs
  // nothing.
  if (length > kMaxGridTextBytes) {
    error.reason = "is longer than 4 MB";
    return false;
  }
  const TextKind kind = KindOfText(text, length);
  if (kind == TextKind::Utf16) {
    std::string utf8;
    if (!Utf16ToUtf8(text, length, utf8)) {
      error.reason = "is UTF-16 text with a broken character";
      return false;
    }
    // The converted text passes through all the checks again, the size limit included, since UTF-8
    // can be longer than the UTF-16 it came from.
    return ReadGrid(utf8.data(), utf8.size(), given, block, error);
  }
  // A workbook has its own refusal, ahead of the general one, because the message can tell the
  // user which command to use instead.
  if (kind == TextKind::Xlsx) {
    error.reason = "is an .xlsx workbook: import it with Import Map";
    error.detail = std::string("the text ") + error.reason;
    return false;
  }
  if (kind != TextKind::Text) {
    error.reason = KindRefusal(kind);
    error.detail = std::string(given.convention ? "the sheet " : "the file ") + error.reason;
    return false;
  }
  GridTarget target = given;
  // The block's arrays have kMaxTableSize entries a side. Limiting the target here keeps every
  // position handed out by index within them.
  auto clamp = [](int32_t v) { return v < 0 ? 0 : (v > kMaxTableSize ? kMaxTableSize : v); };
  target.columns = clamp(target.columns);
  target.rows = clamp(target.rows);

  // With a convention given, body stays 0 and the whole text is data. Otherwise FindTextConvention
  // also tells where the data starts.
  size_t body = 0;
  if (target.convention) block.convention = *target.convention;
  else if (!FindTextConvention(text, length, target.localeDecimal, block.convention, body, error))
    return false;
  const TextConvention& convention = block.convention;
  const char* begin = text + body;
  const char* end = text + length;
  while (end > begin && IsLineEnd(end[-1])) --end;  // empty lines at the end

  static thread_local Sheet sheet;  // 40 KB: kept off the stack, read afresh each time
  const char* firstBad = nullptr;
  int64_t badLine = 0, badField = 0;
  if (!ReadSheet(begin, end, convention.separatorLine ? 2 : 1, convention, sheet, error, firstBad,
                 badLine, badField))
    return false;

  // The first line: labels, an index, or data.
  const GridAxes* axes = target.axes;
  int32_t lead = 0;  // fields before the data: an index, then the row labels
  bool headLine = false, labelColumn = false;
  if (sheet.lines > 0) {
    const bool emptyCorner = sheet.kind[0][0] == Kind::Empty;
    if (emptyCorner && IndexColumn(sheet)) {
      block.indexColumn = true;
      lead = 1;
    }
    if (emptyCorner && IndexLine(sheet, 1)) {
      block.indexRow = true;
      headLine = true;
    }
    if (!headLine && sheet.fieldCount[0] > lead) {
      bool anyLabel = false, anyNumber = false;
      for (int32_t f = lead; f < sheet.fieldCount[0] && f < kKeptFields; ++f) {
        anyLabel = anyLabel || sheet.kind[0][f] == Kind::Label;
        anyNumber = anyNumber || sheet.kind[0][f] == Kind::Number;
      }
      const Kind corner = sheet.kind[0][lead];
      // The corner tells whether a label column exists. An empty corner or a word such as "RPM"
      // heads the row labels, while a label that begins with a digit, such as "2.9 psi", already
      // belongs to the first data column.
      const bool cornerIsLabel =
          corner == Kind::Empty || (corner == Kind::Label && !IsDigit(sheet.head[lead][0]));
      // A line of labels alone is a heading. One that mixes labels and numbers is a heading only
      // if its corner is a label, as in "RPM,10,20"; otherwise it stays data and its label is
      // refused further down.
      if (anyLabel && (!anyNumber || cornerIsLabel)) {
        headLine = true;
        labelColumn = cornerIsLabel;
      } else if (corner == Kind::Empty && anyNumber && axes && sheet.lines > 1) {
        // Numbers over numbers under an empty corner are the axes when most
        // of them fit the map's labels; a block whose first cell was left
        // empty does not.
        int32_t heads = 0, headFits = 0, leads = 0, leadFits = 0;
        for (int32_t f = lead + 1; f < sheet.fieldCount[0] && f < kKeptFields; ++f) {
          if (sheet.kind[0][f] != Kind::Number) continue;
          ++heads;
          if (Fit(axes->column, axes->columns, sheet.head[f], convention) >= 0) ++headFits;
        }
        for (int32_t r = 1; r < sheet.lines; ++r) {
          // The width is tested first because the kind of a field that the line does not have may
          // be left from an earlier text.
          if (sheet.fieldCount[r] <= lead || sheet.kind[r][lead] != Kind::Number) continue;
          ++leads;
          if (Fit(axes->row, axes->rows, sheet.lead[r][lead], convention) >= 0) ++leadFits;
        }
        // At least half of each side has to fit, and both sides need a number. Of 7 column heads,
        // 4 that fit are enough (8 >= 7) and 3 are not (6 < 7).
        if (heads > 0 && leads > 0 && headFits * 2 >= heads && leadFits * 2 >= leads) {
          headLine = true;
          labelColumn = true;
        }
      }
    }
  }
  // An index row also takes up the first line, but its numbers are positions and must not be
  // matched to the axes.
  block.labelRow = headLine && !block.indexRow;
  block.labelColumn = labelColumn;
  const int32_t firstData = headLine ? 1 : 0;
  // dataFrom is 0, 1 or 2, so the row label at dataFrom - 1 is among the three leading texts kept
  // for each line.
  const int32_t dataFrom = lead + (labelColumn ? 1 : 0);
  // A bad field is forgiven in the heading line or the label column. badField counts from 1, so
  // being equal to dataFrom means the field just before the data. Only the first bad field is
  // known here; the loop below finds those in the data that come after a forgiven one.
  if (firstBad && !(firstData == 1 && badLine == sheet.lineOf[0]) &&
      !(labelColumn && badField == dataFrom)) {
    error = GridError{badLine, badField, firstBad, ""};
    return false;
  }
  // Data fields that are labels are no numbers.
  for (int32_t r = firstData; r < sheet.lines; ++r)
    for (int32_t f = dataFrom; f < sheet.fieldCount[r] && f < kKeptFields; ++f)
      if (sheet.kind[r][f] == Kind::Label || sheet.kind[r][f] == Kind::Bad) {
        error = GridError{sheet.lineOf[r], f + 1, kNotANumber, ""};
        return false;
      }

  // Comma separators with decimal commas, unquoted, split every number in two.
  if (convention.separator == ',' && headLine) {
    for (int32_t r = firstData; r < sheet.lines; ++r)
      if (sheet.fieldCount[r] > sheet.fieldCount[0] && !BlankLine(sheet, r)) {
        char detail[200];
        std::snprintf(detail, sizeof detail,
                      "line %lld has %d fields but the label line %d: are decimal commas "
                      "splitting numbers under comma separators? Save the file with semicolons",
                      static_cast<long long>(sheet.lineOf[r]), sheet.fieldCount[r],
                      sheet.fieldCount[0]);
        error.reason = "has more fields than labels";
        error.detail = detail;
        return false;
      }
  }

  // Which columns and rows carry labels that are matched.
  bool matchColumns = false, matchRows = false;
  // One label with a number is enough to switch the whole line to matching, after which a label
  // that fits nothing is refused. Headings made only of words leave the columns placed by
  // position.
  if (axes && block.labelRow)
    for (int32_t f = dataFrom; f < sheet.fieldCount[0] && f < kKeptFields; ++f)
      matchColumns = matchColumns || HasNumber(sheet.head[f], convention);
  if (axes && labelColumn && dataFrom - 1 < 3)
    for (int32_t r = firstData; r < sheet.lines; ++r)
      matchRows = matchRows || HasNumber(sheet.lead[r][dataFrom - 1], convention);

  Placement place;
  const int32_t fieldSpan = kKeptFields;
  // Placement by position is the default for both directions; the matching below replaces it for
  // whichever direction has usable labels.
  Positional(place.column, fieldSpan, dataFrom, target.column, target.columns);
  // Without row labels, every line after the first data line is a row, blank or not.
  for (int32_t r = 0; r < kKeptLines; ++r) {
    const int32_t at = target.row + (r - firstData);
    place.row[r] = r < firstData ? -1 : (at < target.rows ? at : -1);
  }
  char what[320];
  if (matchColumns) {
    bool taken[kMaxTableSize] = {};
    // The positions set above are cleared, so a field past the end of the label line cannot keep
    // one.
    for (int32_t f = dataFrom; f < fieldSpan; ++f) place.column[f] = -1;
    for (int32_t f = dataFrom; f < sheet.fieldCount[0] && f < kKeptFields; ++f) {
      bool values = false;
      for (int32_t r = firstData; r < sheet.lines; ++r)
        values = values || (f < sheet.fieldCount[r] && sheet.kind[r][f] == Kind::Number);
      // A column with neither a label nor a number is passed over, as a separator at the end of
      // each line produces one. An empty label above numbers is not skipped and has to pass Fit.
      if (sheet.head[f][0] == '\0' && !values) continue;
      int32_t at = Fit(axes->column, axes->columns, sheet.head[f], convention, taken);
      // A second try without `taken` tells the two failures apart: a label that fits now was used
      // up by an earlier one, while one that still fails is not on the axis.
      const bool before = at < 0 && Fit(axes->column, axes->columns, sheet.head[f], convention) >= 0;
      if (at < 0) {
        std::snprintf(what, sizeof what, !before ? "the column label \"%s\" (line %lld, field %d) fits none of the map's columns"
                                                : "the column label \"%s\" (line %lld, field %d) names a column given before",
                      sheet.head[f], static_cast<long long>(sheet.lineOf[0]), f + 1);
        Refuse(error, sheet.lineOf[0], what);
        return false;
      }
      taken[at] = true;
      place.column[f] = at;
    }
    block.placedByColumns = true;
  }
  if (matchRows) {
    bool taken[kMaxTableSize] = {};
    const int32_t labelAt = dataFrom - 1;
    // Row positions are cleared too, so blank lines, which the loop skips, end up with no row.
    for (int32_t r = 0; r < kKeptLines; ++r) place.row[r] = -1;
    for (int32_t r = firstData; r < sheet.lines; ++r) {
      if (BlankLine(sheet, r)) continue;
      const char* label = sheet.lead[r][labelAt];
      const int32_t at = Fit(axes->row, axes->rows, label, convention, taken);
      const bool before = at < 0 && Fit(axes->row, axes->rows, label, convention) >= 0;
      if (at < 0) {
        std::snprintf(what, sizeof what, !before ? "the row label \"%s\" (line %lld) fits none of the map's rows"
                                                : "the row label \"%s\" (line %lld) names a row given before",
                      label, static_cast<long long>(sheet.lineOf[r]));
        Refuse(error, sheet.lineOf[r], what);
        return false;
      }
      taken[at] = true;
      place.row[r] = at;
    }
    block.placedByRows = true;
  }

  // A labelled paste goes where its labels say, which must be where the user asked.
  if (target.atCursor && (block.placedByColumns || block.placedByRows)) {
    // These start values make an empty range count as inside the selection: if no field has a
    // place, INT32_MAX is not below any first bound and -1 is not above a last one.
    int32_t firstColumn = INT32_MAX, lastColumn = -1, firstRow = INT32_MAX, lastRow = -1;
    int32_t firstColumnField = -1, firstRowLine = -1;
    for (int32_t f = dataFrom; f < kKeptFields; ++f)
      if (place.column[f] >= 0 && (f < sheet.fieldCount[0] || !block.placedByColumns)) {
        if (place.column[f] < firstColumn) firstColumn = place.column[f], firstColumnField = f;
        if (place.column[f] > lastColumn) lastColumn = place.column[f];
      }
    for (int32_t r = firstData; r < sheet.lines; ++r)
      if (place.row[r] >= 0) {
        if (place.row[r] < firstRow) firstRow = place.row[r], firstRowLine = r;
        if (place.row[r] > lastRow) lastRow = place.row[r];
      }
    // Labels may point anywhere within the selection. Outside it, the block passes only if its
    // first labelled row and column are the cursor's own.
    const bool inside = firstColumn >= target.selectionFirstColumn &&
                        lastColumn <= target.selectionLastColumn &&
                        firstRow >= target.selectionFirstRow && lastRow <= target.selectionLastRow;
    if (!inside) {
      if (block.placedByRows && firstRowLine >= 0 && firstRow != target.row) {
        std::snprintf(what, sizeof what,
                      "the row label \"%s\" (line %lld) puts the block at the row of %s, not at the "
                      "cursor's row (%s): select the cell where it belongs",
                      sheet.lead[firstRowLine][dataFrom - 1],
                      static_cast<long long>(sheet.lineOf[firstRowLine]), axes->row[firstRow].text,
                      target.row < axes->rows ? axes->row[target.row].text : "?");
        Refuse(error, 0, what);
        return false;
      }
      if (block.placedByColumns && firstColumnField >= 0 && firstColumn != target.column) {
        std::snprintf(what, sizeof what,
                      "the column label \"%s\" (field %d) puts the block at the column of %s, not "
                      "at the cursor's column (%s): select the cell where it belongs",
                      sheet.head[firstColumnField], firstColumnField + 1,
                      axes->column[firstColumn].text,
                      target.column < axes->columns ? axes->column[target.column].text : "?");
        Refuse(error, 0, what);
        return false;
      }
    }
    // Unlabelled rows or columns of a labelled block start at the cursor.
  }

  // The values, where they go.
  int64_t values = sheet.valuesBeyond;
  block.dropped = sheet.valuesBeyond;
  // Lines after the last one with content are ignored. For "1,2", ",", "3,4", "," the last content
  // is line index 2, so the blank in the middle is counted and the one at the end is not.
  int32_t lastContent = -1;
  for (int32_t r = firstData; r < sheet.lines; ++r)
    if (!BlankLine(sheet, r)) lastContent = r;
  for (int32_t r = firstData; r <= lastContent; ++r) {
    if (BlankLine(sheet, r)) {
      if (block.blankLines++ == 0) block.firstBlankLine = sheet.lineOf[r];
      // With matched row labels a blank line stands for no row. Without them it still takes up its
      // row, which is marked as covered but gets no values.
      if (block.placedByRows) continue;
    }
    const int32_t row = place.row[r];
    if (row >= 0) block.rowCovered[row] = true;
    for (int32_t f = dataFrom; f < sheet.fieldCount[r] && f < kKeptFields; ++f) {
      const int32_t column = place.column[f];
      const bool inside = row >= 0 && column >= 0;
      // Covered means that the block reaches the column, even with an empty field; present is set
      // only where a number was stored. Consumers of values have to test present.
      if (inside) block.columnCovered[column] = true;
      if (sheet.kind[r][f] != Kind::Number) continue;
      ++values;
      if (!inside) {
        ++block.dropped;
        continue;
      }
      block.values[column][row] = sheet.value[r][f];
      block.present[column][row] = true;
    }
  }
  // Numbers that fell outside the table are included, so a text whose numbers were all dropped
  // still succeeds and shows it only in block.dropped.
  if (values == 0) {
    error.reason = kNoNumbers;
    return false;
  }
  // The bounds come from what is covered and can enclose gaps when labels placed the columns or
  // rows apart. The test for the first one needs GridBlock to start with a negative value.
  for (int32_t c = 0; c < kMaxTableSize; ++c)
    if (block.columnCovered[c]) {
      if (block.firstColumn < 0) block.firstColumn = c;
      block.lastColumn = c;
    }
  for (int32_t r = 0; r < kMaxTableSize; ++r)
    if (block.rowCovered[r]) {
      if (block.firstRow < 0) block.firstRow = r;
      block.lastRow = r;
    }
  return true;
}

// The most exact form available is chosen: line and field when line is above 0, then the detail,
// then the bare reason. A position therefore hides any detail.
std::string GridErrorMessage(const char* action, const GridError& error) {
  char text[160];
  if (error.line > 0) {
    std::snprintf(text, sizeof text, "%s: line %lld, field %lld %s", action,
                  static_cast<long long>(error.line), static_cast<long long>(error.field),
                  error.reason);
    return text;
  }
  if (!error.detail.empty()) return std::string(action) + ": " + error.detail;
  std::snprintf(text, sizeof text, "%s: the text %s", action, error.reason);
  return text;
}

// With a decimal comma the comma reading comes first, so "1,5" is 1.5, and only a failure leads to
// the reading with a point. An empty text leaves the reason empty and is not tried again.
bool ReadCellNumber(const char* text, size_t length, bool decimalComma, float& value,
                    const char*& reason) {
  TextConvention convention;
  convention.decimal = decimalComma ? ',' : '.';
  convention.grouping = 0;
  if (ReadNumberIn(text, length, convention, value, reason)) return true;
  // A typed decimal comma may stand beside a point-reading: "1.5" stays 1.5.
  if (decimalComma && reason[0] != '\0') {
    convention.decimal = '.';
    return ReadNumberIn(text, length, convention, value, reason);
  }
  return false;
}

void FormatExact(float value, char decimal, char* text, size_t capacity) {
  // Without a precision, to_chars writes the shortest text that reads back as the same float, so
  // 0.1f becomes "0.1". It adds no terminator, hence the byte held back, and a buffer that is too
  // small yields an empty text instead of a cut number.
  auto [end, fault] = std::to_chars(text, text + capacity - 1, value);
  *(fault == std::errc() ? end : text) = '\0';
  if (decimal != '.')
    for (char* c = text; *c; ++c)
      if (*c == '.') *c = decimal;
}

namespace {

// Appends a field, in quotes when it holds the separator, a quote or a line end.
void AppendField(std::string& out, const char* text, char separator) {
  // The separator matters with decimal commas: 14,7 between comma separators is written as "14,7"
  // in quotes and stays one field. Quotes inside a quoted field are doubled.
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

// Shown rounds to two decimals and can lose precision, while Exact reads back unchanged. RawByte
// is two hexadecimal digits, which `decimal` does not affect.
void FormatCell(const HexTable& table, int32_t c, int32_t r, CellFormat format, char decimal,
                char* text, size_t capacity) {
  switch (format) {
    case CellFormat::Shown:
      std::snprintf(text, capacity, "%2.2f", static_cast<double>(table.GetValue(c, r)));
      if (decimal != '.')
        for (char* p = text; *p; ++p)
          if (*p == '.') *p = decimal;
      break;
    case CellFormat::Exact: FormatExact(table.GetValue(c, r), decimal, text, capacity); break;
    case CellFormat::RawByte: std::snprintf(text, capacity, "%02X", table.RawByte(c, r)); break;
  }
}

// A label with the decimal point of the codec's text turned into `decimal`.
std::string LocalLabel(const char* label, char decimal) {
  // A null label becomes an empty string, so the caller still gets one entry for each column or
  // row.
  std::string text = label ? label : "";
  if (decimal != '.')
    for (char& c : text)
      if (c == '.') c = decimal;
  return text;
}

// The column labels (text with unit) and row labels of the request, in order;
// a label's text lives in a buffer that the next label call overwrites, so
// each one is copied before the next is asked for.
void LabelsOf(const HexTable& table, const GridTextRequest& request, std::string& corner,
              std::string* columns, std::string* rows) {
  // Entries are stored from index 0 whatever the first column or row is, so both arrays need room
  // for the whole requested span.
  AxisLabel axis;
  const char* top = table.ColumnLabelText(-1, axis);
  corner = top ? top : "";
  for (int32_t c = request.firstColumn; c <= request.lastColumn; ++c) {
    const char* label = table.ColumnLabelText(c, axis);
    std::string text = LocalLabel(label, request.decimal);
    // axis.psi belongs to the label just fetched, so it has to be read before the next call. A
    // missing label gets no unit, which would otherwise stand alone.
    if (label) text += axis.psi ? " psi" : " In/Hg";
    columns[c - request.firstColumn] = text;
  }
  for (int32_t r = request.firstRow; r <= request.lastRow; ++r)
    rows[r - request.firstRow] = LocalLabel(table.RowLabelText(r, axis), request.decimal);
}

// Each source character is replaced once, so the & of an inserted "&lt;" is not escaped again.
void AppendHtmlText(std::string& out, const std::string& text) {
  for (char c : text) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
}

// This keeps c - firstColumn and r - firstRow within the label arrays of both writers. A last
// index below the first one is accepted and simply gives no cells.
bool ValidRequest(const GridTextRequest& request) {
  return request.firstColumn >= 0 && request.firstRow >= 0 &&
         request.lastColumn < kMaxTableSize && request.lastRow < kMaxTableSize;
}

}  // namespace

// An invalid request gives an empty string. With axes, the first line is the corner and the column
// labels, and each later line starts with its row label, the layout that ReadGrid recognises.
std::string WriteGrid(const HexTable& table, const GridTextRequest& request) {
  std::string out;
  if (!ValidRequest(request)) return out;
  const char separator = request.separator;
  std::string corner, columns[kMaxTableSize], rows[kMaxTableSize];
  if (request.axes) {
    LabelsOf(table, request, corner, columns, rows);
    AppendField(out, corner.c_str(), separator);
    for (int32_t c = request.firstColumn; c <= request.lastColumn; ++c) {
      out += separator;
      AppendField(out, columns[c - request.firstColumn].c_str(), separator);
    }
    out += '\n';
  }
  char cell[80];
  for (int32_t r = request.firstRow; r <= request.lastRow; ++r) {
    bool first = true;
    if (request.axes) {
      AppendField(out, rows[r - request.firstRow].c_str(), separator);
      first = false;
    }
    for (int32_t c = request.firstColumn; c <= request.lastColumn; ++c) {
      if (!first) out += separator;
      first = false;
      // The separator is already written at this point, so an unselected cell leaves an empty
      // field and the cells after it keep their columns.
      if (request.selectedOnly && !table.IsSelected(c, r)) continue;
      FormatCell(table, c, r, request.format, request.decimal, cell, sizeof cell);
      AppendField(out, cell, separator);
    }
    out += '\n';
  }
  return out;
}

// Each cell carries two things: the text shown, in the requested format and decimal mark, and the
// exact value in attributes that a spreadsheet can read in place of the rounded text.
std::string WriteGridHtml(const HexTable& table, const GridTextRequest& request) {
  std::string out;
  if (!ValidRequest(request)) return out;
  std::string corner, columns[kMaxTableSize], rows[kMaxTableSize];
  if (request.axes) LabelsOf(table, request, corner, columns, rows);
  out += "<html xmlns:x=\"urn:schemas-microsoft-com:office:excel\"><head><meta charset=\"utf-8\">"
         "</head><body><table>\n";
  if (request.axes) {
    out += "<tr><td>";
    AppendHtmlText(out, corner);
    out += "</td>";
    for (int32_t c = request.firstColumn; c <= request.lastColumn; ++c) {
      out += "<td>";
      AppendHtmlText(out, columns[c - request.firstColumn]);
      out += "</td>";
    }
    out += "</tr>\n";
  }
  char shown[80], exact[80];
  for (int32_t r = request.firstRow; r <= request.lastRow; ++r) {
    out += "<tr>";
    if (request.axes) {
      // A row label is a number of its own (rpm): a number cell too.
      const std::string& label = rows[r - request.firstRow];
      char* stop = nullptr;
      const double value = std::strtod(label.c_str(), &stop);
      // The label is a number only if strtod reads it to the end. An empty label has to be
      // excluded separately, because strtod stops at its terminator as well. A label with a
      // decimal comma stops at the comma and becomes a plain text cell.
      if (!label.empty() && stop && *stop == '\0') {
        std::snprintf(exact, sizeof exact, "%.17g", value);
        out += std::string("<td sdval=\"") + exact + "\" x:num=\"" + exact + "\">";
      } else {
        out += "<td>";
      }
      AppendHtmlText(out, label);
      out += "</td>";
    }
    for (int32_t c = request.firstColumn; c <= request.lastColumn; ++c) {
      if (request.selectedOnly && !table.IsSelected(c, r)) {
        // The empty cell holds the place, so the following values stay under their labels.
        out += "<td></td>";
        continue;
      }
      FormatCell(table, c, r, request.format, request.decimal, shown, sizeof shown);
      // The attributes use a point whatever the request's decimal mark is, and hold the cell's
      // value even when the text shown is the raw byte.
      FormatExact(table.GetValue(c, r), '.', exact, sizeof exact);
      out += std::string("<td sdval=\"") + exact + "\" x:num=\"" + exact + "\">" + shown + "</td>";
    }
    out += "</tr>\n";
  }
  out += "</table></body></html>\n";
  return out;
}

// Both bounds are inclusive, hence the -1; a table without columns or rows gives a last index of
// -1, and the writers' loops do not run.
GridTextRequest WholeTable(const HexTable& table) {
  GridTextRequest request;
  request.lastColumn = table.columns - 1;
  request.lastRow = table.rows - 1;
  return request;
}

// Finds the smallest rectangle around the selected cells, which may enclose unselected ones: cells
// (2,3) and (5,1) give columns 2 to 5 and rows 1 to 3.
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
  // With nothing selected the last bounds stay at -1, so a loop from first to last visits nothing
  // even if the result is ignored.
  firstColumn = firstRow = 0;
  return false;
}

}  // namespace korvanel
