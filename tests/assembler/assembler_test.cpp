// Tests of the assembler: what each source assembles to, and how each fault is reported.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "rom/assembler.h"

namespace korvanel {
namespace {

// The bytes as two-digit hexadecimal numbers separated by blanks.
std::string Hex(const uint8_t* bytes, int32_t count) {
  std::string text;
  // Two digits and the terminator fit, since a byte never needs more than two hexadecimal digits.
  char two[4];
  for (int32_t i = 0; i < count; ++i) {
    std::snprintf(two, sizeof two, "%02X", bytes[i]);
    // The blank goes before each byte but the first, so no blank trails and a count of 0 gives an
    // empty string, which the sources without output expect.
    if (i) text += ' ';
    text += two;
  }
  return text;
}

// A source that must assemble, the address its first byte is assembled for, and the expected
// output in the format of Hex.
struct Good {
  const char* source;
  int32_t origin;
  const char* bytes;
};

// GoogleTest finds this overload by argument type and names a failing case by its source instead
// of dumping the raw bytes of the struct.
void PrintTo(const Good& c, std::ostream* out) { *out << c.source; }

class AssembleGood : public ::testing::TestWithParam<Good> {};

TEST_P(AssembleGood, ProducesTheBytes) {
  const Good& c = GetParam();
  uint8_t output[64];
  // The fill value makes a stray write visible: a byte that no longer reads 0xEE was touched.
  std::memset(output, 0xEE, sizeof output);
  // Starting from -1 shows that Assemble itself sets the count, even for a source that yields 0
  // bytes.
  int32_t written = -1;
  AssemblyError error;
  // This has to stop the test on failure, because written is used as a length and an index below.
  ASSERT_TRUE(Assemble(c.source, c.origin, output, sizeof output, written, error))
      << "line " << error.line << ": " << error.message;
  EXPECT_EQ(Hex(output, written), c.bytes);
  // The index stays inside the array only while a case yields fewer than 64 bytes, so keep new
  // sources shorter than that.
  EXPECT_EQ(output[written], 0xEE) << "nothing is written past the output";
  EXPECT_EQ(error.line, 0);
}

// Words are stored low byte first. With origin 0x8000, "start: db 1" takes one byte, so next is
// 0x8001; its three words take six more, so end is 0x8007 and is stored as 07 80. A '|' also ends
// a comment: in "a: db 1 ; first | b: dw b" the label b is still defined, at 0x10 + 1 = 0x11.
INSTANTIATE_TEST_SUITE_P(
    Sources, AssembleGood,
    ::testing::Values(
        Good{"", 0, ""},
        Good{"; only a comment\n\n   \n", 0, ""},
        Good{"12 34 AB", 0, "12 34 AB"},
        Good{"0 f 7F ff", 0, "00 0F 7F FF"},
        Good{"  c3 ; return\n", 0, "C3"},
        Good{"db 0x12, 34, 'A', -1, 0b101", 0, "12 22 41 FF 05"},
        Good{"DB 255, -128", 0, "FF 80"},
        Good{"db 'Hi!', 0", 0, "48 69 21 00"},
        Good{"db 'a;b|c'", 0, "61 3B 62 7C 63"},  // no comment, no new line inside quotes
        Good{"db '\\'', '\\\\'", 0, "27 5C"},
        Good{"db 'A'+1", 0, "42"},
        Good{"dw 0x1234, 65535, -1, -32768", 0, "34 12 FF FF FF FF 00 80"},
        Good{"dw 'A'", 0, "41 00"},
        // A label is the origin plus its offset; forward references resolve too.
        Good{"start: db 1\nnext: dw start, next, end\nend:", 0x8000, "01 00 80 01 80 07 80"},
        Good{"dw here\nhere: 90", 0x1000, "02 10 90"},
        Good{"loop: dw loop+2, LOOP-1", 0x100, "02 01 FF 00"},  // labels ignore case
        Good{"tbl: db tbl-0x7FF0", 0x7FF0, "00"},
        // '|' ends a statement as a new line does, so one script line holds several.
        Good{"db 1 | dw 2|03 04", 0, "01 02 00 03 04"},
        Good{"a: db 1 ; first | b: dw b", 0x10, "01 11 00"},
        Good{"db 1\r\ndb 2\r\n", 0, "01 02"},
        Good{"x:y: db 0", 0, "00"}  // two labels on one line
        ));

// A source that must fail. The capacity is what Assemble is told, not the size of the real buffer,
// so it can be small, zero or negative. Lines count from 1, and a '|' starts a new one just as a
// line feed does.
struct Bad {
  const char* source;
  int32_t capacity;
  int line;
  const char* message;
};

void PrintTo(const Bad& c, std::ostream* out) { *out << c.source; }

class AssembleBad : public ::testing::TestWithParam<Bad> {};

TEST_P(AssembleBad, FailsWithLineAndMessageAndWritesNothing) {
  const Bad& c = GetParam();
  uint8_t output[64];
  std::memset(output, 0xEE, sizeof output);
  int32_t written = -1;
  AssemblyError error;
  // The origin is the same for every fault; in "db far\nfar:" the label lands at 0x4000 + 1 =
  // 16385, the value its message quotes.
  EXPECT_FALSE(Assemble(c.source, 0x4000, output, c.capacity, written, error));
  EXPECT_EQ(error.line, c.line);
  EXPECT_STREQ(error.message, c.message);
  // A failure must set the count to 0, not leave the -1 from above.
  EXPECT_EQ(written, 0);
  // The whole buffer is checked, including the part within capacity, so partial output before the
  // fault also fails the test.
  for (uint8_t byte : output) ASSERT_EQ(byte, 0xEE) << "a faulty source wrote a byte";
}

INSTANTIATE_TEST_SUITE_P(
    Faults, AssembleBad,
    ::testing::Values(
        Bad{"db 1\nmov a, b", 64, 2, "unknown directive 'mov'"},
        Bad{"db 1 | ds 4", 64, 2, "unknown directive 'ds'"},
        Bad{"db 0x", 64, 1, "bad number '0x'"},
        Bad{"db 12a", 64, 1, "bad number '12a'"},
        Bad{"dw 0b2", 64, 1, "bad number '0b2'"},
        Bad{"db 99999999999", 64, 1, "number '99999999999' is too large"},
        Bad{"db 256", 64, 1, "value 256 out of range for db"},
        Bad{"db -129", 64, 1, "value -129 out of range for db"},
        Bad{"dw 65536", 64, 1, "value 65536 out of range for dw"},
        Bad{"dw -32769", 64, 1, "value -32769 out of range for dw"},
        Bad{"db far\nfar:", 64, 1, "value 16385 out of range for db"},  // origin 0x4000
        Bad{"dw 0xFFFFFFFF+0xFFFFFFFF", 64, 1, "value out of range"},
        Bad{"a: db 1\nb: db 2\nA: db 3", 64, 3, "duplicate label 'A'"},
        Bad{"dw nowhere", 64, 1, "undefined label 'nowhere'"},
        Bad{"db:", 64, 1, "'db' is a directive, not a label name"},
        Bad{"1x: db 0", 64, 1, "label '1x' must begin with a letter"},
        Bad{"db 1 2", 64, 1, "expected ',' before '2'"},
        Bad{"db 1,", 64, 1, "a value is missing"},
        Bad{"db", 64, 1, "db needs at least one value"},
        Bad{"dw ; nothing", 64, 1, "dw needs at least one value"},
        Bad{"db 'abc", 64, 1, "text without its closing quote"},
        Bad{"db 'ab\ncd'", 64, 1, "text without its closing quote"},
        Bad{"db ''", 64, 1, "empty text in quotes"},
        Bad{"dw 'AB'", 64, 1, "a value takes one character in quotes, not 2"},
        Bad{"db *", 64, 1, "bad value '*'"},
        Bad{"12 345", 64, 1, "bad hex byte '345'"},
        Bad{"12 3g", 64, 1, "bad hex byte '3g'"},
        Bad{"12, 34", 64, 1, "hex bytes are separated by blanks, not commas"},
        Bad{"\n\n:", 64, 3, "unexpected ':'"},
        Bad{"db 1, 2, 3\ndw 4", 4, 2, "output beyond the room of 4 bytes"},
        Bad{"db 'toolong'", 3, 1, "output beyond the room of 3 bytes"},
        Bad{"90", 0, 1, "output beyond the room of 0 bytes"},
        Bad{"90", -5, 1, "output beyond the room of 0 bytes"}));

TEST(Assemble, LongNamesAreCutInMessagesAndRefusedAsLabels) {
  std::string name(40, 'q');
  uint8_t output[4];
  int32_t written = 0;
  AssemblyError error;
  EXPECT_FALSE(Assemble(("dw " + name).c_str(), 0, output, 4, written, error));
  // The two messages cut differently: a reference shows its first 31 characters without a mark,
  // while a label that is too long gets "..." after them.
  EXPECT_EQ(std::string(error.message), "undefined label '" + name.substr(0, 31) + "'");
  EXPECT_FALSE(Assemble((name + ": db 0").c_str(), 0, output, 4, written, error));
  EXPECT_EQ(std::string(error.message), "label '" + name.substr(0, 31) + "...' is longer than 31 characters");
}

TEST(Assemble, LabelTableHasAFixedSize) {
  std::string source;
  for (int i = 0; i < 257; ++i) source += "l" + std::to_string(i) + ":|";
  uint8_t output[4];
  int32_t written = 0;
  AssemblyError error;
  EXPECT_FALSE(Assemble(source.c_str(), 0, output, 4, written, error));
  EXPECT_EQ(error.line, 257);
  EXPECT_STREQ(error.message, "more than 256 labels");
  // Dropping the last label leaves exactly 256, the largest number accepted.
  source.resize(source.size() - std::string("l256:|").size());
  EXPECT_TRUE(Assemble(source.c_str(), 0, output, 4, written, error)) << error.message;
}

TEST(Assemble, AFaultAfterGoodLinesStillLeavesTheOutputAlone) {
  // The first lines would fit and assemble; the fault on the last line must
  // keep every byte of the destination as it was.
  uint8_t output[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  int32_t written = 0;
  AssemblyError error;
  // The three bytes and the word need 5 of the 8 bytes, so the undefined label is the only fault,
  // not the room.
  EXPECT_FALSE(Assemble("db 9, 9, 9\ndw lost", 0, output, 8, written, error));
  EXPECT_EQ(Hex(output, 8), "01 02 03 04 05 06 07 08");
  EXPECT_EQ(error.line, 2);
}

TEST(Assemble, NullSourceOrOutputIsRefusedSafely) {
  int32_t written = 0;
  AssemblyError error;
  // A null source counts as an empty one and succeeds, and with nothing to write the null output
  // does no harm.
  EXPECT_TRUE(Assemble(nullptr, 0, nullptr, 0, written, error));
  EXPECT_EQ(written, 0);
  // A null output counts as no room, whatever capacity is passed with it: the message says 0, not
  // 16.
  EXPECT_FALSE(Assemble("90", 0, nullptr, 16, written, error));
  EXPECT_STREQ(error.message, "output beyond the room of 0 bytes");
}

// Sources made of the assembler's own characters, scrambled: whatever comes
// out, nothing is written past the room given, a fault writes nothing and
// names a line of the source, and success reports what it wrote.
TEST(Assemble, ScrambledSourcesStayWithinTheirRules) {
  const char alphabet[] = "db dw 0x1f,;:|'\\\n+-ab9Z_ \t";
  // The fixed seed gives the same sources on every run, so a failure can be repeated.
  uint32_t seed = 12345;
  // The comma first advances the seed, with unsigned wraparound, then returns bits 16 to 30 of it;
  // the low bits of such a generator repeat after short periods.
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
  uint8_t buffer[40];
  int successes = 0, faults = 0;
  for (int round = 0; round < 20000; ++round) {
    char source[48];
    // Lengths run from 0 to 46, which leaves room for the terminator in the 48 bytes.
    int length = static_cast<int>(next() % (sizeof source - 1));
    // The array size includes the terminating null, so one is taken off to keep it from being
    // picked and ending a source early.
    for (int i = 0; i < length; ++i) source[i] = alphabet[next() % (sizeof alphabet - 1)];
    source[length] = '\0';
    // Capacities run from 0 to 32, so at least 8 of the 40 bytes always lie beyond the room and
    // can show an overrun.
    int32_t capacity = static_cast<int32_t>(next() % 33);
    std::memset(buffer, 0xEE, sizeof buffer);
    int32_t written = -1;
    AssemblyError error;
    bool done = Assemble(source, 0x7FF0, buffer, capacity, written, error);
    int lines = 1;
    // Both separators count as line ends, matching how the assembler numbers lines; this is the
    // upper bound for error.line.
    for (const char* c = source; *c; ++c) lines += *c == '\n' || *c == '|';
    for (size_t i = static_cast<size_t>(capacity); i < sizeof buffer; ++i)
      ASSERT_EQ(buffer[i], 0xEE) << source;
    if (done) {
      ++successes;
      ASSERT_GE(written, 0) << source;
      ASSERT_LE(written, capacity) << source;
      ASSERT_EQ(error.line, 0) << source;
    } else {
      ++faults;
      ASSERT_EQ(written, 0) << source;
      ASSERT_GE(error.line, 1) << source;
      ASSERT_LE(error.line, lines) << source;
      ASSERT_NE(error.message[0], '\0') << source;
      // Together with the loop over the bytes past capacity, this covers the whole buffer after a
      // fault.
      for (int32_t i = 0; i < capacity; ++i) ASSERT_EQ(buffer[i], 0xEE) << source;
    }
  }
  // Both outcomes must have been met often, or the scrambling tests little.
  EXPECT_GT(successes, 1000);
  EXPECT_GT(faults, 1000);
}

}  // namespace
}  // namespace korvanel
