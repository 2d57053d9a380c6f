// The table, rounding, message box, refresh, raw access and assembler built-ins.
#include "rom/builtins.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/desktop.h"
#include "rom/assembler.h"
#include "rom/boost_maps.h"
#include "rom/map_import.h"
#include "script/number_text.h"
#include "rom/rom_image.h"
#include "rom/session.h"
#include "script/script_engine.h"
#include "table/grid_text.h"
#include "table/hex_table.h"

namespace korvanel {

namespace {

// "round" takes its digit count from a number; beyond this many decimals (or
// tens) every double is already as round as it gets, and extended precision
// still holds ten to this power.
constexpr double kMostDigits = 4000;

// Ten to the power n, the nearest double and the nearest extended value, read
// from the text "1e<n>": every C library converts that exactly, whereas pow
// is a few units in the last place off for some n, and for different n in
// each C library (MinGW's for most negative ones).
double PowerOfTen(int32_t n) {
  char text[16];
  std::snprintf(text, sizeof text, "1e%d", static_cast<int>(n));
  return std::strtod(text, nullptr);
}
long double ExtendedPowerOfTen(int32_t n) {
  char text[16];
  std::snprintf(text, sizeof text, "1e%d", static_cast<int>(n));
  return std::strtold(text, nullptr);
}

// Where "assemble" builds its bytes before they go into the image, so that a
// source with a fault writes nothing at all.
constexpr int32_t kAssemblyCapacity = 65536;

// An address as the raw access built-ins read it: a number, truncated.
int64_t AddressArgument(const char* text) { return TruncateToInt32(TextToNumber(text)); }

HexTable* TableArgument(Session& session, const char* text) {
  return session.tables.ByNumber(TextToWhole(text));
}

// A string literal arrives with its quotes; the source is what lies between.
// Unquoted text (a number, say) is taken as it stands.
void SourceText(const char* text, char* source) {
  size_t length = std::strlen(text);
  if (length >= 2 && text[0] == '"' && text[length - 1] == '"') {
    text += 1;
    length -= 2;
  }
  if (length >= static_cast<size_t>(kAssemblySourceCapacity)) length = kAssemblySourceCapacity - 1;
  std::memcpy(source, text, length);
  source[length] = '\0';
}

}  // namespace

double NativeResizeTable(Session& session, const char* const* args) {
  HexTable* table = TableArgument(session, args[2]);
  if (!table) return 0;
  // The source stays; the counts are kept within the 32 x 32 store.
  table->SetSource(table->source, TextToWhole(args[0]), TextToWhole(args[1]));
  return 1;
}

double NativePopulateTables(Session& session, const char* const*) {
  session.tables.Populate();
  return 0;
}

double NativeRound(Session&, const char* const* args) {
  return RoundDecimal(TextToNumber(args[0]), TextToNumber(args[1]));
}

double NativeDumpTableBuffers(Session& session, const char* const*) {
  session.tables.WriteBack();
  return 0;
}

double NativeRefresh(Session&, const char* const* args) {
  // Any argument at all, even 0, asks for the background to be erased.
  TheDesktop().Invalidate(TheDesktop().MainWindow(), args[0][0] != '\0');
  return 0;
}

double NativeGetTableValue(Session& session, const char* const* args) {
  HexTable* table = TableArgument(session, args[2]);
  // Cells outside 0 to 31 read 0.
  return table ? table->GetValue(TextToWhole(args[0]), TextToWhole(args[1])) : 0;
}

double NativeSetTableValue(Session& session, const char* const* args) {
  HexTable* table = TableArgument(session, args[2]);
  if (!table) return 0;
  // Cells outside 0 to 31 store nothing and give 0. A value no cell holds
  // (beyond single precision, an infinity, NaN) is refused by the rule of
  // every cell entry: the cell keeps its value, the result is 0, and the call
  // is a problem of the run.
  float value = 0;
  const char* reason = "";
  double number = TextToNumber(args[3]);
  // A script's infinity or NaN arrives as "inf" or "nan", which the decimal
  // reading takes for 0: they are refused as what they are.
  const double spelled = std::strtod(args[3], nullptr);
  if (!std::isfinite(spelled)) number = spelled;
  if (!ToCellValue(number, value, reason)) {
    char problem[kArgumentLength + 96];
    std::snprintf(problem, sizeof problem, "settablevalue: the value %s %s; the cell keeps its value",
                  args[3], reason);
    Engine().ReportAtCall(problem);
    return 0;
  }
  return table->SetValue(TextToWhole(args[0]), TextToWhole(args[1]), value);
}

double NativeWriteByte(Session& session, const char* const* args) {
  session.image.WriteByte(AddressArgument(args[0]),
                    static_cast<uint8_t>(LowBitsOfIntegerPart(TextToNumber(args[1]), 8)));
  return 0;
}

double NativeReadByte(Session& session, const char* const* args) {
  return session.image.ReadByte(AddressArgument(args[0]));
}

double NativeWriteWord(Session& session, const char* const* args) {
  session.image.WriteWord(AddressArgument(args[0]),
                    static_cast<uint16_t>(LowBitsOfIntegerPart(TextToNumber(args[1]), 16)));
  return 0;
}

double NativeReadWord(Session& session, const char* const* args) {
  return session.image.ReadWord(AddressArgument(args[0]));
}

double NativeReadFloat(Session& session, const char* const* args) {
  return session.image.ReadFloat(AddressArgument(args[0]));
}

double NativeWriteFloat(Session& session, const char* const* args) {
  double value = TextToNumber(args[1]);
  session.image.WriteFloat(AddressArgument(args[0]), ToSingle(value));
  return value;
}

double NativeMsgBox(Session&, const char* const* args) {
  TheDesktop().ShowMessage(args[0], args[1]);
  return 0;
}

double NativeAssemble(Session& session, const char* const* args) {
  // The address is read as a whole number, digits only.
  int32_t address = TextToWhole(args[1]);
  // The source is not pooled: a pool entry holds 127 characters, and cutting
  // a source there would assemble different code without a word; nor would a
  // pool that only grows survive a script that assembles in a loop.
  char source[kAssemblySourceCapacity];
  SourceText(args[0], source);

  static uint8_t output[kAssemblyCapacity];
  int64_t room = RomImage::Inside(address, 1) ? int64_t{kAreaSize} - address : 0;
  int32_t capacity = room < kAssemblyCapacity ? static_cast<int32_t>(room) : kAssemblyCapacity;
  int32_t written = 0;
  AssemblyError error;
  if (!Assemble(source, address, output, capacity, written, error)) {
    char text[192];
    std::snprintf(text, sizeof text, "Assembly failed at line %d: %s", error.line, error.message);
    ReportFailure(text, nullptr);
    return 0;
  }
  if (written > capacity) written = capacity;  // never trust a count past the room given
  session.image.WriteBytes(address, output, written);
  return 0;
}

double RoundDecimal(double x, double n) {
  if (std::isnan(n)) n = 0;
  n = std::trunc(std::fmax(-kMostDigits, std::fmin(kMostDigits, n)));
  const int32_t digits = static_cast<int32_t>(n);
  // Scaled, offset by half a unit of the next digit and divided back, all in
  // extended precision; the quotient is then rounded to double.
  long double scaled = static_cast<long double>(x) * ExtendedPowerOfTen(digits + 1);
  scaled += x >= 0 ? 5 : -5;
  double y = static_cast<double>(scaled / 10);
  // More decimals than a double holds: the value is as round as it gets.
  if (!std::isfinite(y)) return x;
  // The last division in double where ten to the n is one, so that 235 / 100
  // is the double nearest 2.35; extended precision only beyond its range.
  double whole = std::trunc(y);
  if (std::fabs(n) <= 300) return whole / PowerOfTen(digits);
  return static_cast<double>(whole / ExtendedPowerOfTen(digits));
}

}  // namespace korvanel
