// The layout folder: which folder's scripts a start loads, that image files stay
// named from the current directory, choosing another folder, remembering it,
// and the example layout copied into the user's folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "../rom/scripted_rom.h"
#include "app/document.h"
#include "app/layout_folder.h"
#include "app/main_menu.h"
#include "app/program_arguments.h"

namespace korvanel {
namespace {

namespace fs = std::filesystem;

// A desktop with a settings store in memory, whose save question answers as told.
class SettingsDesktop : public RecordingDesktop {
 public:
  bool ReadSetting(const char* key, std::string& value) override {
    auto it = settings.find(key);
    if (it == settings.end()) return false;
    value = it->second;
    return true;
  }
  void WriteSetting(const char* key, const std::string& value) override { settings[key] = value; }
  SaveQuestionAnswer AskSaveChanges(const char* question) override {
    questions.emplace_back(question);
    return answer;
  }
  std::map<std::string, std::string> settings;
  std::vector<std::string> questions;
  SaveQuestionAnswer answer = SaveQuestionAnswer::Cancel;
};

// Each layout's scripts say which one they are through "which".
std::string LayoutScript(int which) {
  return "num which() { return " + std::to_string(which) + "; }\n";
}

// Every entry of a folder with its bytes, to see that nothing was written there.
std::map<std::string, std::string> Contents(const fs::path& folder) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : fs::directory_iterator(folder)) {
    std::ifstream in(entry.path(), std::ios::binary);
    entries[entry.path().filename().string()] =
        entry.is_directory() ? "(folder)"
                             : std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return entries;
}

class LayoutFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = MakeTemporaryFolder("korvanel-layout-");
    ASSERT_FALSE(root.empty());
    home = fs::current_path();
    for (const char* name : {"start", "a", "b", "empty", "example", "user"})
      fs::create_directories(root / name);
    Write(root / "a" / "autoexec.txt", LayoutScript(1));
    Write(root / "b" / "b.als", LayoutScript(2));  // no autoexec.txt: the .als alone is a layout
    Write(root / "empty" / "notes.txt", "not a script");
    fs::current_path(root / "start");
    InstallDesktop(&desktop);
  }
  void TearDown() override {
    if (started) EndProgram();
    SetExampleLayout("", "");
    InstallDesktop(nullptr);
    fs::current_path(home);
    fs::remove_all(root);
  }

  static void Write(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  std::string Folder(const char* name) const { return (root / name).string(); }

  void Start(const char* named = nullptr) {
    if (started) EndProgram();
    Engine().Reset();
    Strings().Reset();
    ResetSession();
    TheDocument().Closed();
    ResetFailures();
    StartProgram(named);
    started = true;
  }

  SettingsDesktop desktop;
  fs::path root, home;
  bool started = false;
};

