// The recent files: their order and limit, their place in the settings store,
// and opening a named file (a recent one, one from the command line or a drop).
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>
#include <map>
#include <string>

#include "../rom/scripted_rom.h"
#include "app/document.h"
#include "app/main_menu.h"
#include "app/recent_files.h"

namespace korvanel {
namespace {

// A desktop whose settings store is a map and whose question cancels.
class StoringDesktop : public RecordingDesktop {
 public:
  // A key that was never written gives false and leaves the caller's value untouched. Using find
  // rather than the index operator keeps a mere read from adding an empty setting.
  bool ReadSetting(const char* key, std::string& value) override {
    auto it = settings.find(key);
    if (it == settings.end()) return false;
    value = it->second;
    return true;
  }
  void WriteSetting(const char* key, const std::string& value) override { settings[key] = value; }
  // The question is recorded before it is answered, so a test can tell how often the guard asked
  // as well as that Cancel stopped the command.
  SaveQuestionAnswer AskSaveChanges(const char* question) override {
    questions.emplace_back(question);
    return SaveQuestionAnswer::Cancel;
  }
  std::map<std::string, std::string> settings;
  std::vector<std::string> questions;
};

// Joins the paths from index 0, the newest, with a semicolon after each, so one string comparison
// checks order, contents and count together.
std::string Listed(const RecentFiles& files) {
  std::string text;
  for (int i = 0; i < files.Count(); ++i) text += std::string(files.At(i)) + ";";
  return text;
}

TEST(RecentFilesList, NewestFirstWithoutRepeatsAndAtMostEight) {
  RecentFiles files;
  files.Add("a.bin");
  files.Add("b.bin");
  files.Add("a.bin");  // moves to the front
  EXPECT_EQ(Listed(files), "a.bin;b.bin;");
  // The argument is text the list itself handed out, so Add must still have it whole after moving
  // the entries around.
  files.Add(files.At(1));  // an entry of the list itself
  EXPECT_EQ(Listed(files), "b.bin;a.bin;");
  // Eight new names meet the two already there: c to h fill the list, i pushes out a.bin and j
  // pushes out b.bin.
  for (char c = 'c'; c <= 'j'; ++c) files.Add((std::string(1, c) + ".bin").c_str());
  EXPECT_EQ(files.Count(), 8);
  EXPECT_EQ(Listed(files), "j.bin;i.bin;h.bin;g.bin;f.bin;e.bin;d.bin;c.bin;");
  EXPECT_TRUE(files.Remove("f.bin"));
  EXPECT_FALSE(files.Remove("f.bin"));
  EXPECT_EQ(Listed(files), "j.bin;i.bin;h.bin;g.bin;e.bin;d.bin;c.bin;");
  // Seven entries are left after the removal, so 7 is the first index past the end.
  EXPECT_EQ(files.At(7), nullptr);
  EXPECT_EQ(files.At(-1), nullptr);
  files.Add("");
  files.Add(std::string(kPathCapacity, 'x').c_str());  // too long for the image's path
  EXPECT_EQ(files.Count(), 7);
}

TEST(RecentFilesList, TheSettingsStoreKeepsOneLineAPath) {
  StoringDesktop desktop;
  InstallDesktop(&desktop);
  RecentFiles files;
  files.Load();  // nothing stored yet
  EXPECT_EQ(files.Count(), 0);
  files.Add("/x/old.bin");
  files.Add("/x/new.bin");
  files.Store();
  // The newest path comes first, and the newline stands between paths, not after the last one.
  EXPECT_EQ(desktop.settings["recentFiles"], "/x/new.bin\n/x/old.bin");
  // What another program left: blank lines, repeats, too many, too long.
  desktop.settings["recentFiles"] = "\n1\n2\n1\n\n" + std::string(2000, 'y') +
                                    "\n3\n4\n5\n6\n7\n8\n9\n10";
  files.Load();
  // The repeated 1 is listed once, in its first place, the blank and overlong lines are skipped,
  // and what follows 7 is dropped. The two paths from before the Load are gone, so loading
  // replaces the list.
  EXPECT_EQ(Listed(files), "1;2;3;4;5;6;7;");
  InstallDesktop(nullptr);
}

class NamedFileTest : public ScriptedRom {
 protected:
  void SetUp() override {
    Start(kScratchLayoutScript);
    // This comes after Start so that the storing desktop is the one in place while the test runs.
    InstallDesktop(&storing);
    // The document and the recent list are shared by the whole program, so both are emptied here
    // and again in TearDown, and no test sees another's files.
    TheDocument().Closed();
    Recent().Clear();
  }
  void TearDown() override {
    TheDocument().Closed();
    Recent().Clear();
    ScriptedRom::TearDown();
  }
  StoringDesktop storing;
};

TEST_F(NamedFileTest, WhatNamesNoImageFileIsRefusedWithAMessage) {
  std::filesystem::create_directory("folder.bin");
#ifndef _WIN32  // Windows has no FIFOs in its file system
  // Opening a FIFO for reading normally blocks until a writer appears, so the kind of file has to
  // be found out before it is opened.
  ASSERT_EQ(::mkfifo("pipe.bin", 0600), 0);
#endif
  const struct {
    const char* path;
    const char* message;
  } rows[] = {
      {"missing.bin", "Cannot open missing.bin: there is no such file."},
      {"folder.bin", "Cannot open folder.bin: it is a folder, not an image file."},
#ifndef _WIN32
      {"pipe.bin", "Cannot open pipe.bin: it is not a regular file."},
#endif
  };
  for (const auto& row : rows) {
    storing.messages.clear();
    EXPECT_FALSE(OpenNamedFile(row.path)) << row.path;
    ASSERT_EQ(storing.messages.size(), 1u) << row.path;
    EXPECT_EQ(storing.messages[0].text, row.message);
    EXPECT_FALSE(Image().IsOpen()) << "nothing was closed or opened";
  }
  EXPECT_EQ(Recent().Count(), 0);
}

// A file of 100 bytes is accepted like a full-sized one, and the document remembers that length.
// Each successful open also stores the list at once, since the test itself never calls Store.
TEST_F(NamedFileTest, ANamedFileOpensAsAChosenOneAndBecomesRecent) {
  WriteBytes("one.bin", std::vector<uint8_t>(kImageSize, 3));
  WriteBytes("two.bin", std::vector<uint8_t>(100, 4));
  ASSERT_TRUE(OpenNamedFile("one.bin"));
  EXPECT_EQ(Image().ReadByte(5), 3);
  ASSERT_TRUE(OpenNamedFile("two.bin"));
  EXPECT_EQ(TheDocument().FileSize(), 100);
  EXPECT_EQ(Listed(Recent()), "two.bin;one.bin;");
  EXPECT_EQ(storing.settings["recentFiles"], "two.bin\none.bin");
  // With unsaved changes the guard is asked; its Cancel keeps the open image.
  Image().WriteByte(1, 9);
  EXPECT_FALSE(OpenNamedFile("one.bin"));
  // One question in the whole test also shows that the two earlier opens asked nothing, as there
  // were no changes to lose.
  EXPECT_EQ(storing.questions.size(), 1u);
  EXPECT_STREQ(Image().Path(), "two.bin");
}

TEST_F(NamedFileTest, ARecentFileThatIsGoneIsTakenOffTheList) {
  WriteBytes("kept.bin", std::vector<uint8_t>(kImageSize, 1));
  Recent().Add("gone.bin");
  Recent().Add("kept.bin");
  // kept.bin was added last and has index 0, so the second command is the missing gone.bin. The
  // outcome is Done even though no file was opened.
  EXPECT_EQ(RunCommand(kRecentFileCommand + 1), CommandOutcome::Done);
  ASSERT_EQ(storing.messages.size(), 1u);
  EXPECT_EQ(storing.messages[0].text, "gone.bin is no longer there; it is taken off the recent files.");
  EXPECT_EQ(Listed(Recent()), "kept.bin;");
  EXPECT_EQ(storing.settings["recentFiles"], "kept.bin");
  EXPECT_FALSE(Image().IsOpen());
  // With gone.bin off the list the first command still names kept.bin, and this time the file
  // exists and opens.
  RunCommand(kRecentFileCommand);
  EXPECT_TRUE(TheDocument().Loaded());
  EXPECT_STREQ(Image().Path(), "kept.bin");
  // The menu's items: the submenu and one item a file, numbered.
  char text[kPathCapacity + 16];
  EXPECT_TRUE(MenuItemState(kRecentMenu, text, sizeof text));
  EXPECT_TRUE(MenuItemState(kRecentFileCommand, text, sizeof text));
  // Items are numbered from 1 though the commands count from 0; the ampersand marks the digit as
  // the item's access key.
  EXPECT_STREQ(text, "&1 kept.bin");
  EXPECT_FALSE(MenuItemState(kRecentFileCommand + 1, text, sizeof text));
}

// The name has to end in .bin, in upper or lower case. A name that is nothing but the extension
// passes, while a missing dot, a further extension, an empty name or null does not.
TEST(ImageFileNames, ADropOpensOnlyBinFiles) {
  EXPECT_TRUE(IsImageFileName("demo.bin"));
  EXPECT_TRUE(IsImageFileName("/a/DEMO.BIN"));
  EXPECT_TRUE(IsImageFileName(".bin"));
  EXPECT_FALSE(IsImageFileName("demo.bin.txt"));
  EXPECT_FALSE(IsImageFileName("demobin"));
  EXPECT_FALSE(IsImageFileName("bin"));
  EXPECT_FALSE(IsImageFileName(""));
  EXPECT_FALSE(IsImageFileName(nullptr));
}

}  // namespace
}  // namespace korvanel
