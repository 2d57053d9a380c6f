// What korvanel-cli prints: numbers, message boxes and table dumps, in a stable form.
#pragma once

#include <cstdio>
#include <string>

#include "host/headless_desktop.h"
#include "table/hex_table.h"

namespace korvanel {

// A number as the tool prints it: "%.17g", enough digits to read it back exactly.
std::string FormatNumber(double value);

// "message: TEXT", or "message [CAPTION]: TEXT" when the caption is not empty,
// as one line: a line break inside a text shows as \n.
std::string FormatMessage(const char* text, const char* caption);

// The table as text: the header line (ColumnLabel(-1), then each column's label
// with " psi" or " In/Hg"), then per row its RowLabel and each cell in "%2.2f";
// fields separated by one tab, lines ended by a line break.
// With `raw`, each cell is its byte in the image, two hexadecimal digits.
std::string DumpTable(const HexTable& table, bool raw = false);

// `count` bytes of the image from `address` on, 16 a line: "0x4D00  84 03 ...";
// bytes past the end of the area are not printed.
std::string DumpBytes(int32_t address, int32_t count);
// The sum of COUNT bytes from `address` on (those past the area's end are not
// counted), and the sum modulo 256, the way a checksum byte is worked out.
std::string SumBytes(int32_t address, int32_t count);

// The headless desktop of the tool: every message box is printed to `out` and
// counts as answered with OK; script problems go to `errors` as found, and
// every detail line as "korvanel-cli: STEP: TEXT", naming the step being
// carried out (set by SetStep; none while the scripts load).
class CliDesktop : public HeadlessDesktop {
 public:
  explicit CliDesktop(std::FILE* output, std::FILE* errorOutput = stderr)
      : out(output), errors(errorOutput) {}
  void OnMessage(const Message& message) override;
  void ShowScriptProblem(const char* line) override;
  // A script's status line, printed as "status: TEXT".
  void ShowScriptStatus(const char* text) override;
  void ShowStatusDetail(const char* text) override;
  void SetStep(const char* name) { step = name ? name : ""; }

 private:
  std::FILE* out;
  std::FILE* errors;
  std::string step;
};

}  // namespace korvanel
