// Tests of reading an image file's head and of replacing it safely, and of the
// image's checked byte, word and float access.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "rom/image_file.h"
#include "rom/number_text.h"
#include "rom/rom_image.h"

namespace korvanel {
namespace {

namespace fs = std::filesystem;

// Each test works in a temporary directory of its own, so files left by one cannot change the
// entry counts of another.
class ImageFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/korvanel-image-XXXXXX";
    directory = ::mkdtemp(pattern);
  }
  // Runs after a failed ASSERT as well. It can empty the directory only while that is writable, so
  // a test that takes the permission away has to give it back.
  void TearDown() override { fs::remove_all(directory); }

  std::string At(const char* name) const { return (directory / name).string(); }
  // An existing file is replaced whole. The stream is a temporary that closes at the end of the
  // statement, so the bytes are in the file before the caller goes on.
  static void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
  }
  static std::vector<uint8_t> Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Counts direct entries only. A result of 1 after a replace means that the target is there and
  // no temporary file stayed beside it.
  size_t EntriesInDirectory() const {
    return static_cast<size_t>(std::distance(fs::directory_iterator(directory), fs::directory_iterator()));
  }

  fs::path directory;
};

// Bytes wrap at 256, and since 7 is odd the sequence repeats only after 256 bytes, so data shifted
// by a few places is noticed. Patterns with different seeds differ at every position: seeds 3 and
// 9 are 6 apart throughout.
std::vector<uint8_t> Pattern(size_t size, uint8_t seed) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + seed);
  return bytes;
}

TEST_F(ImageFileTest, ReadHeadTakesAtMostTheCapacityAndAcceptsShortFiles) {
  std::string longFile = At("long.bin"), shortFile = At("short.bin");
  Write(longFile, Pattern(40000, 1));
  Write(shortFile, Pattern(100, 2));
  static uint8_t buffer[32768];
  // Starts at a value no read can give, so the call must set it.
  int32_t count = -1;
  ASSERT_TRUE(ReadFileHead(longFile.c_str(), buffer, 32768, count));
  EXPECT_EQ(count, 32768);
  EXPECT_EQ(buffer[32767], Pattern(40000, 1)[32767]);
  ASSERT_TRUE(ReadFileHead(shortFile.c_str(), buffer, 32768, count));
  EXPECT_EQ(count, 100);
  // The buffer still held the long file's byte here, 182; the short file's is 99 x 7 + 2 = 695,
  // which wraps to 183. The different seeds prove that the second read arrived.
  EXPECT_EQ(buffer[99], Pattern(100, 2)[99]);
}

TEST_F(ImageFileTest, ReadHeadFailsForMissingFilesDirectoriesAndEmptyPaths) {
  uint8_t buffer[16];
  int32_t count = 0;
  EXPECT_FALSE(ReadFileHead(At("missing.bin").c_str(), buffer, 16, count));
  // On Linux a directory can be opened for reading and fails only at the read itself, so a read
  // error must not pass for an empty file.
  EXPECT_FALSE(ReadFileHead(directory.c_str(), buffer, 16, count));
  EXPECT_FALSE(ReadFileHead("", buffer, 16, count));
}

// The file is longer than the head, so its last 40000 - 32768 = 7232 bytes have to be carried over
// from the old file.
TEST_F(ImageFileTest, ReplacingKeepsTheBytesBeyondTheHeadAndLeavesNoTemporaryFile) {
  std::string target = At("rom.bin");
  std::vector<uint8_t> old = Pattern(40000, 3);
  Write(target, old);
  std::vector<uint8_t> head = Pattern(32768, 9);
  ASSERT_TRUE(ReplaceFileHead(target.c_str(), head.data(), 32768));
  std::vector<uint8_t> now = Read(target);
  // Checked with ASSERT because the comparisons below walk iterators over that many bytes.
  ASSERT_EQ(now.size(), 40000u);
  EXPECT_TRUE(std::equal(head.begin(), head.end(), now.begin()));
  EXPECT_TRUE(std::equal(old.begin() + 32768, old.end(), now.begin() + 32768));
  EXPECT_EQ(EntriesInDirectory(), 1u);
}

TEST_F(ImageFileTest, ReplacingCreatesAMissingFileAndLengthensAShortOne) {
  std::vector<uint8_t> head = Pattern(32768, 5);
  std::string fresh = At("fresh.bin"), small = At("small.bin");
  Write(small, Pattern(100, 1));
  ASSERT_TRUE(ReplaceFileHead(fresh.c_str(), head.data(), 32768));
  ASSERT_TRUE(ReplaceFileHead(small.c_str(), head.data(), 32768));
  EXPECT_EQ(Read(fresh), head);
  EXPECT_EQ(Read(small), head);
}

