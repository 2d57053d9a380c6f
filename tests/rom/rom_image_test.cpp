// Tests of the image's File commands: Open, Save, Save As and Close, with the
// script hooks they call and the tables they point at the maps.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "rom/map_codecs.h"
#include "scripted_rom.h"

namespace korvanel {
namespace {

// Every hook leaves its mark: the questions of Open append one digit each to
// `trail`, in the order asked; the sizes come from bytes of the image itself.
constexpr char kHookScript[] = R"(
num trail = 0;
num closes = 0;
num seenAtClose = 0;
num saves = 0;
num mark(num code) { trail = (trail * 10) + code; return 0; }
num open() { mark(1); }
num getlofuelx() { mark(2); return readbyte(32000); }
num getlofuely() { mark(3); return readbyte(32001); }
num gethifuelx() { mark(4); return readbyte(32002); }
num gethifuely() { mark(5); return readbyte(32003); }
num getloign() { mark(6); return 1000; }
num getlofuel() { mark(7); return 3000; }
num gethiign() { mark(8); return 2000; }
num gethifuel() { mark(9); return 4000; }
num close() { closes = closes + 1; seenAtClose = readbyte(5); }
num save() { saves = saves + 1; }
num gettrail() { return trail; }
num getcloses() { return closes; }
num getseen() { return seenAtClose; }
num getsaves() { return saves; }
)";

// Builds a file whose bytes follow i * 13 + 1 modulo 256, so neighbouring bytes differ and a
// shifted copy shows up; byte 5 is 66 and byte 1000 is 201. The four sizes go to the addresses
// where the hook script's size questions read them.
std::vector<uint8_t> ImageBytes(size_t size, uint8_t lowColumns, uint8_t lowRows,
                                uint8_t highColumns, uint8_t highRows) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 13 + 1);
  // The last size sits at index 32003, so a shorter file keeps the bare pattern and its size
  // arguments are ignored.
  if (size > 32003) {
    bytes[32000] = lowColumns, bytes[32001] = lowRows;
    bytes[32002] = highColumns, bytes[32003] = highRows;
  }
  return bytes;
}

// Each test begins with the hook script started and no image open, so the counters and `trail` are
// 0 and the first Open has nothing to close.
class RomImageCommands : public ScriptedRom {
 protected:
  void SetUp() override { Start(kHookScript); }
  // The range is half open: `to` itself is not looked at, which lets kAreaSize be passed as the
  // end.
  bool AllZero(int32_t from, int32_t to) {
    return std::all_of(Image().data + from, Image().data + to, [](uint8_t b) { return b == 0; });
  }
  // These values have to match the handles the tables have in the session, since the repaint lists
  // below are compared entry by entry.
  static constexpr WindowHandle kFuelLoWindow = static_cast<WindowHandle>(11);
  static constexpr WindowHandle kFuelHiWindow = static_cast<WindowHandle>(12);
  static constexpr WindowHandle kIgnLoWindow = static_cast<WindowHandle>(13);
  static constexpr WindowHandle kIgnHiWindow = static_cast<WindowHandle>(14);
};

TEST_F(RomImageCommands, OpenRunsOpenThenAsksTheEightQuestionsInOrderAndRepaints) {
  ASSERT_TRUE(OpenImage(ImageBytes(32768, 0, 0, 0, 0)));
  // Each hook shifts the trail one decimal place and adds its digit, so "open" followed by the
  // first question gives 12. A hook left out, repeated or called out of turn would change the
  // final number.
  EXPECT_EQ(Call("gettrail"), 123456789);
  EXPECT_TRUE(Image().IsOpen());
  EXPECT_STREQ(Image().Path(), "image.bin");
  using Repaint = std::pair<WindowHandle, bool>;
  // The order counts too: both ignition tables come first, then both fuel tables, and the main
  // window last.
  const std::vector<Repaint> expected = {{kIgnLoWindow, true}, {kIgnHiWindow, true},
                                         {kFuelLoWindow, true}, {kFuelHiWindow, true},
                                         {HeadlessDesktop::kMainWindow, true}};
  EXPECT_EQ(desktop.invalidated, expected);
  EXPECT_EQ(desktop.mainWindowGrowths, 1);
  EXPECT_TRUE(desktop.messages.empty());
}

