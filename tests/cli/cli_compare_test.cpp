// Comparing with a second image through korvanel-cli: what differs, what is
// taken across, and that the edited image and its tables never change by it.
#include <filesystem>
#include <string>
#include <vector>

#include "cli_fixture.h"

namespace korvanel {
namespace {

// 3 x 2 maps whose column count the image itself holds at 0x7FF0, so a
// comparison image can give its maps another size; Fuel Lo at 256 with its
// multipliers at 256 + columns x 2, Ign Lo at 512, pressure axis at 8.
const std::string kLayout = R"(num getlofuelx() { return readbyte(0x7FF0); }
num getlofuely() { return 2; }
num gethifuelx() { return readbyte(0x7FF0); }
num gethifuely() { return 2; }
num getlofuel() { return 256; }
num gethifuel() { return 320; }
num getloign() { return 512; }
num gethiign() { return 576; }
num getlorpm() { return 16; }
num gethirpm() { return 24; }
num getmapscl() { return 8; }
num getmapsen() { return 1.5; }
num opens = 0;
void open() { opens = opens + 1; MsgBox("opened", ""); }
num getopens() { return opens; }
void save() { MsgBox("saving", ""); }
void close() { MsgBox("closing", ""); }
)";

class CliCompareTest : public CliFolderTest {
 protected:
  void SetUp() override {
    CliFolderTest::SetUp();
    Write("autoexec.txt", kLayout);
    Write("edited.bin", Image(3, 24));
  }
  // An image of `columns`-wide maps: Ign Lo cells (byte 24 + 4 x value), Fuel Lo
  // bytes with multiplier 4, axes, and a constant at 0x6900.
  static std::string Image(int columns, int ignition, int constant = 0x20) {
    std::string image(32768, '\0');
    image[0x7FF0] = static_cast<char>(columns);
    const unsigned char pressure[] = {100, 150, 200};
    for (int i = 0; i < 3; ++i) image[8 + i] = static_cast<char>(pressure[i]);
    image[16] = 1, image[17] = 64;
    for (int i = 0; i < columns * 2; ++i) {
      image[256 + i] = static_cast<char>(10 + i);
      image[512 + i] = static_cast<char>(ignition + i);
    }
    for (int c = 0; c < columns; ++c) image[256 + columns * 2 + c] = 4;
    image[0x6900] = static_cast<char>(constant);
    return image;
  }
  CliResult Run(const std::string& steps) {
    return RunShell(Quoted(ToolPath()) + " " + steps);
  }
};

TEST_F(CliCompareTest, DiffListsCellsAndBytesAndTheEditedImageStaysAsItWas) {
  std::string other = Image(3, 24, 0x21);
  other[512 + 4] = static_cast<char>(24 + 4 + 8);  // Ign Lo row 1, column 1: 2 degrees more
  other[256 + 0] = 11;                             // Fuel Lo row 0, column 0: one step more
  Write("other.bin", other);
  const std::string before = Read("edited.bin");
  CliResult r = Run("open edited.bin dump 2 compare other.bin diff dump 2 call getopens");
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string dump = "in/Hg\t12.20 In/Hg\t3.52 In/Hg\t2.57 psi\n507\t0.00\t0.25\t0.50\n1000\t0.75\t1.00\t1.25\n";
  EXPECT_EQ(r.out, "message [\"\"]: \"opened\"\n" + dump +
                       "Fuel Lo\t0 (507)\t0 (12.20 In/Hg)\t10.00\t11.00\n"
                       "Ign Lo\t1 (1000)\t1 (3.52 In/Hg)\t1.00\t3.00\n"
                       "bytes 0x6900-0x6900: 20 / 21\n"
                       "2 cells and 1 byte range differ\n" +
                       dump + "getopens = 1\nmessage [\"\"]: \"closing\"\n");
  EXPECT_EQ(Read("edited.bin"), before);
}

TEST_F(CliCompareTest, TheScriptsReadTheComparedBytesAndOnlyCommonCellsCount) {
  Write("wide.bin", Image(2, 28));  // its own bytes say 2 columns
  CliResult r = Run("open edited.bin compare wide.bin diff");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Ign Lo: 3 x 2 here, 2 x 2 compared; only the common cells are compared\n"),
            std::string::npos) << r.out;
  // Every common ignition cell is 1 degree lower here; column 2 is not compared.
  EXPECT_NE(r.out.find("Ign Lo\t0 (507)\t1 (3.52 In/Hg)\t0.25\t1.25\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Ign Lo\t0 (507)\t2 ("), std::string::npos) << r.out;
}