// A replacement made as a new file would bring its own permissions, and one put in place under the
// link's name would remove the link. The test asks for neither to happen.
TEST_F(ImageFileTest, ReplacingKeepsPermissionsAndWritesThroughASymbolicLink) {
  std::string target = At("rom.bin"), link = At("link.bin");
  Write(target, Pattern(32768, 1));
  ::chmod(target.c_str(), 0640);
  fs::create_symlink(target, link);
  std::vector<uint8_t> head = Pattern(32768, 2);
  ASSERT_TRUE(ReplaceFileHead(link.c_str(), head.data(), 32768));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Read(target), head);
  struct stat info;
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  // The mask drops the file type bits and leaves the permissions. chmod ignores the umask, so 0640
  // is exactly what the file had before.
  EXPECT_EQ(info.st_mode & 0777, 0640u);
}

// The paths fail for different reasons: no name, a missing parent, a directory as the target, and
// an ordinary file used as a parent. In the last case that file must keep its ten bytes.
TEST_F(ImageFileTest, AFailedReplaceLeavesTheOldFileWhole) {
  std::vector<uint8_t> head = Pattern(32768, 4);
  EXPECT_FALSE(ReplaceFileHead("", head.data(), 32768));
  EXPECT_FALSE(ReplaceFileHead(At("no/such/dir.bin").c_str(), head.data(), 32768));
  EXPECT_FALSE(ReplaceFileHead(directory.c_str(), head.data(), 32768));
  std::string plain = At("plain.bin");
  Write(plain, Pattern(10, 1));
  EXPECT_FALSE(ReplaceFileHead((plain + "/inside.bin").c_str(), head.data(), 32768));
  EXPECT_EQ(Read(plain), Pattern(10, 1));
}

TEST_F(ImageFileTest, AnUnwritableDirectoryOrReadOnlyFileIsNotReplaced) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into any directory and file";
  std::vector<uint8_t> head = Pattern(32768, 4);
  {
    std::string target = At("rom.bin");
    std::vector<uint8_t> old = Pattern(40000, 6);
    Write(target, old);
    ::chmod(directory.c_str(), 0500);  // the temporary file cannot be made
    // Mode 0500 still allows listing and reading but no new entries, so the call must report
    // failure and not fall back to writing over the target in place.
    EXPECT_FALSE(ReplaceFileHead(target.c_str(), head.data(), 32768));
    ::chmod(directory.c_str(), 0700);
    EXPECT_EQ(Read(target), old);
    EXPECT_EQ(EntriesInDirectory(), 1u);
    ::chmod(target.c_str(), 0444);  // a read-only file is not replaced either
    // The directory is writable again, and a rename needs only that, whatever the mode of the file
    // it replaces. The refusal must therefore come from looking at the target's own permission.
    EXPECT_FALSE(ReplaceFileHead(target.c_str(), head.data(), 32768));
    EXPECT_EQ(Read(target), old);
  }
}

// The checked access of the byte area, on an image of the test's own.
RomImage image;

TEST(RomImageAccess, WordsAndFloatsAreLittleEndianAndAllAccessIsCheckedAtBothEnds) {
  // The image is shared at namespace scope, so it is cleared before bytes are compared.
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
  // Neither write may be done in part: the word would have left 0xFF here and the float,
  // 0x3F800000 low byte first, 0x80.
  EXPECT_EQ(image.ReadByte(kAreaSize - 1), 7);
  EXPECT_EQ(image.ReadByte(kAreaSize - 3), 0);
  // The last byte holds 7, yet a word starting there reads as 0 and not as a half-filled value.
  EXPECT_EQ(image.ReadWord(kAreaSize - 1), 0);
  EXPECT_EQ(image.ReadFloat(kAreaSize - 3), 0.0f);
  // Addresses are checked at 64 bits. 1 << 40 has 32 zero low bits, so cutting it to 32 bits first
  // would turn it into address 0, inside the area.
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

TEST(NumberText, ConversionsTruncateTowardZeroAndNeverOverflow) {
  EXPECT_EQ(TruncateToInt32(100.9L), 100);
  EXPECT_EQ(TruncateToInt32(-2.9L), -2);
  // Values beyond the range stop at the nearest limit, and a NaN becomes 0; a plain cast would be
  // undefined for both.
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
  // Reading stops at the first character that does not fit a decimal number, and text without
  // digits gives 0. Unlike strtod, it takes no hexadecimal, infinity or NaN, so "0x10" yields just
  // its leading 0.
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
  // The fraction is cut before the low bits are taken: -2.9 becomes -2, which is 254 in eight
  // bits. 1e20 is too large for 64 bits but divisible by 256, so its low byte is a true 0.
  for (Case c : {Case{300, 8, 44}, Case{-1, 8, 255}, Case{2.9, 8, 2}, Case{-2.9, 8, 254},
                 Case{1e20, 8, 0}, Case{65537, 16, 1}, Case{-1, 16, 65535}, Case{NAN, 8, 0}})
    EXPECT_EQ(LowBitsOfIntegerPart(c.value, c.bits), c.expected) << c.value;
}

}  // namespace
}  // namespace korvanel
