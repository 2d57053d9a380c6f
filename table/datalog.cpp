// Reading datalogs: the header, the separators and numbers of spreadsheet text, the column guess.
#include "table/datalog.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/file_system.h"
#include "table/grid_text.h"
#include "table/text_convention.h"

namespace korvanel {

namespace {

// The progress callback is asked after every this many bytes.
constexpr int64_t kProgressStep = int64_t{1} << 20;

constexpr const char* kChannelNames[kLogChannelCount] = {"speed",    "pressure", "mixture", "time",
                                                         "throttle", "coolant",  "cam"};
constexpr const char* kPressureUnitNames[] = {"kPa", "bar", "psi", "inHg"};

char Fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }
bool IsWordCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool SameIgnoringCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (Fold(*a) != Fold(*b)) return false;
  return *a == *b;
}

// The words of a column name, lower case, each ended by a blank:
// "Engine Speed (rpm)" -> "engine speed rpm ". Cut at `capacity`.
void WordsOf(const char* name, char* words, size_t capacity) {
  size_t n = 0;
  bool inWord = false;
  for (const char* p = name; *p && n + 2 < capacity; ++p) {
    if (IsWordCharacter(*p)) {
      words[n++] = Fold(*p);
      inWord = true;
    } else if (inWord) {
      words[n++] = ' ';
      inWord = false;
    }
  }
  if (inWord && n + 1 < capacity) words[n++] = ' ';
  words[n] = '\0';
}

// Whether `words` (as WordsOf makes them) holds the word or word sequence
// `wanted` ("engine speed").
bool HasWords(const char* words, const char* wanted) {
  const size_t length = std::strlen(wanted);
  for (const char* p = words; *p; ) {
    if (std::strncmp(p, wanted, length) == 0 && (p[length] == ' ' || p[length] == '\0')) return true;
    const char* blank = std::strchr(p, ' ');
    if (!blank) break;
    p = blank + 1;
  }
  return false;
}

// Header words that name each channel, the most telling first. A column is
// taken by the first channel any of whose words it holds.
struct ChannelWords {
  LogChannel channel;
  const char* words[8];
};
constexpr ChannelWords kChannelWords[] = {
    {LogChannel::Speed, {"rpm", "engine speed", "enginespeed", "revs", "engine rpm", nullptr}},
    {LogChannel::Mixture, {"afr", "lambda", "wideband", "o2", "wb", "air fuel", "a f", nullptr}},
    {LogChannel::Pressure, {"map", "boost", "manifold", "pressure", "kpa", "inhg", nullptr}},
    {LogChannel::Throttle, {"tps", "throttle", nullptr}},
    {LogChannel::Coolant, {"ect", "coolant", "clt", "water", "ect c", nullptr}},
    {LogChannel::CamStage, {"vtec", "cam stage", "cam", "vtc", nullptr}},
    {LogChannel::Time, {"time", "timestamp", "seconds", "sec", "elapsed", nullptr}},
};

// One line of the text: [start, end), and where the next begins.
struct Line {
  const char* start;
  const char* end;
  const char* next;
  bool ended;  // by a line end (not by the end of the text)
};

// Lines end in "\r\n", "\n" or "\r".
Line LineAt(const char* p, const char* textEnd) {
  Line line{p, p, p, false};
  const char* q = p;
  while (q < textEnd && !IsLineEnd(*q)) ++q;
  line.end = q;
  if (q < textEnd) {
    line.ended = true;
    line.next = (*q == '\r' && q + 1 < textEnd && q[1] == '\n') ? q + 2 : q + 1;
  } else {
    line.next = textEnd;
  }
  return line;
}

// Lines that hold anything, from `p` on: an upper bound of the samples.
int64_t CountLines(const char* p, const char* end) {
  int64_t count = 0;
  while (p < end) {
    Line line = LineAt(p, end);
    ++count;
    p = line.next;
  }
  return count;
}

std::string Quoted(const char* name) { return std::string("'") + name + "'"; }

}  // namespace