// Where the scripts of a start come from, in the order the program looks.
TEST_F(LayoutFolderTest, AStartTakesTheNamedFolderThenTheStartFolderThenTheLastOne) {
  struct Case {
    const char* what;
    bool startHasScripts;
    const char* remembered;  // a folder name under root, or nullptr
    const char* named;       // as given on the command line, or nullptr
    LayoutSource source;
    int which;               // what the loaded scripts' "which" says; 0 for none
    const char* folder;      // LayoutFolder(), a folder name under root, or "" for none
  };
  const Case cases[] = {
      {"nothing anywhere", false, nullptr, nullptr, LayoutSource::None, 0, ""},
      {"the last folder", false, "a", nullptr, LayoutSource::Remembered, 1, "a"},
      {"the start folder before the last one", true, "a", nullptr, LayoutSource::StartFolder, 3,
       "start"},
      {"a named folder before all", true, "a", "../b", LayoutSource::Named, 2, "b"},
      {"a named folder without scripts", true, "a", "../empty", LayoutSource::None, 0, ""},
      {"a last folder that lost its scripts", false, "empty", nullptr, LayoutSource::None, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The run before lets go of its scripts first: Windows keeps a file that is
    // held open until it is let go of, and makes no new one of its name before.
    if (started) EndProgram();
    started = false;
    fs::remove(root / "start" / "autoexec.txt");
    if (c.startHasScripts) Write(root / "start" / "autoexec.txt", LayoutScript(3));
    desktop.settings.clear();
    if (c.remembered) desktop.settings[kLayoutFolderSetting] = Folder(c.remembered);
    const auto emptyBefore = Contents(root / "empty");

    Start(c.named);
    EXPECT_EQ(CurrentLayoutSource(), c.source);
    EXPECT_EQ(LayoutLoaded(), c.source != LayoutSource::None);
    EXPECT_EQ(HostCall("which"), c.which);
    EXPECT_EQ(fs::path(LayoutFolder()).lexically_normal(),
              c.folder[0] ? (root / c.folder).lexically_normal() : fs::path());
    // A folder without scripts is never written to: no empty autoexec.txt.
    EXPECT_EQ(Contents(root / "empty"), emptyBefore);
    EXPECT_EQ(fs::exists(root / "start" / "autoexec.txt"), c.startHasScripts);
    // Only a named folder with scripts is remembered.
    if (c.source == LayoutSource::Named)
      EXPECT_EQ(fs::path(desktop.settings[kLayoutFolderSetting]).lexically_normal(),
                (root / c.folder).lexically_normal());
    else
      EXPECT_EQ(desktop.settings.count(kLayoutFolderSetting), c.remembered ? 1u : 0u);
  }
  EXPECT_EQ(FailuresReported(), 0) << "the caller says what a start without scripts means";
}

// Scripts come from the layout folder, "loadscript" names too; image files are
// named from the current directory.
TEST_F(LayoutFolderTest, ScriptsComeFromTheLayoutFolderAndImagesFromTheCurrentDirectory) {
  // A string argument keeps its quotes, so these are the names the files bear.
  Write(root / "a" / "autoexec.txt",
        LayoutScript(1) + "num found = loadscript(\"extra.txt\");\nloadscript(\"gone.txt\");\n");
#ifndef _WIN32  // Windows allows no quote in a file name
  Write(root / "a" / "\"extra.txt\"", "");
#endif
  std::vector<uint8_t> bytes(kImageSize, 7);
  std::ofstream(root / "start" / "image.bin", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), kImageSize);

  Start("../a");
  EXPECT_EQ(HostCall("which"), 1);
#ifndef _WIN32
  double value = 0;
  int32_t kind = 0;
  ASSERT_TRUE(Engine().RunLine("found", value, kind));
  EXPECT_EQ(value, 1) << "extra.txt is found in the layout folder";
  EXPECT_FALSE(fs::exists(root / "a" / "\"gone.txt\"")) << "a missing one is not made";
#endif

  desktop.openAnswers.push_back("image.bin");
  ASSERT_TRUE(OpenImage());
  EXPECT_EQ(fs::path(Image().Path()).filename(), "image.bin");
  EXPECT_EQ(Image().ReadByte(100), 7) << "the image of the current directory";
  EXPECT_EQ(Contents(root / "start").size(), 1u) << "nothing written beside the image";
}

// File > Open Layout Folder...: behind the guard, refuses a folder without
// scripts, and otherwise reloads from the new folder with the image opened again.
TEST_F(LayoutFolderTest, OpenLayoutFolderReloadsFromTheChosenFolderAndRemembersIt) {
  std::vector<uint8_t> bytes(kImageSize, 9);
  std::ofstream(root / "start" / "image.bin", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), kImageSize);
  Start("../a");
  desktop.openAnswers.push_back("image.bin");
  ASSERT_TRUE(OpenImage());

  // A folder without scripts: said, nothing changes, nothing is written.
  const auto emptyBefore = Contents(root / "empty");
  desktop.openAnswers.push_back(Folder("empty"));
  RunCommand(kOpenLayoutFolderCommand);
  EXPECT_EQ(HostCall("which"), 1);
  EXPECT_EQ(Contents(root / "empty"), emptyBefore);
  ASSERT_FALSE(desktop.messages.empty());
  EXPECT_NE(desktop.messages.back().text.find("No scripts in"), std::string::npos)
      << desktop.messages.back().text;
  EXPECT_NE(desktop.messages.back().text.find("the layout stays as it was"), std::string::npos);

  // Unsaved changes and Cancel: the dialog is not even shown.
  Image().WriteByte(0, 1);
  desktop.openAnswers.push_back(Folder("b"));
  RunCommand(kOpenLayoutFolderCommand);
  EXPECT_EQ(desktop.questions.size(), 1u);
  EXPECT_EQ(desktop.openAnswers.size(), 1u) << "no folder was asked for";
  EXPECT_EQ(HostCall("which"), 1);

  desktop.answer = SaveQuestionAnswer::Discard;
  RunCommand(kOpenLayoutFolderCommand);
  EXPECT_EQ(HostCall("which"), 2);
  EXPECT_EQ(CurrentLayoutSource(), LayoutSource::Chosen);
  EXPECT_TRUE(TheDocument().Loaded()) << "the same image is opened again";
  EXPECT_EQ(fs::path(Image().Path()).filename(), "image.bin");
  EXPECT_EQ(Image().ReadByte(0), 9) << "as the file holds it: the discarded edit is gone";
  EXPECT_EQ(fs::path(desktop.settings[kLayoutFolderSetting]), root / "b");
  char status[kPathCapacity + 16];
  FormatLayoutStatus(status, sizeof status);
  EXPECT_EQ(std::string(status), "Layout: " + Folder("b"));

  // The next start in a folder without scripts takes it again.
  Start();
  EXPECT_EQ(CurrentLayoutSource(), LayoutSource::Remembered);
  EXPECT_EQ(HostCall("which"), 2);
}