TEST_F(RomImageCommands, OpenPointsEachTableAtItsMapWithClampedSizesAndDecodesIt) {
  // The low maps ask for 40 columns, which is more than a table holds, and are cut to 32; the 3
  // rows fit and stay. An ignition byte b reads as (b - 24) / 4, so 64 gives 10.0 and 24 gives
  // 0.0.
  std::vector<uint8_t> bytes = ImageBytes(32768, 40, 3, 2, 2);
  bytes[1000] = 64;              // Ign Lo (0, 0): 10.0
  bytes[2000 + 2 + 1] = 24;      // Ign Hi (1, 1): 0.0
  bytes[4000] = 10;              // Fuel Hi (0, 0) ...
  // The multipliers follow the cells, so for a 2 by 2 map the first one is at offset 4. The value
  // is the cell byte divided by it: 10 / 2 = 5.0.
  bytes[4000 + 4] = 2;           // ... under multiplier 2: 5.0
  ASSERT_TRUE(OpenImage(bytes));
  struct Expected {
    TableNumber table;
    int32_t source, columns, rows;
  };
  for (Expected e : {Expected{kIgnLo, 1000, 32, 3}, Expected{kIgnHi, 2000, 2, 2},
                     Expected{kFuelLo, 3000, 32, 3}, Expected{kFuelHi, 4000, 2, 2}}) {
    EXPECT_EQ(Table(e.table).source, e.source);
    EXPECT_EQ(Table(e.table).columns, e.columns);
    EXPECT_EQ(Table(e.table).rows, e.rows);
  }
  EXPECT_FLOAT_EQ(Table(kIgnLo).GetValue(0, 0), 10.0f);
  EXPECT_FLOAT_EQ(Table(kIgnHi).GetValue(1, 1), 0.0f);
  EXPECT_FLOAT_EQ(Table(kFuelHi).GetValue(0, 0), 5.0f);
}

TEST_F(RomImageCommands, AShortFileFillsOnlyItsBytesOfAClearedImage) {
  ASSERT_TRUE(OpenImage(ImageBytes(32768, 0, 0, 0, 0), "first.bin"));
  Image().WriteByte(50000, 9);  // scratch space beyond the image
  std::vector<uint8_t> small = ImageBytes(100, 0, 0, 0, 0);
  ASSERT_TRUE(OpenImage(small, "small.bin"));
  // Only the second Open found an image to close, so the hook ran once.
  EXPECT_EQ(Call("getcloses"), 1);
  EXPECT_TRUE(std::equal(small.begin(), small.end(), Image().data));
  // The range takes in address 50000, so the mark left in the scratch space must be gone as well
  // as the rest of the first image.
  EXPECT_TRUE(AllZero(100, kAreaSize));
}

// The dialog comes before the close: a cancelled one keeps the image as it was.
TEST_F(RomImageCommands, OpenCancelledAfterAnImageKeepsTheImage) {
  const std::vector<uint8_t> bytes = ImageBytes(32768, 0, 0, 0, 0);
  ASSERT_TRUE(OpenImage(bytes));
  EXPECT_FALSE(Image().Open());  // no answer queued: the dialog is cancelled
  EXPECT_EQ(Call("getcloses"), 0) << "close runs only for a file chosen";
  EXPECT_TRUE(Image().IsOpen());
  EXPECT_STREQ(Image().Path(), "image.bin");
  EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), Image().data));
}

