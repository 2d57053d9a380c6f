// Tests of importing maps from another image file with "OpenFile" and "ImportTable".
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <cstring>
#include <vector>

#include "rom/map_import.h"
#include "scripted_rom.h"

namespace korvanel {
namespace {

// These tests let a script choose a donor file and then copy rectangles of its bytes into the
// image. Choosing and importing are separate steps joined by the session's `importPath`: OpenFile
// sets it and ImportTable opens whatever it names at that moment. The ImportTable arguments are
// the offset in the file, the image address, the bytes per row, the number of rows and the
// distance between row starts in the image. Results are checked in the image bytes, in the number
// returned to the script and in what the headless desktop recorded.
constexpr char kImportScript[] = R"(
num choose() { return OpenFile(); }
num strided() { return ImportTable(0, 100, 16, 2, 20); }
num packed() { return ImportTable(40, 500, 8, 3, 8); }
num pastFile() { return ImportTable(90, 600, 20, 1, 20); }
num beforeArea() { return ImportTable(0, 0 - 5, 10, 1, 0); }
num nothing() { return ImportTable(0, 700, 0, 5, 10); }
)";

class MapImport : public ScriptedRom {
 protected:
  void SetUp() override {
    Start(kImportScript);  // as at program start: no import file chosen yet
    source.resize(100);
    // Values run from 1 to 100 without a zero, so a copied byte can't be mistaken for cleared or
    // zero-filled memory.
    for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(i + 1);
    WriteBytes("other.bin", source);
  }
  bool Choose(const char* answer) {
    // With nullptr no answer is queued, which the headless dialog takes as a cancel, and "choose"
    // then returns 0.
    if (answer) desktop.openAnswers.push_back(answer);
    return Call("choose") != 0;
  }
  uint8_t At(int32_t address) { return Image().ReadByte(address); }

  std::vector<uint8_t> source;
};

TEST_F(MapImport, RowsArePackedInTheSourceAndStridedInTheImage) {
  ASSERT_TRUE(Choose("other.bin"));
  EXPECT_STREQ(ProgramSession().importPath, "other.bin");
  // Address 116 is the first of the four gap bytes: row 0 fills 100 to 115 and row 1 starts at 100
  // + 20.
  Image().WriteByte(116, 0xEE);
  EXPECT_EQ(Call("strided"), 1);
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(At(100 + i), source[i]);
    EXPECT_EQ(At(120 + i), source[16 + i]);
  }
  EXPECT_EQ(At(116), 0xEE) << "between the rows nothing changes";
  EXPECT_EQ(At(136), 0);
  EXPECT_EQ(Call("packed"), 1);
  for (int i = 0; i < 24; ++i) EXPECT_EQ(At(500 + i), source[40 + i]);
  // Zero bytes per row counts as success even with five rows asked for.
  EXPECT_EQ(Call("nothing"), 1);
  EXPECT_EQ(At(700), 0);
}

TEST_F(MapImport, BytesTheFileDoesNotHoldAreZeroAndTheAreaIsNeverLeft) {
  ASSERT_TRUE(Choose("other.bin"));
  // The marks show that the missing ten bytes are really written as zero, not skipped.
  for (int i = 0; i < 20; ++i) Image().WriteByte(600 + i, 0xAA);
  EXPECT_EQ(Call("pastFile"), 1);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(At(600 + i), source[90 + i]);
  for (int i = 10; i < 20; ++i) EXPECT_EQ(At(600 + i), 0);
  // The first five bytes would go below address 0.
  EXPECT_EQ(Call("beforeArea"), 1);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(At(i), source[5 + i]);
  // Row 0 runs off the end of the area after 6 bytes; row 1 lands at 0.
  uint8_t buffer[20];
  for (int i = 0; i < 20; ++i) buffer[i] = static_cast<uint8_t>(200 + i);
  // Row 1 starts at (kAreaSize - 6) - (kAreaSize - 6) = 0. Its data begins at buffer[10], because
  // the four bytes cut from row 0 still count in the source.
  CopyRectangle(Image(), buffer, 20, 0, kAreaSize - 6, 10, 2, -(kAreaSize - 6));
  for (int i = 0; i < 6; ++i) EXPECT_EQ(At(kAreaSize - 6 + i), buffer[i]);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(At(i), buffer[10 + i]);
  // A rectangle larger than the whole area is refused and changes nothing.
  const char* huge[8] = {"0", "0", "2000000000", "2000000000", "1", "", "", ""};
  EXPECT_EQ(NativeImportTable(ProgramSession(), huge), 0);
  EXPECT_EQ(At(0), buffer[10]);
}

TEST_F(MapImport, WithoutAChosenFileOrAfterACancelNothingIsImported) {
  EXPECT_EQ(Call("strided"), 0) << "before any OpenFile the path names no file";
  ASSERT_TRUE(Choose("other.bin"));
  EXPECT_FALSE(Choose(nullptr));
  EXPECT_STREQ(ProgramSession().importPath, "*.bin");
  EXPECT_EQ(Call("strided"), 0);
  EXPECT_EQ(At(100), 0);
  EXPECT_TRUE(desktop.details.empty()) << "a cancel is no failure";
  ASSERT_TRUE(Choose("missing.bin"));  // a dialog may answer with a file that is gone
  EXPECT_EQ(Call("strided"), 0);
  EXPECT_EQ(desktop.details,
            std::vector<std::string>{"missing.bin: no such file or directory"});
  EXPECT_TRUE(desktop.messages.empty()) << "the script learns it from the result";
}

#ifndef _WIN32  // a FIFO as POSIX makes one
TEST_F(MapImport, AFifoIsRefusedAtOnce) {
  ASSERT_EQ(::mkfifo("donor.fifo", 0600), 0);
  ASSERT_TRUE(Choose("donor.fifo"));
  EXPECT_EQ(Call("strided"), 0);
  EXPECT_EQ(desktop.details, std::vector<std::string>{"donor.fifo: not a regular file"});
  EXPECT_EQ(FailuresReported(), 1);
}
#endif

TEST_F(MapImport, EveryImportReadsTheFileAfresh) {
  ASSERT_TRUE(Choose("other.bin"));
  EXPECT_EQ(Call("strided"), 1);
  source[0] = 0x55;
  // OpenFile isn't called again, so the second import has only the stored path to go by.
  WriteBytes("other.bin", source);
  EXPECT_EQ(Call("strided"), 1);
  EXPECT_EQ(At(100), 0x55);
}

}  // namespace
}  // namespace korvanel
