// The main menu's table and what its commands do, without windows.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/main_menu.h"
#include "app/program.h"
#include "host/headless_desktop.h"
#include "rom/rom_image.h"
#include "script/script_engine.h"
#include "tests/support/temporary_folder.h"

namespace korvanel::testing {
namespace {

// Checks the main menu first as data, then through its commands. The table is flattened into one
// string, so a changed order, text, separator or command number fails a single comparison. The
// command tests load a small script whose functions count their own calls, send ids through
// RunCommand and read the counters back with HostCall. Engine, image and desktop are reached
// through global functions, so the fixture sets them up and clears them around each test.
TEST(MainMenuTable, ListsThePopupsItemsAndSeparatorsInOrder) {
  std::string rows;
  for (const MenuEntry& entry : kMainMenu) {
    switch (entry.kind) {
      case MenuEntryKind::Popup: rows += "[" + std::string(entry.text) + "]"; break;
      case MenuEntryKind::Separator: rows += "|-"; break;
      case MenuEntryKind::Item:
        rows += "|" + std::string(entry.text) + "=" + std::to_string(entry.command);
        break;
    }
  }
  // A popup gives its text in brackets, an item a bar, its text, an equals sign and its command
  // number, and a separator "|-". The ampersands and dots of the texts are compared too, and
  // nothing marks the end of a popup but the next bracket.
  EXPECT_EQ(rows,
            "[&File]|&Save=32778|Save As=32779|-|&Open=32772|Open &Recent=32790|&Close=32780|-"
            "|&Import Map...=32907|&Export Map...=32908|-|Compare With...=32970|Stop Comparing=32971|-"
            "|Open &Log...=32980|-"
            "|Open &Layout Folder...=32965|Open Exa&mple Layout=32966|Reload Scripts=32960|-|E&xit=105"
            "[&Edit]|&Undo=32900|&Redo=32901|-|&Copy=32902|Copy with &Axes=32903|&Paste=32904|-"
            "|Set &Value...=32905|Select &All=32906|-|Take From Comparison=32972"
            "[Import]|Import < 1.6=32786|Import > 1.6=32781|Import P30=32783|Import P28=32784"
            "|Import P75/72=32785[&Tools]|Script &Problems=32961|Script &Console=32962|&Layout Report=32963"
            "|-|Show Differences=32973|Compare Report=32974|-|Correct &Fuel From Log...=32981"
            "[&Help]|&About ...=104");
}

class MenuCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallDesktop(&desktop);
    folder = MakeTemporaryFolder("korvanel_menu_");  // tests run side by side
    ASSERT_FALSE(folder.empty());
    script = (folder / "menu.als").string();
    std::FILE* file = std::fopen(script.c_str(), "w");
    ASSERT_NE(file, nullptr);
    // ImportNew and ImportP30 are left out on purpose, for the test of names that no script
    // defines. Each counter has a getter because HostCall reaches it by function name.
    std::fputs(
        "num old = 0; num p28 = 0; num p72 = 0; num closes = 0;\n"
        "void ImportOld() { old = old + 1; }\n"
        "void ImportP28() { p28 = p28 + 1; }\n"
        "void ImportP72() { p72 = p72 + 1; }\n"
        "void close() { closes = closes + 1; }\n"
        "num getold() { return old; } num getp28() { return p28; }\n"
        "num getp72() { return p72; } num getcloses() { return closes; }\n",
        file);
    std::fclose(file);
    Engine().Reset();
    RegisterBuiltins();
    ASSERT_TRUE(Engine().AppendScriptFile(script.c_str()));
    Engine().RunScript();
  }
  // The engine is reset before the folder with its script is removed, since Windows does not
  // delete a file that is held open. The desktop is a member of the fixture, so it is uninstalled
  // before it is destroyed.
  void TearDown() override {
    Image().Close();
    Engine().Reset();
    std::filesystem::remove_all(folder);
    InstallDesktop(nullptr);
  }
  HeadlessDesktop desktop;
  std::filesystem::path folder;
  std::string script;
};

TEST_F(MenuCommandTest, ImportCommandsCallTheirScriptFunctions) {
  struct {
    int command;
    const char* counter;
  } rows[] = {{kImportOldCommand, "getold"}, {kImportP28Command, "getp28"},
              {kImportP72Command, "getp72"}};
  for (const auto& row : rows) {
    EXPECT_EQ(RunCommand(row.command), CommandOutcome::Done);
    EXPECT_EQ(HostCall(row.counter), 1) << row.counter;
  }
  // Names that no script defines, and ids that are no command, do nothing.
  for (int id : {int{kImportNewCommand}, int{kImportP30Command}, 0, 106, 32782, -1})
    EXPECT_EQ(RunCommand(id), CommandOutcome::Done) << id;
  // Still one call for each of the three rows, 1 + 1 + 1, so none of the ids above reached a
  // counter.
  EXPECT_EQ(HostCall("getold") + HostCall("getp28") + HostCall("getp72"), 3);
  EXPECT_TRUE(desktop.messages.empty());
}

// No image is opened here, so the script's close runs for the commands themselves: the count is 0
// after About, 1 after Close and 2 after Exit.
TEST_F(MenuCommandTest, ExitClosesTheImageAndAboutIsTheWindows) {
  EXPECT_EQ(RunCommand(kAboutCommand), CommandOutcome::ShowAbout);
  EXPECT_EQ(HostCall("getcloses"), 0);
  EXPECT_EQ(RunCommand(kCloseCommand), CommandOutcome::Done);
  EXPECT_EQ(HostCall("getcloses"), 1);
  // Exit only hands back an outcome for the caller to act on, so the test can go on to run Open.
  EXPECT_EQ(RunCommand(kExitCommand), CommandOutcome::DestroyWindow);
  EXPECT_EQ(HostCall("getcloses"), 2);
  // Open with the dialog cancelled loads nothing.
  EXPECT_EQ(RunCommand(kOpenCommand), CommandOutcome::Done);
  EXPECT_FALSE(Image().IsOpen());
}

}  // namespace
}  // namespace korvanel::testing