TEST_F(RomImageCommands, AFileThatCannotBeReadFailsToOpenButCountsAsOpen) {
  // One name doesn't exist and the other is a directory; both must end in the same state.
  for (const char* unreadable : {"missing.bin", "."}) {
    desktop.openAnswers.push_back(unreadable);
    EXPECT_FALSE(Image().Open());
    ASSERT_EQ(desktop.messages.size(), 1u) << unreadable;
    EXPECT_EQ(desktop.messages[0].text, "Failed to open");
    EXPECT_EQ(desktop.messages[0].caption, "");
    EXPECT_EQ(Call("gettrail"), 0) << "\"open\" is not called";
    EXPECT_TRUE(Image().IsOpen());
    EXPECT_STREQ(Image().Path(), unreadable);
    // The failed image counts as open, so it is closed here to give the next pass a fresh start.
    // This also runs the "close" hook, once per name, which gives the 2 checked after the loop.
    Image().Close();
    desktop.messages.clear();
  }
  EXPECT_EQ(Call("getcloses"), 2);
}

#ifndef _WIN32  // FIFOs and hard links as POSIX makes them
// Only regular files are read or replaced: a FIFO (which would make the read
// wait for a writer) and a directory fail at once, with the reason beside the
// message box, and the FIFO is still a FIFO afterwards.
TEST_F(RomImageCommands, FifosAndDirectoriesAreRefusedAtOnceWithTheReason) {
  ASSERT_EQ(::mkfifo("demo.fifo", 0600), 0);
  ASSERT_TRUE(std::filesystem::create_directory("folder.bin"));
  struct Case {
    const char* path;
    const char* reason;
  };
  for (Case c : {Case{"demo.fifo", "not a regular file"}, Case{"folder.bin", "is a directory"}}) {
    desktop.messages.clear();
    desktop.details.clear();
    desktop.openAnswers.push_back(c.path);
    EXPECT_FALSE(Image().Open());
    ASSERT_EQ(desktop.messages.size(), 1u) << c.path;
    EXPECT_EQ(desktop.messages[0].text, "Failed to open");
    EXPECT_EQ(desktop.details, std::vector<std::string>{std::string(c.path) + ": " + c.reason});
    EXPECT_EQ(Call("gettrail"), 0) << "\"open\" is not called";
    Image().Close();
  }

  // The save half needs a readable image first. SaveAs then gets the same two paths, and each must
  // be turned down before anything is written there.
  ASSERT_TRUE(OpenImage(ImageBytes(32768, 0, 0, 0, 0)));
  for (Case c : {Case{"demo.fifo", "not a regular file"}, Case{"folder.bin", "is a directory"}}) {
    desktop.messages.clear();
    desktop.details.clear();
    desktop.saveAnswers.push_back(c.path);
    Image().SaveAs();
    ASSERT_EQ(desktop.messages.size(), 1u) << c.path;
    EXPECT_EQ(desktop.messages[0].text, "Failed to save");
    EXPECT_EQ(desktop.details, std::vector<std::string>{std::string(c.path) + ": " + c.reason +
                                                        "; the image is still unsaved"});
    // The method stays None because neither way of writing was completed.
    EXPECT_EQ(Image().LastSaveMethod(), SaveMethod::None);
  }
  struct stat info {};
  // A rename onto the FIFO's name would have put a regular file in its place, so the type is
  // looked up again after the save attempt.
  ASSERT_EQ(::stat("demo.fifo", &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
  // Two refused opens and two refused saves, each reported once.
  EXPECT_EQ(FailuresReported(), 4);
}

// Which way a save goes, seen from the image: rename for a plain file, in place
// for one with a second link, which stays one file with the new bytes.
TEST_F(RomImageCommands, SaveRenamesAPlainFileAndWritesAHardLinkedOneInPlace) {
  ASSERT_TRUE(OpenImage(ImageBytes(40000, 0, 0, 0, 0)));
  Image().WriteByte(9, 201);
  Image().Save();
  EXPECT_EQ(Image().LastSaveMethod(), SaveMethod::Rename);
  // A rename would give the name image.bin to a new file and leave second.bin holding the old
  // bytes. Reading the result through second.bin therefore shows that the shared file itself was
  // written.
  std::filesystem::create_hard_link("image.bin", "second.bin");
  Image().WriteByte(9, 202);
  Image().Save();
  EXPECT_EQ(Image().LastSaveMethod(), SaveMethod::InPlace);
  EXPECT_EQ(ReadBytes("second.bin")[9], 202);
  // The file is longer than the image, so its full length shows that writing in place did not cut
  // off the tail.
  EXPECT_EQ(ReadBytes("second.bin").size(), 40000u);
  EXPECT_TRUE(desktop.messages.empty());
  EXPECT_EQ(FailuresReported(), 0);
}
#endif  // _WIN32

TEST_F(RomImageCommands, SaveEncodesTheTablesAndRewritesOnlyTheImageOfALongerFile) {
  std::vector<uint8_t> original = ImageBytes(40000, 1, 1, 0, 0);
  ASSERT_TRUE(OpenImage(original));
  // The cell is stored as 12.6 * 4 + 24 = 74.4, which becomes byte 74. That byte reads back as (74
  // - 24) / 4 = 12.5, the value the table shows after the save.
  Table(kIgnLo).SetValue(0, 0, 12.6f);
  Image().WriteByte(10, 77);
  Image().WriteByte(32768 + 5, 9);  // beyond the image: never reaches the file
  Image().Save();
  EXPECT_EQ(Call("getsaves"), 1);
  EXPECT_TRUE(desktop.messages.empty());
  std::vector<uint8_t> saved = ReadBytes("image.bin");
  ASSERT_EQ(saved.size(), 40000u);
  EXPECT_TRUE(std::equal(Image().data, Image().data + kImageSize, saved.begin()));
  EXPECT_EQ(saved[1000], 74) << "the table was encoded before the write";
  EXPECT_EQ(saved[10], 77);
  // The last 40000 - 32768 = 7232 bytes lie outside the image and must come through the save
  // unchanged.
  EXPECT_TRUE(std::equal(original.begin() + kImageSize, original.end(), saved.begin() + kImageSize));
  EXPECT_FLOAT_EQ(Table(kIgnLo).GetValue(0, 0), 12.5f);
}

TEST_F(RomImageCommands, SavingWithoutAPathOrToAnUnwritablePlaceFails) {
  Image().Save();  // no image was ever opened: the path is empty
  // The "save" hook runs before the path is looked at, so it counts even a save that can't
  // succeed.
  EXPECT_EQ(Call("getsaves"), 1);
  ASSERT_EQ(desktop.messages.size(), 1u);
  EXPECT_EQ(desktop.messages[0].text, "Failed to save");
  EXPECT_EQ(desktop.messages[0].caption, "");

  desktop.saveAnswers.push_back("no-such-folder/new.bin");
  Image().SaveAs();
  ASSERT_EQ(desktop.messages.size(), 2u);
  EXPECT_EQ(desktop.messages[1].text, "Failed to save");
  EXPECT_FALSE(std::filesystem::exists("no-such-folder"));
  // The message box carries only the short text; the reason goes to the details, one entry per
  // failed save.
  EXPECT_EQ(desktop.details,
            (std::vector<std::string>{
                "no file to write to; the image is still unsaved",
                "no-such-folder/new.bin: no such file or directory; the image is still unsaved"}));
}

TEST_F(RomImageCommands, SaveAsCancelledHasEncodedTheTablesButWritesNoFile) {
  ASSERT_TRUE(OpenImage(ImageBytes(32768, 1, 1, 0, 0)));
  // The encoded value would be -7.5 * 4 + 24 = -6, below what a byte can hold, so it is stored as
  // 0.
  Table(kIgnLo).SetValue(0, 0, -7.5f);
  Image().SaveAs();
  // The hook and the encoding come before the dialog, and a cancel doesn't undo them. Afterwards
  // byte 1000 is 0 in memory while the file on disk still has 201.
  EXPECT_EQ(Call("getsaves"), 1);
  EXPECT_EQ(Image().data[1000], 0);
  EXPECT_STREQ(Image().Path(), "image.bin");
  EXPECT_EQ(ReadBytes("image.bin")[1000], ImageBytes(32768, 1, 1, 0, 0)[1000]);
  EXPECT_TRUE(desktop.messages.empty());
}

TEST_F(RomImageCommands, SaveAsWritesTheNewPathAndLaterSavesGoThere) {
  ASSERT_TRUE(OpenImage(ImageBytes(32768, 0, 0, 0, 0)));
  desktop.saveAnswers.push_back("copy.bin");
  Image().SaveAs();
  EXPECT_STREQ(Image().Path(), "copy.bin");
  Image().WriteByte(7, 201);
  // No dialog answer is queued here: Save takes the path that SaveAs left in the image.
  Image().Save();
  std::vector<uint8_t> copy = ReadBytes("copy.bin");
  ASSERT_EQ(copy.size(), 32768u);
  EXPECT_EQ(copy[7], 201);
  EXPECT_EQ(ReadBytes("image.bin"), ImageBytes(32768, 0, 0, 0, 0));
  // SaveAs and Save each run the "save" hook once.
  EXPECT_EQ(Call("getsaves"), 2);
}

// The dialogs edit a 512-character name: an answer that does not fit must not
// be cut into the name of some other file; it is refused with a message.
TEST_F(RomImageCommands, AChosenPathTooLongForTheDialogIsRefusedAndCountsAsCancelled) {
  // Repeating "./" lengthens the path without leaving the current folder. The 500 characters plus
  // the 11 of "victim.binx" make exactly 511, so a cut at the limit would name a real file here;
  // ".extra" brings the whole to 517.
  std::string folders;
  while (folders.size() < 500) folders += "./";
  const std::string cut = folders + "victim.binx";  // the first 511 characters
  const std::string chosen = cut + ".extra";
  ASSERT_EQ(cut.size(), 511u);
  ASSERT_TRUE(OpenImage(ImageBytes(32768, 0, 0, 0, 0)));
  desktop.saveAnswers.push_back(chosen);
  Image().SaveAs();
  EXPECT_STREQ(Image().Path(), "image.bin");
  EXPECT_FALSE(std::filesystem::exists("victim.binx"));
  EXPECT_FALSE(std::filesystem::exists("victim.binx.extra"));

  // Now the file with the cut name exists, so opening it by mistake would succeed. Its first byte
  // would then be 0xAB, whereas the image already open starts with 1.
  WriteBytes("victim.binx", std::vector<uint8_t>(32768, 0xAB));
  desktop.openAnswers.push_back(chosen);
  EXPECT_FALSE(Image().Open());
  EXPECT_STREQ(Image().Path(), "image.bin") << "a refused name is a cancelled dialog";
  EXPECT_NE(Image().data[0], 0xAB) << "the cut name's file was not read";
  ASSERT_EQ(desktop.messages.size(), 2u);
  for (const auto& message : desktop.messages)
    EXPECT_EQ(message.text, "File name too long (517 characters; the limit is 511)");
  EXPECT_EQ(FailuresReported(), 2);
}

TEST_F(RomImageCommands, CloseRunsCloseOnTheIntactImageThenClearsItButNotTheTables) {
  std::vector<uint8_t> bytes = ImageBytes(32768, 1, 1, 0, 0);
  bytes[1000] = 64;
  ASSERT_TRUE(OpenImage(bytes));
  // Open has queued its own repaints, which must not mix with those of Close.
  desktop.invalidated.clear();
  Image().Close();
  EXPECT_EQ(Call("getcloses"), 1);
  // The hook copied byte 5 while it ran. Had the area been cleared first, it would have seen 0
  // instead of 66.
  EXPECT_EQ(Call("getseen"), bytes[5]);
  EXPECT_FALSE(Image().IsOpen());
  EXPECT_STREQ(Image().Path(), "");
  EXPECT_TRUE(AllZero(0, kAreaSize));
  EXPECT_EQ(Table(kIgnLo).source, 1000);
  // The table keeps its decoded value. Decoding again from the cleared area would give (0 - 24) /
  // 4 = -6.0.
  EXPECT_FLOAT_EQ(Table(kIgnLo).GetValue(0, 0), 10.0f);
  using Repaint = std::pair<WindowHandle, bool>;
  const std::vector<Repaint> expected = {{kIgnLoWindow, true}, {kIgnHiWindow, true},
                                         {kFuelLoWindow, true}, {kFuelHiWindow, true}};
  // Unlike Open, Close repaints only the four table windows and not the main one.
  EXPECT_EQ(desktop.invalidated, expected);
}

}  // namespace
}  // namespace korvanel