const char* ChannelName(LogChannel channel) {
  const int32_t index = static_cast<int32_t>(channel);
  return index >= 0 && index < kLogChannelCount ? kChannelNames[index] : "";
}

bool ChannelByName(const char* name, LogChannel& channel) {
  for (int32_t i = 0; i < kLogChannelCount; ++i)
    if (SameIgnoringCase(name, kChannelNames[i])) {
      channel = static_cast<LogChannel>(i);
      return true;
    }
  return false;
}

const char* PressureUnitName(PressureUnit unit) {
  return kPressureUnitNames[static_cast<int32_t>(unit)];
}

bool PressureUnitByName(const char* name, PressureUnit& unit) {
  for (int32_t i = 0; i < 4; ++i)
    if (SameIgnoringCase(name, kPressureUnitNames[i])) {
      unit = static_cast<PressureUnit>(i);
      return true;
    }
  return false;
}

double ToKpaAbsolute(double value, PressureUnit unit) {
  switch (unit) {
    case PressureUnit::KpaAbsolute: return value;
    case PressureUnit::Bar: return value * 100.0;
    case PressureUnit::PsiGauge: return kAtmosphereKpa + value * kKpaPerPsi;
    case PressureUnit::InHgVacuum: return kAtmosphereKpa - value * kKpaPerInHg;
  }
  return value;
}

int32_t GuessChannel(const char* name) {
  char words[4 * kMaxLogNameLength + 8];
  WordsOf(name, words, sizeof words);
  for (const ChannelWords& row : kChannelWords)
    for (const char* const* w = row.words; *w; ++w)
      if (HasWords(words, *w)) return static_cast<int32_t>(row.channel);
  return -1;
}

void Datalog::Clear() {
  path.clear();
  columns = 0;
  samples = 0;
  stride = 0;
  names.reset();
  values.reset();
  notes = LogReadNotes{};
  guessed = LogMapping{};
  mapping = LogMapping{};
}

const char* Datalog::Name(int32_t column) const {
  if (column < 0 || column >= columns) return "";
  return names.get() + static_cast<size_t>(column) * (kMaxLogNameLength + 1);
}

float Datalog::Value(int32_t column, int64_t sample) const {
  if (column < 0 || column >= columns || sample < 0 || sample >= samples) return NAN;
  return Column(column)[sample];
}

double Datalog::ChannelValue(LogChannel channel, int64_t sample) const {
  const int32_t column = mapping.ColumnOf(channel);
  const double v = Value(column, sample);
  switch (channel) {
    case LogChannel::Pressure: return ToKpaAbsolute(v, mapping.pressureUnit);
    case LogChannel::Mixture:
      return mapping.mixtureUnit == MixtureUnit::Lambda ? v * mapping.stoichiometric : v;
    case LogChannel::Time: return mapping.timeInMilliseconds ? v * 0.001 : v;
    case LogChannel::Coolant: return mapping.coolantInFahrenheit ? (v - 32.0) * 5.0 / 9.0 : v;
    default: return v;
  }
}

bool Datalog::HighCam(int64_t sample) const {
  // A stage column reads 0 for the low cam and 1 (or any value from a half up) for the high one.
  return Value(mapping.ColumnOf(LogChannel::CamStage), sample) >= 0.5f;
}

