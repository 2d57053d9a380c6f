// A datalog read from a CSV or TSV file: one sample per line under a header of
// column names, which columns hold engine speed, pressure and mixture, and the
// samples' values converted to the units the maps' axes are read in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "table/text_convention.h"

namespace korvanel {

// Limits of a log. A file beyond any of them is refused whole with a message
// that names the limit; nothing is ever cut silently. An hour at 50 samples a
// second is 180,000 lines and about 15 MB.
constexpr int64_t kMaxLogBytes = int64_t{64} << 20;  // read and held at once while parsing
constexpr int64_t kMaxLogLines = 1000000;           // samples
constexpr int32_t kMaxLogColumns = 256;
// Values held at once (samples x columns), 4 bytes each: 32 MB.
constexpr int64_t kMaxLogValues = int64_t{8} << 20;
// A column name longer than this is cut for display (it still counts as read).
constexpr int32_t kMaxLogNameLength = 63;

// What a log's columns can stand for.
enum class LogChannel : int32_t { Speed, Pressure, Mixture, Time, Throttle, Coolant, CamStage };
constexpr int32_t kLogChannelCount = 7;
// The channels' names as the desktop and korvanel-cli show them.
const char* ChannelName(LogChannel channel);
// The channel a name stands for ("speed", "pressure", "mixture", "time",
// "throttle", "coolant", "cam"), in any letter case; false for anything else.
bool ChannelByName(const char* name, LogChannel& channel);

// Pressure columns are converted to kPa absolute, the unit the maps' pressure
// axes are read in. "bar" is absolute bar, as manifold pressure sensors report it.
enum class PressureUnit : int32_t { KpaAbsolute, Bar, PsiGauge, InHgVacuum };
const char* PressureUnitName(PressureUnit unit);  // "kPa", "bar", "psi", "inHg"
bool PressureUnitByName(const char* name, PressureUnit& unit);
// Mixture columns are converted to an air-fuel ratio; lambda is multiplied by
// the stoichiometric ratio of the mapping.
enum class MixtureUnit : int32_t { Afr, Lambda };

// The atmosphere the maps' pressure labels are measured from (psi above it,
// inches of mercury below it), and the conversions of both label units.
constexpr double kAtmosphereKpa = 101.325;
constexpr double kKpaPerPsi = 6.894757;
constexpr double kKpaPerInHg = 3.386389;
double ToKpaAbsolute(double value, PressureUnit unit);

// Which column (from 0; -1 for none) stands for each channel, and the units.
struct LogMapping {
  int32_t column[kLogChannelCount] = {-1, -1, -1, -1, -1, -1, -1};
  PressureUnit pressureUnit = PressureUnit::KpaAbsolute;
  MixtureUnit mixtureUnit = MixtureUnit::Afr;
  double stoichiometric = 14.7;  // the ratio of lambda 1
  bool timeInMilliseconds = false;
  bool coolantInFahrenheit = false;

  int32_t ColumnOf(LogChannel channel) const { return column[static_cast<int32_t>(channel)]; }
  bool Has(LogChannel channel) const { return ColumnOf(channel) >= 0; }
};

// The mapping as one line of text, for keeping it per layout
// ("speed=RPM;pressure=MAP kPa;mixture=AFR;punit=kPa;munit=afr;stoich=14.7"),
// and back: columns are kept by name, so a log with its columns in another
// order maps the same. Names no column of `log` has are left unmapped.
class Datalog;
std::string MappingText(const Datalog& log, const LogMapping& mapping);
void ApplyMappingText(const Datalog& log, const char* text, LogMapping& mapping);

// How the text was read, and what in it was not a number.
struct LogReadNotes {
  TextConvention convention;  // as the text told it (or the locale, where it did not)
  char separator = ',';
  bool decimalComma = false;
  int64_t notNumbers = 0;     // fields that were no number (kept as missing values)
  int64_t firstBadLine = 0;   // where the first of them stands, lines from 1
  int32_t firstBadField = 0;  // fields from 1
  int64_t shortLines = 0;     // lines with fewer fields than the header (the rest missing)
  int64_t longLines = 0;      // lines with more (the fields beyond the header ignored)
  bool lastLineCut = false;   // the last line had no line end and too few fields: left out
  int64_t emptyLines = 0;     // skipped
};

// Called now and then while a file is read: `done` of `total` bytes. Returning
// false stops the reading (the log is then refused as cancelled).
using LogProgress = bool (*)(int64_t done, int64_t total, void* context);

class Datalog {
 public:
  // Reads a log file: every line after the header is a sample. False, with the
  // message the user sees, when the file cannot be read, has no header, or
  // lies beyond a limit; the log is then empty.
  // Separators, decimal marks and grouping follow the spreadsheet reader's
  // rules (text_convention.h); `localeDecimal` decides what the text leaves open.
  bool Read(const char* path, std::string& message, LogProgress progress = nullptr,
            void* context = nullptr, char localeDecimal = '.');
  // The same for text in memory (`name` stands in messages).
  bool ReadText(const char* text, size_t length, const char* name, std::string& message,
                LogProgress progress = nullptr, void* context = nullptr, char localeDecimal = '.');
  void Clear();

  bool Empty() const { return samples == 0; }
  int32_t Columns() const { return columns; }
  int64_t Samples() const { return samples; }
  const std::string& Path() const { return path; }
  const char* Name(int32_t column) const;
  // Column `column` of every sample; NaN where a field was missing or no number.
  const float* Column(int32_t column) const { return values.get() + int64_t{column} * stride; }
  float Value(int32_t column, int64_t sample) const;
  const LogReadNotes& Notes() const { return notes; }

  // The guess made from the header (and, for the mixture unit, the values).
  const LogMapping& Guessed() const { return guessed; }
  LogMapping mapping;  // in use: the guess until the user changes it

  // A channel's value of one sample in the axes' units (rpm, kPa absolute,
  // air-fuel ratio, seconds, percent, degrees Celsius, 0 or 1 for the cam);
  // NaN where the channel has no column or the field held no number.
  double ChannelValue(LogChannel channel, int64_t sample) const;
  // True when the sample ran on the high cam; false without a cam column.
  bool HighCam(int64_t sample) const;

 private:
  void Guess();

  std::string path;
  int32_t columns = 0;
  int64_t samples = 0;
  int64_t stride = 0;  // room for samples in each column
  std::unique_ptr<char[]> names;   // kMaxLogNameLength + 1 per column
  std::unique_ptr<float[]> values; // column after column, `stride` each
  LogReadNotes notes;
  LogMapping guessed;
};

// The guess for one header: which channel a column name suggests, or -1.
int32_t GuessChannel(const char* name);

}  // namespace korvanel