namespace korvanel {
namespace {

// Answers no ROM could mean: every size and address far outside any range.
constexpr char kAbsurdScript[] = R"(
num getlofuelx() { return 1e30; }
num getlofuely() { return 1e30; }
num gethifuelx() { return 0 - 1e30; }
num gethifuely() { return 1e30; }
num getloign() { return 1e30; }
num gethiign() { return 0 - 1e30; }
num getlofuel() { return 2147483000; }
num gethifuel() { return 0 - 1e30; }
num getmapscl() { return 1e30; }
num getmapsen() { return 1e300; }
num getlorpm() { return 0 - 1e30; }
)";

// This script has no "open", "close" or "save" function, so the tests also rely on Open and Save
// working when those hooks are absent.
class AbsurdLayout : public ScriptedRom {
 protected:
  void SetUp() override { Start(kAbsurdScript); }
};

TEST_F(AbsurdLayout, MapsFarOutsideTheAreaAreClampedReadAsZeroAndNeverWritten) {
  std::vector<uint8_t> bytes(32768);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 5 + 3);
  ASSERT_TRUE(OpenImage(bytes));
  // A size of 1e30 is held at the table's limit of 32, and one of -1e30 becomes 0, which leaves
  // the table without cells.
  EXPECT_EQ(Table(kIgnLo).columns, 32);
  EXPECT_EQ(Table(kIgnLo).rows, 32);
  EXPECT_EQ(Table(kIgnHi).columns, 0);
  EXPECT_FLOAT_EQ(Table(kIgnLo).GetValue(31, 31), -6.0f);  // byte 0 from outside
  // The fuel map's multiplier also lies outside the area and reads as 0, yet the value must come
  // out as a plain 0.
  EXPECT_FLOAT_EQ(Table(kFuelLo).GetValue(31, 31), 0.0f);
  // Fills a whole row of a map whose address, 2147483000, is far beyond the area, so the save has
  // 32 changed cells to encode and nowhere to put them.
  for (int c = 0; c < 32; ++c) Table(kFuelLo).SetValue(c, 0, 500.0f);
  Image().Save();
  EXPECT_TRUE(desktop.messages.empty());
  EXPECT_EQ(ReadBytes("image.bin"), bytes) << "no encoder wrote inside the image";
  // The scratch space above the image is checked separately, because a stray write there would
  // never reach the file.
  EXPECT_TRUE(std::all_of(Image().data + kImageSize, Image().data + kAreaSize,
                          [](uint8_t b) { return b == 0; }));
  Table(kFuelLo).SetSelected(0, 0, true);
  Table(kFuelLo).MultiplySelected(1e30f);
  Table(kFuelLo).MultiplySelected(1e30f);  // infinity: stored capped, not wrapped
  Image().Save();
  EXPECT_EQ(ReadBytes("image.bin"), bytes);
  // The labels draw on the script's scale and rpm answers, which are just as far out of range, and
  // must still print as ordinary finite numbers.
  EXPECT_STREQ(PressureLabel(3), "31567995.29");
  EXPECT_STREQ(LowCamRpmLabel(2), "7940");
}

}  // namespace
}  // namespace korvanel