void Datalog::Guess() {
  guessed = LogMapping{};
  for (int32_t c = 0; c < columns; ++c) {
    const int32_t channel = GuessChannel(Name(c));
    if (channel < 0 || guessed.column[channel] >= 0) continue;
    guessed.column[channel] = c;
    char words[4 * kMaxLogNameLength + 8];
    WordsOf(Name(c), words, sizeof words);
    if (channel == static_cast<int32_t>(LogChannel::Pressure)) {
      // The unit from the header; a "Boost" column without one is in psi.
      if (HasWords(words, "kpa")) guessed.pressureUnit = PressureUnit::KpaAbsolute;
      else if (HasWords(words, "bar")) guessed.pressureUnit = PressureUnit::Bar;
      else if (HasWords(words, "psi") || HasWords(words, "boost")) guessed.pressureUnit = PressureUnit::PsiGauge;
      else if (HasWords(words, "inhg") || HasWords(words, "in hg")) guessed.pressureUnit = PressureUnit::InHgVacuum;
    } else if (channel == static_cast<int32_t>(LogChannel::Mixture)) {
      guessed.mixtureUnit = HasWords(words, "lambda") ? MixtureUnit::Lambda : MixtureUnit::Afr;
      if (!HasWords(words, "lambda") && !HasWords(words, "afr")) {
        // No word says which: a mixture column whose values lie below 2 is lambda.
        const float* v = Column(c);
        double sum = 0;
        int64_t n = 0;
        for (int64_t i = 0; i < samples; ++i)
          if (std::isfinite(v[i])) sum += v[i], ++n;
        if (n > 0 && sum / static_cast<double>(n) < 2.0) guessed.mixtureUnit = MixtureUnit::Lambda;
      }
    } else if (channel == static_cast<int32_t>(LogChannel::Time)) {
      guessed.timeInMilliseconds = HasWords(words, "ms");
    } else if (channel == static_cast<int32_t>(LogChannel::Coolant)) {
      guessed.coolantInFahrenheit = HasWords(words, "f") || HasWords(words, "degf");
    }
  }
  mapping = guessed;
}

bool Datalog::Read(const char* chosen, std::string& message, LogProgress progress, void* context,
                   char localeDecimal) {
  Clear();
  FileHandle file = kNoFile;
  FileError error;
  if (!OpenRegularFile(chosen, file, error)) {
    message = "Open Log: cannot read " + Quoted(chosen) + ": " + error.text;
    return false;
  }
  // The file is read from its start into a buffer that doubles until it holds
  // the whole file, so that a file that grows while it is read is read as it
  // stood at the last pass, and a file beyond the limit costs no more than the
  // limit to refuse.
  std::unique_ptr<char[]> text;
  int32_t count = 0;
  int64_t capacity = int64_t{1} << 20;
  while (true) {
    text.reset();
    text = std::make_unique<char[]>(static_cast<size_t>(capacity));
    if (!ReadFromStart(file, reinterpret_cast<uint8_t*>(text.get()), static_cast<int32_t>(capacity),
                       count, error)) {
      CloseFile(file);
      message = "Open Log: cannot read " + Quoted(chosen) + ": " + error.text;
      return false;
    }
    if (count < capacity) break;
    if (capacity > kMaxLogBytes) {
      CloseFile(file);
      message = "Open Log: " + Quoted(chosen) + " is larger than " +
                std::to_string(kMaxLogBytes >> 20) + " MB, the most a log may hold";
      return false;
    }
    capacity = capacity * 2 > kMaxLogBytes ? kMaxLogBytes + 1 : capacity * 2;
  }
  CloseFile(file);
  const bool read = ReadText(text.get(), static_cast<size_t>(count), chosen, message, progress, context, localeDecimal);
  if (read) path = chosen;
  return read;
}

