// Formatting of what korvanel-cli prints.
#include "cli/cli_output.h"

#include "rom/rom_image.h"
#include "table/labelled_grid.h"
#include "table/number_print.h"

namespace korvanel {

// A double in this format needs at most 24 characters, as in -2.2250738585072014e-308, so the
// buffer has room to spare.
std::string FormatNumber(double value) {
  char text[64];
  PrintNumber(text, sizeof text, "%.17g", value);
  return text;
}

namespace {

void AppendOneLine(std::string& line, const char* text) {
  // A null text adds nothing. A carriage return is dropped, so "a\r\nb" comes out as a, a
  // backslash, n and b.
  for (; text && *text; ++text) {
    if (*text == '\n') line += "\\n";
    else if (*text != '\r') line += *text;
  }
}

}  // namespace

std::string FormatMessage(const char* text, const char* caption) {
  std::string line = "message";
  if (caption && *caption) {
    line += " [";
    AppendOneLine(line, caption);
    line += ']';
  }
  line += ": ";
  AppendOneLine(line, text);
  return line;
}

std::string DumpTable(const HexTable& table, bool raw) {
  // LabelledGrid lays out the labels and separators. The lambda writes one cell into the buffer it
  // is given, within its capacity.
  return LabelledGrid(table, [&table, raw](int32_t c, int32_t r, char* cell, size_t capacity) {
    if (raw)
      std::snprintf(cell, capacity, "%02X", table.RawByte(c, r));
    else
      PrintNumber(cell, capacity, "%2.2f", static_cast<double>(table.GetValue(c, r)));
  });
}

std::string DumpBytes(int32_t address, int32_t count) {
  constexpr int32_t kBytesPerLine = 16;
  std::string dump;
  char text[16];
  // The sum is made in 64 bits because an address and count near the top of int32_t would overflow
  // in 32.
  int64_t end = int64_t{address} + count;
  if (end > kAreaSize) end = kAreaSize;
  for (int64_t at = address; at < end; ++at) {
    // Lines are counted from the start address, not from multiples of 16: a dump from 0x4D08 has
    // its second line at 0x4D18.
    bool first = (at - address) % kBytesPerLine == 0;
    if (first) {
      // The break goes before every line but the first, and the last one is added after the loop,
      // so an empty range gives an empty text and not a blank line.
      if (at != address) dump += '\n';
      std::snprintf(text, sizeof text, "0x%04llX ", static_cast<long long>(at));
      dump += text;
    }
    std::snprintf(text, sizeof text, " %02X", Image().ReadByte(at));
    dump += text;
  }
  if (!dump.empty()) dump += '\n';
  return dump;
}

std::string SumBytes(int32_t address, int32_t count) {
  int64_t end = int64_t{address} + count;
  if (end > kAreaSize) end = kAreaSize;
  uint64_t sum = 0;
  for (int64_t at = address; at < end; ++at) sum += Image().ReadByte(at);
  // A start at or past the clipped end counts as zero bytes, not as a negative number.
  const int64_t summed = end > address ? end - address : 0;
  char text[160];
  // An empty range has no last address to print, so it gets its own wording.
  if (summed == 0) {
    std::snprintf(text, sizeof text, "sum of 0 bytes: 0; modulo 256: 0 (0x00)\n");
  } else {
    // The bytes FF and 02 give the sum 257 (0x101) and modulo 256 the value 1 (0x01).
    std::snprintf(text, sizeof text, "sum of %lld byte%s from 0x%04llX to 0x%04llX: %llu (0x%llX); modulo 256: %u (0x%02X)\n",
                  static_cast<long long>(summed), summed == 1 ? "" : "s", static_cast<long long>(address),
                  static_cast<long long>(end - 1), static_cast<unsigned long long>(sum),
                  static_cast<unsigned long long>(sum), static_cast<unsigned>(sum % 256),
                  static_cast<unsigned>(sum % 256));
  }
  return text;
}

void CliDesktop::ShowScriptProblem(const char* line) {
  // What was printed before the problem stays before it when both streams
  // go to one place.
  std::fflush(out);
  std::fprintf(errors, "%s\n", line);
  std::fflush(errors);
}

void CliDesktop::ShowScriptStatus(const char* text) {
  HeadlessDesktop::ShowScriptStatus(text);
  std::string line = "status: ";
  AppendOneLine(line, text);
  std::fprintf(out, "%s\n", line.c_str());
  std::fflush(out);
}

void CliDesktop::OnMessage(const Message& message) {
  std::string line = FormatMessage(message.text.c_str(), message.caption.c_str());
  std::fprintf(out, "%s\n", line.c_str());
  // Flushed at once, so that a line sent to the error stream later cannot overtake it.
  std::fflush(out);
}

void CliDesktop::ShowStatusDetail(const char* text) {
  HeadlessDesktop::ShowStatusDetail(text);
  std::fflush(out);  // the detail stands where it happened among the output lines
  if (step.empty()) std::fprintf(errors, "korvanel-cli: %s\n", text ? text : "");
  else std::fprintf(errors, "korvanel-cli: %s: %s\n", step.c_str(), text ? text : "");
  std::fflush(errors);
}

}  // namespace korvanel
