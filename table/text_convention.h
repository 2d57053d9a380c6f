// How a spreadsheet wrote its numbers into text: the field separator, the decimal
// mark and the thousands grouping, found from the text itself, with the desktop's
// locale deciding only what the text leaves open. Grids and logs both read by it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace korvanel {

// A field longer than this (blanks aside) is no number.
constexpr int kMaxNumberLength = 63;

// Where a text's reading went wrong: "line 3, field 2 is not a number", with
// lines and fields counted from 1 as the text has them; 0 when the fault is not
// in one field, and `reason` then says it of the whole text.
struct GridError {
  int64_t line = 0, field = 0;
  const char* reason = "";
  std::string detail;  // a longer reason that names what it found, when there is one
};

// The rules a text's numbers follow.
struct TextConvention {
  char separator = '\t';  // '\t', ';' or ','
  char decimal = '.';     // '.' or ','
  char grouping = ',';    // the other mark: it may group thousands ("1,008", "1.008,5")
  bool separatorLine = false;  // the text began with "sep=X", which is no data
  // The text did not tell a decimal mark from grouping ("1,008" and nothing
  // else): the desktop's locale decided, at the first such field.
  bool assumed = false;
  int64_t assumedLine = 0, assumedField = 0;
  char assumedText[kMaxNumberLength + 1] = "";
};

// What a text is before it is read: plain text, or a file that is no text.
enum class TextKind { Text, Utf16, Xlsx, Ods, Xls, OtherZip, Binary };
TextKind KindOfText(const char* text, size_t length);

// The message for a file of a kind that is not read, or "" for one that is:
// "an .xls workbook: save it as .xlsx or CSV".
const char* KindRefusal(TextKind kind);

// UTF-16 text (little or big endian, with or without a byte order mark) as
// UTF-8; false when it holds a broken character.
bool Utf16ToUtf8(const char* text, size_t length, std::string& out);

// Finds the convention of `text` (after any byte order mark):
// - a first line "sep=X" (Excel's) names the separator, else tab when the text
//   holds a tab outside quotes, else semicolon when it holds one, else comma;
// - each field that looks like a number ("1.5", "-1,234", "1.008,5", "20,68
//   In/Hg") tells the decimal mark when it can: the last of two different
//   marks, a mark repeated (that one groups), a mark not followed by exactly
//   three digits or led by "0" is the decimal one. A text where fields tell
//   both is refused, naming the two fields.
// - When no field tells, and one reads either way ("1,008"), `localeDecimal`
//   decides and `assumed` says where; a text without marks takes it too.
// `body` is where the fields start (past the mark and any "sep=" line).
bool FindTextConvention(const char* text, size_t length, char localeDecimal,
                        TextConvention& convention, size_t& body, GridError& error);

// The one rule for a number that goes into a cell, wherever it comes from (a
// typed or pasted text, an imported file, korvanel-cli's set, a script's table
// write): cells hold finite single-precision numbers only. True with the
// float (a number beyond the largest float by less than half its last step
// rounds to it); false with the reason: "is not a number" for NaN, "is too
// large for a cell" for an infinity or anything beyond.
bool ToCellValue(double number, float& value, const char*& reason);
// The reasons, as the messages put them after the refused text.
extern const char* const kNotACellNumber;   // "is not a number"
extern const char* const kTooLargeForACell;  // "is too large for a cell"

// One field as a cell value by the convention: sign, digits grouped by threes
// with the grouping mark or not at all, the decimal mark, an exponent; blanks
// around it. True with the value; false with the reason ("is not a number",
// "is too large for a cell"), or with reason "" for an empty field. "nan",
// "inf", hexadecimal and anything beyond single precision are refused.
bool ReadNumberIn(const char* text, size_t length, const TextConvention& convention,
                  float& value, const char*& reason);

// The number at the start of a label ("20,68 In/Hg" -> 20.68, two decimals)
// and what follows it, trimmed; false when the label starts with no number.
bool LabelNumber(const char* text, size_t length, const TextConvention& convention,
                 double& value, int& decimals, const char*& rest);

// One field of a text, as a reader walks it: its content with the blanks
// around it trimmed, kept up to kMaxNumberLength + 1 characters (enough to tell
// that a longer one is no number), its full trimmed length and whether it was quoted.
struct Field {
  char text[kMaxNumberLength + 2];
  size_t length = 0;
  int64_t line = 0;  // where it starts
  bool quoted = false;
};

enum class FieldEnd { Separator, LineEnd, TextEnd, Unclosed };

// Walks a text field by field: a field in double quotes may hold separators,
// line ends and doubled quotes; lines end in "\r\n", "\n" or "\r".
class FieldReader {
 public:
  FieldReader(const char* text, const char* textEnd, char fieldSeparator, int64_t firstLine = 1)
      : p(text), end(textEnd), separator(fieldSeparator), line(firstLine) {}

  bool AtEnd() const { return p >= end; }
  int64_t Line() const { return line; }
  // field := blanks ( '"' quoted '"' rest | plain ) -> the field and what ended it
  FieldEnd Next(Field& field);

 private:
  void Put(char c, bool quoted);
  void CountLineEnd();
  FieldEnd Finish(Field& field, FieldEnd how);

  const char* p;
  const char* end;
  char separator;
  int64_t line;
  char* out = nullptr;  // the text of the field being read
  size_t stored = 0, length = 0, lastSolid = 0;
};

}  // namespace korvanel