// A script that shrinks Fuel Lo leaves its multiplier row where the layout
// functions say: a difference there is a difference of the map's cells, never
// one of the bytes outside the maps.
TEST_F(CliCompareTest, AResizedFuelMapKeepsItsMultiplierRowInsideTheMaps) {
  namespace fs = std::filesystem;
  fs::copy(fs::path(KORVANEL_SOURCE_DIR) / "examples" / "demo", dir,
           fs::copy_options::overwrite_existing | fs::copy_options::recursive);
  std::string other = Read("demo.bin");
  ASSERT_EQ(other.size(), 32768u);
  other[0x6240] = static_cast<char>(other[0x6240] + 1);  // Fuel Lo's multiplier of column 0
  other[0x6900] = static_cast<char>(other[0x6900] ^ 0x5A);  // and one byte outside every map
  Write("other.bin", other);
  CliResult r = Run("open demo.bin eval 'ResizeTable(8, 10, 0)' eval 'PopulateTables()' compare other.bin diff");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.find("bytes 0x6240"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("bytes 0x6900-0x6900: "), std::string::npos) << r.out;
  // Column 0 of all ten rows decodes under the other multiplier.
  EXPECT_NE(r.out.find("10 cells and 1 byte range differ\n"), std::string::npos) << r.out;
}

TEST_F(CliCompareTest, SameShortAndMissingFiles) {
  Write("short.bin", Image(3, 24).substr(0, 100));  // the rest reads as 0: no map, no size
  CliResult r = Run("open edited.bin compare edited.bin diff compare missing.bin diff compare short.bin diff");
  EXPECT_EQ(r.status, 1);  // the missing file was a failure
  EXPECT_EQ(r.err,
            "korvanel-cli: compare: missing.bin: no such file or directory\n"
            "korvanel-cli: compare: short.bin: 100 bytes: the rest reads as 0; cells beyond it are "
            "not compared\n");
  // The same file differs in nothing; a failed compare keeps the one before.
  EXPECT_NE(r.out.find("0 cells and 0 byte ranges differ\nmessage: Failed to open\n0 cells and 0 byte ranges differ\n"),
            std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Fuel Lo: 3 x 2 here, 0 x 2 compared"), std::string::npos) << r.out;
}

TEST_F(CliCompareTest, TakeCopiesTheSelectedCellsAsOneUndoStep) {
  Write("other.bin", Image(3, 40));  // every Ign Lo cell 4 degrees more
  CliResult r = Run("open edited.bin compare other.bin select 2 0 0 1 0 take 2 dump 2 undo get 2 0 0 redo get 2 1 0");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "message [\"\"]: \"opened\"\n"
            "in/Hg\t12.20 In/Hg\t3.52 In/Hg\t2.57 psi\n507\t4.00\t4.25\t0.50\n1000\t0.75\t1.00\t1.25\n"
            "0\n4.25\nmessage [\"\"]: \"closing\"\n");
}

TEST_F(CliCompareTest, ComparingLeavesTheImageBytesAndTheHistoryAlone) {
  Write("other.bin", Image(3, 40, 0x77));
  CliResult r = Run("open edited.bin bytes 256 16 compare other.bin bytes 256 16 bytes 0x6900 1 undo");
  EXPECT_EQ(r.out,
            "message [\"\"]: \"opened\"\n"
            "0x0100  0A 0B 0C 0D 0E 0F 04 04 04 00 00 00 00 00 00 00\n"
            "0x0100  0A 0B 0C 0D 0E 0F 04 04 04 00 00 00 00 00 00 00\n"
            "0x6900  20\n"
            "message [\"\"]: \"closing\"\n");
  EXPECT_EQ(r.err, "korvanel-cli: undo: nothing to undo\n");
}

TEST_F(CliCompareTest, OpeningOrClosingTheEditedImageDropsTheComparison) {
  Write("other.bin", Image(3, 40));
  CliResult r = Run("open edited.bin compare other.bin close diff open edited.bin compare other.bin open edited.bin diff");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "message [\"\"]: \"opened\"\nmessage [\"\"]: \"closing\"\nNothing is compared.\nmessage [\"\"]: \"opened\"\n"
                   "message [\"\"]: \"closing\"\nmessage [\"\"]: \"opened\"\nNothing is compared.\nmessage [\"\"]: \"closing\"\n");
}

}  // namespace
}  // namespace korvanel