// The example is copied into the user's folder on first use, and later uses
// keep what the user changed there; the installed files are only read.
TEST_F(LayoutFolderTest, TheExampleIsCopiedOnceAndTheInstalledFilesStayAsTheyAre) {
  Start();
  ASSERT_FALSE(LayoutLoaded());
  char status[64];
  FormatLayoutStatus(status, sizeof status);
  EXPECT_STREQ(status, "No layout loaded");

  // Without an installed example the command is refused.
  EXPECT_FALSE(ExampleLayoutAvailable());
  EXPECT_FALSE(CommandEnabled(kOpenExampleLayoutCommand));
  EXPECT_FALSE(OpenExampleLayout());
  EXPECT_EQ(FailuresReported(), 1);

  Write(root / "example" / "autoexec.txt", LayoutScript(5));
  Write(root / "example" / "demo.bin", std::string(kImageSize, '\x11'));
  const auto installed = Contents(root / "example");
  const fs::path copy = root / "user" / "docs" / "korvanel-demo";  // made with its parent
  SetExampleLayout(Folder("example").c_str(), copy.string().c_str());
  EXPECT_TRUE(CommandEnabled(kOpenExampleLayoutCommand));

  RunCommand(kOpenExampleLayoutCommand);
  EXPECT_EQ(HostCall("which"), 5);
  EXPECT_EQ(fs::path(LayoutFolder()), copy);
  ASSERT_TRUE(TheDocument().Loaded()) << "the example's image is opened";
  EXPECT_EQ(fs::path(Image().Path()), copy / "demo.bin");
  EXPECT_EQ(Contents(copy), installed);

  // The user's saved image and changed script stay at the next use.
  Image().WriteByte(0, 0x22);
  ASSERT_TRUE(SaveImage());
  Write(copy / "autoexec.txt", LayoutScript(6));
  RunCommand(kCloseCommand);
  RunCommand(kOpenExampleLayoutCommand);
  EXPECT_EQ(HostCall("which"), 6);
  EXPECT_EQ(Image().ReadByte(0), 0x22);
  EXPECT_EQ(Contents(root / "example"), installed) << "the installed example is only read";

  // A file the user removed comes back; the others stay. (The image is closed
  // first: Windows removes a file that is held open only once it is let go of.)
  RunCommand(kCloseCommand);
  fs::remove(copy / "demo.bin");
  RunCommand(kOpenExampleLayoutCommand);
  EXPECT_EQ(Image().ReadByte(0), 0x11);
  EXPECT_EQ(HostCall("which"), 6);
}

TEST(ProgramArgumentsTest, ReadsTheLayoutFolderAndOneFile) {
  struct Case {
    std::vector<const char*> arguments;
    bool ok;
    bool layoutGiven;
    std::string layout, file, reason;
  };
  const Case cases[] = {
      {{"korvanel"}, true, false, "", "", ""},
      {{"korvanel", "demo.bin"}, true, false, "", "demo.bin", ""},
      {{"korvanel", "--layout", "dir", "demo.bin"}, true, true, "dir", "demo.bin", ""},
      {{"korvanel", "demo.bin", "-L", "dir"}, true, true, "dir", "demo.bin", ""},
      {{"korvanel", "--layout=my dir"}, true, true, "my dir", "", ""},
      {{"korvanel", "--", "-odd.bin"}, true, false, "", "-odd.bin", ""},
      {{"korvanel", "-"}, true, false, "", "-", ""},
      {{"korvanel", "--layout"}, false, false, "", "", "--layout needs a folder"},
      {{"korvanel", "--layout="}, false, false, "", "", "--layout needs a folder"},
      {{"korvanel", "--help-me"}, false, false, "", "", "unknown option '--help-me'"},
      {{"korvanel", "a.bin", "b.bin"}, false, false, "", "", "one image at a time: 'b.bin' is a second one"},
  };
  for (const Case& c : cases) {
    ProgramArguments parsed;
    std::string reason;
    const bool ok = ParseProgramArguments(static_cast<int>(c.arguments.size()), c.arguments.data(),
                                          parsed, reason);
    const std::string shown = c.arguments.size() > 1 ? c.arguments[1] : "(none)";
    EXPECT_EQ(ok, c.ok) << shown;
    EXPECT_EQ(reason, c.reason) << shown;
    if (!ok) continue;
    EXPECT_EQ(parsed.layoutGiven, c.layoutGiven) << shown;
    EXPECT_EQ(parsed.layout, c.layout) << shown;
    EXPECT_EQ(parsed.file, c.file) << shown;
  }
}

}  // namespace
}  // namespace korvanel