bool Datalog::ReadText(const char* original, size_t originalLength, const char* name, std::string& message,
                       LogProgress progress, void* context, char localeDecimal) {
  Clear();
  const std::string who = "Open Log: " + Quoted(name);
  if (static_cast<int64_t>(originalLength) > kMaxLogBytes) {
    message = who + " is larger than " + std::to_string(kMaxLogBytes >> 20) +
              " MB, the most a log may hold";
    return false;
  }
  // What the file is, as the spreadsheet reader tells it: UTF-16 text is read
  // as UTF-8; a workbook or binary data is no log.
  const char* text = original;
  size_t length = originalLength;
  std::string converted;
  const TextKind kind = KindOfText(original, originalLength);
  if (kind == TextKind::Utf16) {
    if (!Utf16ToUtf8(original, originalLength, converted)) {
      message = who + " is UTF-16 text with a broken character";
      return false;
    }
    text = converted.data();
    length = converted.size();
  } else if (kind == TextKind::Binary || std::memchr(original, '\0', originalLength) != nullptr) {
    // A NUL never stands in a text log: an image, or a binary log of another
    // kind, would only make up columns.
    message = who + " holds binary data, not the text of a log";
    return false;
  } else if (kind != TextKind::Text) {
    message = who + " is " + KindRefusal(kind);
    return false;
  }

  // The separator, the decimal mark and any grouping, as the spreadsheet reader finds them.
  size_t body = 0;
  GridError fault;
  if (!FindTextConvention(text, length, localeDecimal, notes.convention, body, fault)) {
    message = who + ": " + (fault.detail.empty() ? std::string(fault.reason) : fault.detail);
    return false;
  }
  notes.separator = notes.convention.separator;
  notes.decimalComma = notes.convention.decimal == ',';
  const char* end = text + length;
  FieldReader reader(text + body, end, notes.convention.separator, notes.convention.separatorLine ? 2 : 1);
  Field field;

  // The header: the first line that holds anything. Its fields are counted
  // before anything is kept: a million columns is refused without a million
  // names being stored.
  int32_t fieldCount = 0;
  bool anyText = false;
  int64_t headerLine = 0;
  static char headerNames[kMaxLogColumns][kMaxLogNameLength + 1];
  while (!reader.AtEnd() && fieldCount == 0) {
    headerLine = reader.Line();
    FieldEnd how = FieldEnd::Separator;
    int32_t count = 0;
    bool blank = true;
    while (how == FieldEnd::Separator) {
      how = reader.Next(field);
      if (field.length > 0) blank = false;
      if (count < kMaxLogColumns) {
        // A name longer than a column name may be is cut for display.
        const size_t kept = field.length < kMaxLogNameLength ? field.length : kMaxLogNameLength;
        std::memcpy(headerNames[count], field.text, kept);
        headerNames[count][kept] = '\0';
      }
      if (++count > kMaxLogColumns) {
        message = who + " has more than " + std::to_string(kMaxLogColumns) +
                  " columns, the most a log may have";
        return false;
      }
      float number = 0;
      const char* reason = "";
      if (field.length > 0 && !ReadNumberIn(field.text, field.length, notes.convention, number, reason))
        anyText = true;
    }
    if (!blank) fieldCount = count;
  }
  if (fieldCount == 0) {
    message = who + " holds no header line naming its columns";
    return false;
  }
  if (!anyText) {
    message = who + " has no header line naming its columns: line " + std::to_string(headerLine) +
              " holds numbers only";
    return false;
  }
  columns = fieldCount;
  names = std::make_unique<char[]>(static_cast<size_t>(columns) * (kMaxLogNameLength + 1));
  for (int32_t c = 0; c < columns; ++c) {
    char* out = names.get() + static_cast<size_t>(c) * (kMaxLogNameLength + 1);
    std::snprintf(out, kMaxLogNameLength + 1, "%s", headerNames[c]);
    if (out[0] == '\0') std::snprintf(out, kMaxLogNameLength + 1, "Column %d", c + 1);
  }

  // Room for every line of the text, allocated once (the header's line and
  // any before it make it a little more than the samples).
  const int64_t lines = CountLines(text + body, end);
  if (lines > kMaxLogLines + 1) {
    message = who + " has " + std::to_string(lines - 1) + " lines, more than the " +
              std::to_string(kMaxLogLines) + " a log may have";
    Clear();
    return false;
  }
  if (lines * columns > kMaxLogValues) {
    message = who + " holds " + std::to_string(lines) + " lines of " + std::to_string(columns) +
              " columns, more than the " + std::to_string(kMaxLogValues) + " values a log may hold";
    Clear();
    return false;
  }
  const int64_t room = lines > 0 ? lines : 1;
  // Column after column, each with room for every line.
  values = std::make_unique<float[]>(static_cast<size_t>(room * columns));
  stride = room;

  int64_t kept = 0;
  int64_t nextReport = kProgressStep;
  const int64_t total = static_cast<int64_t>(length);
  while (!reader.AtEnd()) {
    const int64_t lineNumber = reader.Line();
    float* row = values.get() + kept;  // field c at row[c * stride]
    int32_t c = 0;
    bool blank = true;
    FieldEnd how = FieldEnd::Separator;
    while (how == FieldEnd::Separator) {
      how = reader.Next(field);
      if (field.length > 0) blank = false;
      if (c >= columns) {
        if (field.length > 0) ++c;  // a field beyond the header's
        continue;
      }
      float number = 0;
      const char* reason = "";
      if (ReadNumberIn(field.text, field.length, notes.convention, number, reason)) {
        row[c * stride] = number;
      } else {
        row[c * stride] = NAN;
        if (reason[0] != '\0' && notes.notNumbers++ == 0) {
          notes.firstBadLine = lineNumber;
          notes.firstBadField = c + 1;
        }
      }
      ++c;
    }
    if (blank) {
      ++notes.emptyLines;
      continue;
    }
    if (progress && lineNumber % 4096 == 0) {
      const int64_t done = total * kept / room;
      if (done >= nextReport) {
        nextReport = done + kProgressStep;
        if (!progress(done, total, context)) {
          message = who + ": reading was cancelled";
          Clear();
          return false;
        }
      }
    }
    if (c < columns) {
      // A last line without its line end that stops early is a line still
      // being written: it is left out, and the notes say so.
      if (how != FieldEnd::LineEnd) {
        notes.lastLineCut = true;
        continue;
      }
      ++notes.shortLines;
      for (; c < columns; ++c) row[c * stride] = NAN;
    } else if (c > columns) {
      ++notes.longLines;
    }
    if (++kept >= room) break;  // every line was counted: the room is never passed
  }
  samples = kept;
  if (progress) progress(total, total, context);
  Guess();
  path = name;
  message.clear();
  return true;
}

