// Tests of the image's checked byte, word and float access and of the number conversions.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "script/number_text.h"
#include "rom/rom_image.h"

namespace korvanel {
namespace {

// The checked access of the byte area, on an image of the test's own.
RomImage image;

TEST(RomImageAccess, WordsAndFloatsAreLittleEndianAndAllAccessIsCheckedAtBothEnds) {
  std::memset(image.data, 0, sizeof image.data);
  image.WriteWord(256, 4660);
  EXPECT_EQ(image.data[256], 0x34);
  EXPECT_EQ(image.data[257], 0x12);
  EXPECT_EQ(image.ReadWord(256), 4660);
  image.WriteFloat(1000, 0.1f);
  EXPECT_EQ(image.data[1000], 0xCD);  // 0x3DCCCCCD, low byte first
  EXPECT_EQ(image.data[1003], 0x3D);
  EXPECT_DOUBLE_EQ(image.ReadFloat(1000), 0.100000001490116119384765625);

  // The last byte can be read and written; a word or float that runs past it cannot.
  image.WriteByte(kAreaSize - 1, 7);
  EXPECT_EQ(image.ReadByte(kAreaSize - 1), 7);
  image.WriteWord(kAreaSize - 1, 0xFFFF);
  image.WriteFloat(kAreaSize - 3, 1.0f);
  EXPECT_EQ(image.ReadByte(kAreaSize - 1), 7);
  EXPECT_EQ(image.ReadByte(kAreaSize - 3), 0);
  EXPECT_EQ(image.ReadWord(kAreaSize - 1), 0);
  EXPECT_EQ(image.ReadFloat(kAreaSize - 3), 0.0f);
  for (int64_t outside : {int64_t{-1}, int64_t{kAreaSize}, int64_t{INT32_MIN}, int64_t{1} << 40}) {
    image.WriteByte(outside, 1);
    image.WriteWord(outside, 1);
    EXPECT_EQ(image.ReadByte(outside), 0);
    EXPECT_EQ(image.ReadWord(outside), 0);
    EXPECT_EQ(image.ReadFloat(outside), 0.0f);
  }
  EXPECT_EQ(image.ByteAt(-1), nullptr);
  EXPECT_EQ(image.ByteAt(kAreaSize), nullptr);
  EXPECT_EQ(image.ByteAt(kAreaSize - 1), &image.data[kAreaSize - 1]);
}

// A trial puts back every byte its writes changed, whether it wrote few
// enough to note them one by one or so many that it kept the whole area.
TEST(RomImageAccess, ATrialPutsTheAreaBackExactly) {
  static RomImage image;
  static TrialLog log;
  for (int32_t i = 0; i < kAreaSize; ++i) image.data[i] = static_cast<uint8_t>(i * 7 + 3);
  const std::vector<uint8_t> before(image.data, image.data + kAreaSize);
  for (int32_t writes : {10, TrialLog::kNotedBytes - 1, TrialLog::kNotedBytes + 5, 30000}) {
    ASSERT_TRUE(image.BeginTrial(log));
    EXPECT_FALSE(image.BeginTrial(log)) << "trials do not nest";
    const uint8_t run[3] = {1, 2, 3};
    for (int32_t k = 0; k < writes; ++k) {
      const int64_t at = (int64_t{k} * 4099) % (kAreaSize - 4);  // some addresses twice
      switch (k % 4) {
        case 0: image.WriteByte(at, static_cast<uint8_t>(k)); break;
        case 1: image.WriteWord(at, static_cast<uint16_t>(k)); break;
        case 2: image.WriteFloat(at, static_cast<float>(k)); break;
        default: image.WriteBytes(at, run, 3); break;
      }
    }
    image.WriteByte(kAreaSize, 9);  // outside: nothing written, nothing noted
    EXPECT_NE(std::memcmp(image.data, before.data(), kAreaSize), 0) << writes;
    image.EndTrial();
    EXPECT_EQ(std::memcmp(image.data, before.data(), kAreaSize), 0) << writes;
  }
  // Outside a trial, writes stay.
  image.WriteByte(5, 0xEE);
  EXPECT_EQ(image.ReadByte(5), 0xEE);
}

TEST(NumberText, ConversionsTruncateTowardZeroAndNeverOverflow) {
  EXPECT_EQ(TruncateToInt32(100.9L), 100);
  EXPECT_EQ(TruncateToInt32(-2.9L), -2);
  EXPECT_EQ(TruncateToInt32(1e12L), INT32_MAX);
  EXPECT_EQ(TruncateToInt32(-1e12L), INT32_MIN);
  EXPECT_EQ(TruncateToInt32(std::nanl("")), 0);
  EXPECT_EQ(TextToWhole(" -12.7abc"), -12);
  EXPECT_EQ(TextToWhole("99999999999999"), INT32_MAX);
  EXPECT_EQ(TextToWhole("x"), 0);
  struct Reading {
    const char* text;
    double expected;
  };
  for (Reading r : {Reading{" 100.9xyz", 100.9}, Reading{"-1e3", -1000}, Reading{".5", 0.5},
                    Reading{"0x10", 0}, Reading{"inf", 0}, Reading{"nan", 0}, Reading{"-", 0},
                    Reading{"", 0}, Reading{"1.23457e+06", 1234570}})
    EXPECT_EQ(TextToNumber(r.text), r.expected) << r.text;
  EXPECT_TRUE(std::isinf(ToSingle(1e300L)));
  EXPECT_EQ(ToSingle(-1e300L), -std::numeric_limits<float>::infinity());
  EXPECT_EQ(ToSingle(static_cast<long double>(FLT_MAX)), FLT_MAX);
  struct Case {
    double value;
    int bits;
    uint32_t expected;
  };
  for (Case c : {Case{300, 8, 44}, Case{-1, 8, 255}, Case{2.9, 8, 2}, Case{-2.9, 8, 254},
                 Case{1e20, 8, 0}, Case{65537, 16, 1}, Case{-1, 16, 65535}, Case{NAN, 8, 0}})
    EXPECT_EQ(LowBitsOfIntegerPart(c.value, c.bits), c.expected) << c.value;
}

}  // namespace
}  // namespace korvanel
