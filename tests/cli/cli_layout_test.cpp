// korvanel-cli's steps for layout authors: the layout report, check before and
// after an image is open, and the byte sum.
#include <unistd.h>

#include <string>

#include "cli_fixture.h"

namespace korvanel {
namespace {

class CliLayoutTest : public CliFolderTest {
 protected:
  void SetUp() override {
    CliFolderTest::SetUp();
    // 32768 zero bytes give addresses 0 to 0x7FFF; the range and sum expectations below depend on
    // both the size and the zeros.
    Write("rom.bin", std::string(32768, '\0'));
  }
  // The small layout with some of its answers replaced ("num getloign() { return 260; }").
  void Layout(const std::string& changes) { Write("autoexec.txt", kSmallLayout + changes); }
};

TEST_F(CliLayoutTest, TheDemosLayoutHasNoWarningAndItsCheckPasses) {
  const std::string demo = std::string(KORVANEL_SOURCE_DIR) + "/examples/demo";
  // RunShell is used directly because Run would add -C for the test's own folder. The captured
  // output still goes to the temporary folder, not into the demo's.
  CliResult r = RunShell(Quoted(ToolPath()) + " -C " + Quoted(demo) + " open demo.bin layout check");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // The expected text pins the demo's script line numbers, so moving a function in its
  // autoexec.txt changes this test. The ranges follow from the sizes: 16 x 20 cells are 320
  // (0x140) bytes, so Fuel Lo's cells fill 0x6100-0x623F and its 16 multipliers end at 0x624F.
  EXPECT_EQ(r.out,
            "Fuel Lo            0x6100-0x624F   16 x 20 cells, multipliers 0x6240-0x624F     getlofuel (autoexec.txt:23)\n"
            "Fuel Hi            0x6300-0x644F   16 x 20 cells, multipliers 0x6440-0x644F     gethifuel (autoexec.txt:24)\n"
            "Ign Lo             0x6500-0x663F   16 x 20 cells                                getloign (autoexec.txt:25)\n"
            "Ign Hi             0x6700-0x683F   16 x 20 cells                                gethiign (autoexec.txt:26)\n"
            "Low-cam rpm axis   0x6010-0x6023   20 bytes                                     getlorpm (autoexec.txt:12)\n"
            "High-cam rpm axis  0x6030-0x6043   20 bytes                                     gethirpm (autoexec.txt:13)\n"
            "Pressure axis      0x6000-0x600F   16 bytes                                     getmapscl (autoexec.txt:8)\n"
            "\"save\" writes no byte of the image besides the maps' encode\n"
            "No warnings.\n");
}

// Each broken placing with the warnings it must give; `check` after `open`
// prints the same warnings and fails, `check` before it knows none of them.
TEST_F(CliLayoutTest, BrokenPlacingsGiveTheirWarnings) {
  const struct {
    const char* changes;
    std::vector<std::string> warnings;
  } cases[] = {
      {"", {}},
      // Ign Lo over the end of Fuel Lo's cells and its multiplier row.
      {"num getloign() { return 260; }\n",
       {"autoexec.txt:13: Ign Lo (0x0104-0x0109) overlaps Fuel Lo (0x0100-0x0108) at 0x0104-0x0108: saving "
        "writes one map over the other"}},
      // Fuel Hi past the image's end; the pressure axis inside Ign Hi.
      {"num gethifuel() { return 32760; }\nnum getmapscl() { return 577; }\n",
       {"autoexec.txt:13: Fuel Hi (0x7FF8-0x8000) runs past the image's last byte 0x7FFF: bytes past it read as 0 "
        "and edits there are never saved",
        "autoexec.txt:14: Pressure axis (0x0241-0x0243) overlaps Ign Hi (0x0240-0x0245) at 0x0241-0x0243: editing "
        "the map changes the axis"}},
      // A checksum byte inside Fuel Hi: told even when the byte is right already.
      {"num save() { writebyte(325, readbyte(325)); writebyte(32767, 9); }\n",
       {"autoexec.txt:13: \"save\" writes 0x0145, inside Fuel Hi (0x0140-0x0148): the map is encoded after "
        "\"save\", so what \"save\" wrote there is lost"}},
      // Sizes a map cannot have.
      {"num gethifuely() { return 40; }\n",
       {"autoexec.txt:13: 'gethifuely' gives 40 rows: a map has 0 to 32, so the tables keep 32"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.changes);
    Layout(c.changes);
    CliResult before = Run({"check"});
    EXPECT_EQ(before.status, 0) << before.out << before.err;
    CliResult after = Run({"open", "rom.bin", "check"});
    std::string expected;
    for (const std::string& warning : c.warnings) expected += warning + "\n";
    // The whole output is compared: this layout shows no messages of its own, so a case without
    // warnings must print nothing at all.
    EXPECT_EQ(after.out, expected);
    EXPECT_EQ(after.status, c.warnings.empty() ? 0 : 1) << after.err;
    // The layout step reports the same warnings but keeps status 0; only check turns them into a
    // failure.
    CliResult report = Run({"open", "rom.bin", "layout"});
    EXPECT_EQ(report.status, 0) << report.err;
    // The empty case needs its own text to look for, since searching for an empty string would
    // succeed in any output.
    EXPECT_NE(report.out.find(c.warnings.empty() ? "No warnings.\n" : expected), std::string::npos) << report.out;
  }
}

TEST_F(CliLayoutTest, TheReportTellsWhatSaveWritesAndLeavesTheImageAsItWas) {
  Layout("num save() { writebyte(32767, 7); writebyte(32766, 7); writebyte(100, 1); }\n");
  CliResult r = Run({"open", "rom.bin", "layout", "bytes", "32766", "2", "bytes", "100", "1", "save", "bytes", "32766", "2"});
  EXPECT_EQ(r.status, 0) << r.err;
  // The script writes 32767, 32766 and then 100; the report sorts the addresses and joins
  // neighbours into one range.
  EXPECT_NE(r.out.find("\"save\" writes 0x0064, 0x7FFE-0x7FFF\nNo warnings.\n"), std::string::npos) << r.out;
  // The trial ran on a copy: the image changes only at the real save.
  EXPECT_NE(r.out.find("0x7FFE  00 00\n0x0064  00\n0x7FFE  07 07\n"), std::string::npos) << r.out;
}

TEST_F(CliLayoutTest, CheckFailsForScriptFilesThatWereNotLoaded) {
  Layout("");
  ASSERT_EQ(::symlink("nothing-here.als", (dir / "broken.als").c_str()), 0);
  // The two links point at each other, so neither resolves to a file, while broken.als names a
  // target that does not exist. All three must get the same message.
  ASSERT_EQ(::symlink("loop-b.als", (dir / "loop-a.als").c_str()), 0);
  ASSERT_EQ(::symlink("loop-a.als", (dir / "loop-b.als").c_str()), 0);
  CliResult r = Run({"check"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out,
            "broken.als:1: a link that leads to no file (dangling, or a loop of links): it was not loaded\n"
            "loop-a.als:1: a link that leads to no file (dangling, or a loop of links): it was not loaded\n"
            "loop-b.als:1: a link that leads to no file (dangling, or a loop of links): it was not loaded\n");
  // Opening the dangling link for writing would have created its target.
  EXPECT_FALSE(std::filesystem::exists(dir / "nothing-here.als")) << "a dangling link is not followed";
}

TEST_F(CliLayoutTest, CheckFailsForTextPastTheLimitAndNamesTheLine) {
  Write("autoexec.txt", std::string(131065, '\n') + "num a = 1;\n");
  Write("b.als", "num b = 2;\nnum c = 3;\n");
  CliResult r = Run({"check"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "message: The script text is full (131071 characters): the rest of autoexec.txt from line 131066 "
                   "was dropped, and 1 later file added nothing\n"
                   "autoexec.txt:131066: the script text is full (131071 characters): the rest of this file from here "
                   "was dropped\n"
                   "b.als:1: the script text is full (131071 characters): nothing of this file was loaded\n");
}

TEST_F(CliLayoutTest, SumAddsTheBytesOfARange) {
  Layout("num fill() { writebyte(0, 255); writebyte(1, 255); writebyte(2, 3); writebyte(32767, 1); return 0; }\n");
  const struct {
    const char* address;
    const char* count;
    const char* printed;
  } cases[] = {
      {"0", "3", "sum of 3 bytes from 0x0000 to 0x0002: 513 (0x201); modulo 256: 1 (0x01)\n"},
      {"0", "32768", "sum of 32768 bytes from 0x0000 to 0x7FFF: 514 (0x202); modulo 256: 2 (0x02)\n"},
      {"0x7FFF", "1", "sum of 1 byte from 0x7FFF to 0x7FFF: 1 (0x1); modulo 256: 1 (0x01)\n"},
      {"0xFFFFF", "16", "sum of 1 byte from 0xFFFFF to 0xFFFFF: 0 (0x0); modulo 256: 0 (0x00)\n"},
      {"5", "0", "sum of 0 bytes: 0; modulo 256: 0 (0x00)\n"},
  };
  for (const auto& c : cases) {
    // fill changes only the image in memory, so every case starts again from zeros. The first sums
    // 255 + 255 + 3 = 513, which is 2 * 256 + 1; the whole image adds the 1 at 32767. A range
    // starting at 0xFFFFF is cut to the one address left, which lies past the image and reads 0.
    CliResult r = Run({"open", "rom.bin", "call", "fill", "sum", c.address, c.count});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, std::string("fill = 0\n") + c.printed);
  }
  // One past the last address is refused as a bad command line, hence status 2 rather than 1.
  CliResult bad = Run({"sum", "0x100000", "1"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.err, "korvanel-cli: sum: '0x100000' is not an address from 0 to 0xFFFFF\n");
}

}  // namespace
}  // namespace korvanel