std::string MappingText(const Datalog& log, const LogMapping& mapping) {
  std::string text;
  for (int32_t i = 0; i < kLogChannelCount; ++i) {
    if (mapping.column[i] < 0) continue;
    text += std::string(kChannelNames[i]) + "=" + log.Name(mapping.column[i]) + ";";
  }
  char numbers[96];
  std::snprintf(numbers, sizeof numbers, "punit=%s;munit=%s;stoich=%.4g",
                PressureUnitName(mapping.pressureUnit),
                mapping.mixtureUnit == MixtureUnit::Lambda ? "lambda" : "afr", mapping.stoichiometric);
  return text + numbers;
}

void ApplyMappingText(const Datalog& log, const char* text, LogMapping& mapping) {
  // key=value pairs separated by ';'; a column name holds no ';' in practice,
  // and one that does simply finds no column.
  std::string all(text ? text : "");
  size_t at = 0;
  while (at < all.size()) {
    size_t stop = all.find(';', at);
    if (stop == std::string::npos) stop = all.size();
    const std::string pair = all.substr(at, stop - at);
    at = stop + 1;
    const size_t equals = pair.find('=');
    if (equals == std::string::npos) continue;
    const std::string key = pair.substr(0, equals), value = pair.substr(equals + 1);
    LogChannel channel;
    if (ChannelByName(key.c_str(), channel)) {
      for (int32_t c = 0; c < log.Columns(); ++c)
        if (value == log.Name(c)) mapping.column[static_cast<int32_t>(channel)] = c;
    } else if (key == "punit") {
      PressureUnitByName(value.c_str(), mapping.pressureUnit);
    } else if (key == "munit") {
      mapping.mixtureUnit = value == "lambda" ? MixtureUnit::Lambda : MixtureUnit::Afr;
    } else if (key == "stoich") {
      float ratio = 0;
      const char* reason = "";
      if (ReadCellNumber(value.c_str(), value.size(), false, ratio, reason) && ratio > 1 && ratio < 100)
        mapping.stoichiometric = ratio;
    }
  }
}

}  // namespace korvanel
