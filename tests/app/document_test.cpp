// The document behind the desktop: unsaved changes against the last open or
// save, the title, the size note, the enabled commands and the guard in front
// of Open, Close, Exit and Import.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "../rom/scripted_rom.h"
#include "app/comparison.h"
#include "app/document.h"
#include "rom/undo_history.h"
#include "app/main_menu.h"

namespace korvanel {
namespace {

// The layout script, and hooks that append a digit each to one number, so
// that a test sees which hooks ran and in which order: open 1, save 2, close 3,
// ImportP28 4.
constexpr char kHookScript[] = R"(
num hooks = 0;
void open() { hooks = (hooks * 10) + 1; }
void save() { hooks = (hooks * 10) + 2; }
void close() { hooks = (hooks * 10) + 3; }
void ImportP28() { hooks = (hooks * 10) + 4; }
num gethooks() { return hooks; }
void clearhooks() { hooks = 0; }
)";

// Answers the unsaved-changes question from a queue (an empty one cancels)
// and keeps every question and status detail.
class AskingDesktop : public RecordingDesktop {
 public:
  SaveQuestionAnswer AskSaveChanges(const char* question) override {
    questions.emplace_back(question);
    if (answers.empty()) return SaveQuestionAnswer::Cancel;
    SaveQuestionAnswer answer = answers.front();
    answers.pop_front();
    return answer;
  }
  void ShowStatusDetail(const char* text) override { details.emplace_back(text); }
  std::deque<SaveQuestionAnswer> answers;
  std::vector<std::string> questions, details;
};

class DocumentTest : public ScriptedRom {
 protected:
  void SetUp() override {
    Start(std::string(kScratchLayoutScript) + kHookScript);
    InstallDesktop(&asking);
    TheDocument().Closed();
  }
  void TearDown() override {
    TheDocument().Closed();
    ScriptedRom::TearDown();
  }

  // Opens a demo.bin of `size` bytes with a 4 x 3 low fuel map at 3000
  // through the document, then forgets the hooks that ran so far.
  void OpenDemo(size_t size = kImageSize) {
    Layout layout;
    layout.lowColumns = 4, layout.lowRows = 3, layout.highColumns = 4, layout.highRows = 3;
    SetLayout(layout);
    WriteBytes("demo.bin", std::vector<uint8_t>(size, 7));
    asking.openAnswers.push_back("demo.bin");
    ASSERT_TRUE(korvanel::OpenImage());
    Call("clearhooks");
  }
  std::string Title() {
    char title[kTitleCapacity];
    FormatWindowTitle(title, sizeof title);
    return title;
  }
  long Hooks() { return static_cast<long>(Call("gethooks")); }

  AskingDesktop asking;
};

TEST_F(DocumentTest, UnsavedChangesAreADifferenceFromTheLastOpenOrSave) {
  EXPECT_FALSE(TheDocument().Loaded());
  EXPECT_EQ(Title(), "Korvanel");
  OpenDemo();
  EXPECT_TRUE(TheDocument().Loaded());
  EXPECT_FALSE(TheDocument().HasUnsavedChanges());
  EXPECT_EQ(Title(), "demo.bin \xE2\x80\x94 Korvanel");

  // A cell edited and edited back, an image byte written and written back.
  HexTable& fuel = Table(kFuelLo);
  const float before = fuel.GetValue(1, 2);
  fuel.SetValue(1, 2, before + 0.25f);
  EXPECT_TRUE(TheDocument().HasUnsavedChanges());
  EXPECT_EQ(Title(), "demo.bin* \xE2\x80\x94 Korvanel");
  fuel.SetValue(1, 2, before);
  EXPECT_FALSE(TheDocument().HasUnsavedChanges());
  Image().WriteByte(5, 8);
  EXPECT_TRUE(TheDocument().HasUnsavedChanges());
  Image().WriteByte(5, 7);
  EXPECT_FALSE(TheDocument().HasUnsavedChanges());
  // The scratch area beyond the image never reaches a file.
  Image().WriteByte(50000, 1);
  EXPECT_FALSE(TheDocument().HasUnsavedChanges());
  // A cell outside the used area is still a cell the next save may see.
  fuel.SetValue(20, 20, 1.0f);
  EXPECT_TRUE(TheDocument().HasUnsavedChanges());
  fuel.SetValue(20, 20, 0.0f);
  // A resized table is a change too.
  fuel.SetSource(fuel.source, 3, 3);
  EXPECT_TRUE(TheDocument().HasUnsavedChanges());
  fuel.SetSource(fuel.source, 4, 3);
  EXPECT_FALSE(TheDocument().HasUnsavedChanges());

  // A save makes the saved state the new reference.
  fuel.SetValue(0, 0, 99.0f);
  ASSERT_TRUE(SaveImage());
  EXPECT_FALSE(TheDocument().HasUnsavedChanges());
  EXPECT_EQ(Title(), "demo.bin \xE2\x80\x94 Korvanel");
  CloseImage();
  EXPECT_FALSE(TheDocument().Loaded());
  EXPECT_FALSE(TheDocument().HasUnsavedChanges());
  EXPECT_EQ(Title(), "Korvanel");
}

// Open asks for the file before anything is closed: Cancel keeps the image,
// its unsaved changes, its history and its comparison, and the scripts'
// "close" runs only once a new file was chosen, right before its "open".
TEST_F(DocumentTest, ACancelledOpenKeepsTheImageItsHistoryAndItsComparison) {
  OpenDemo();
  WriteBytes("other.bin", std::vector<uint8_t>(kImageSize, 9));
  ASSERT_TRUE(TheComparison().Load("other.bin"));
  {
    UndoStep step("Add");
    Table(kFuelLo).SetValue(0, 0, 12.5f);
  }
  asking.answers.push_back(SaveQuestionAnswer::Discard);
  EXPECT_FALSE(korvanel::OpenImage());  // no answer queued: the dialog is cancelled
  EXPECT_EQ(Hooks(), 0) << "neither close nor open ran";
  EXPECT_EQ(asking.questions.size(), 1u) << "the guard comes before the dialog";
  EXPECT_TRUE(TheDocument().Loaded());
  EXPECT_TRUE(TheDocument().HasUnsavedChanges());
  EXPECT_STREQ(Image().Path(), "demo.bin");
  EXPECT_EQ(Image().data[100], 7);
  EXPECT_FLOAT_EQ(Table(kFuelLo).GetValue(0, 0), 12.5f);
  EXPECT_TRUE(History().CanUndo());
  EXPECT_TRUE(TheComparison().Active());

  // A file chosen: the old image's close, then the new one's open; the
  // comparison and the history go with the old image.
  asking.answers.push_back(SaveQuestionAnswer::Discard);
  asking.openAnswers.push_back("other.bin");
  EXPECT_TRUE(korvanel::OpenImage());
  EXPECT_EQ(Hooks(), 31);
  EXPECT_FALSE(TheComparison().Active());
  EXPECT_FALSE(History().CanUndo());
  EXPECT_STREQ(Image().Path(), "other.bin");
}

TEST_F(DocumentTest, AnOpenThatLoadsNothingLeavesNoImage) {
  OpenDemo();
  // A file that cannot be read: the image counts as open for the scripts,
  // yet nothing is loaded for editing.
  std::filesystem::create_directory("folder.bin");
  asking.openAnswers.push_back("folder.bin");
  EXPECT_FALSE(korvanel::OpenImage());
  EXPECT_TRUE(Image().IsOpen());
  EXPECT_FALSE(TheDocument().Loaded());
  EXPECT_FALSE(CommandEnabled(kSaveCommand));
}

TEST_F(DocumentTest, SaveAsKeepsThePreviousPathWhenItsWriteFails) {
  OpenDemo();
  Table(kFuelLo).SetValue(0, 0, 55.0f);
  asking.saveAnswers.push_back("no-such-folder/copy.bin");
  EXPECT_FALSE(SaveImageAs());
  EXPECT_STREQ(Image().Path(), "demo.bin");
  ASSERT_EQ(asking.messages.size(), 1u);
  EXPECT_EQ(asking.messages[0].text, "Failed to save");
  ASSERT_EQ(asking.details.size(), 1u);
  EXPECT_EQ(asking.details[0],
            "no-such-folder/copy.bin: no such file or directory; the image is still unsaved");
  EXPECT_TRUE(TheDocument().HasUnsavedChanges());
  // The next Save writes where the image came from.
  ASSERT_TRUE(SaveImage());
  EXPECT_FALSE(TheDocument().HasUnsavedChanges());
  EXPECT_FALSE(std::filesystem::exists("no-such-folder"));
}

TEST_F(DocumentTest, SizeNotesTellWhatHappensToFilesOfAnotherSize) {
  struct Row {
    int64_t size;
    const char* note;
  };
  const Row rows[] = {
      {32768, ""},
      {-1, ""},
      {0, "0 bytes: the rest reads as 0"},
      {1, "1 byte: the rest reads as 0"},
      {100, "100 bytes: the rest reads as 0"},
      {32767, "32,767 bytes: the rest reads as 0"},
      {32769, "32,769 bytes: only the first 32,768 are edited; the rest is kept on save"},
      {1048576, "1,048,576 bytes: only the first 32,768 are edited; the rest is kept on save"},
      {12345678901, "12,345,678,901 bytes: only the first 32,768 are edited; the rest is kept on save"},
  };
  for (const Row& row : rows) {
    char note[200];
    FormatSizeNote(row.size, note, sizeof note);
    EXPECT_STREQ(note, row.note) << row.size;
  }
  OpenDemo(100);
  EXPECT_EQ(TheDocument().FileSize(), 100);
}

TEST_F(DocumentTest, CommandsThatNeedAnImageAreOfferedOnlyWithOne) {
  const int needing[] = {kSaveCommand,      kSaveAsCommand,    kCloseCommand,   kImportOldCommand,
                         kImportNewCommand, kImportP30Command, kImportP28Command, kImportP72Command};
  const int always[] = {kOpenCommand, kExitCommand, kAboutCommand};
  for (int id : needing) EXPECT_FALSE(CommandEnabled(id)) << id;
  for (int id : always) EXPECT_TRUE(CommandEnabled(id)) << id;
  OpenDemo();
  for (int id : needing) EXPECT_TRUE(CommandEnabled(id)) << id;
  for (int id : always) EXPECT_TRUE(CommandEnabled(id)) << id;
}

// Each way out that loses changes, with each answer: which hooks ran, whether
// the command went on, whether the file was written.
struct GuardCase {
  const char* name;
  int command;
  SaveQuestionAnswer answer;
  long hooks;          // the digits of the hooks that ran, in order
  bool wentOn;         // the command did what it does without the question
  bool written;        // demo.bin holds the edit afterwards
};

class GuardTest : public DocumentTest, public ::testing::WithParamInterface<GuardCase> {};

TEST_P(GuardTest, SaveDiscardOrCancel) {
  const GuardCase& c = GetParam();
  OpenDemo();
  Image().WriteByte(9, 200);
  asking.answers.push_back(c.answer);
  asking.openAnswers.push_back("demo.bin");  // for Open's dialog
  CommandOutcome outcome = RunCommand(c.command);
  ASSERT_EQ(asking.questions.size(), 1u);
  EXPECT_EQ(asking.questions[0], "Save changes to demo.bin?");
  EXPECT_EQ(Hooks(), c.hooks);
  EXPECT_EQ(ReadBytes("demo.bin")[9] == 200, c.written);
  switch (c.command) {
    case kExitCommand:
      EXPECT_EQ(outcome == CommandOutcome::DestroyWindow, c.wentOn);
      break;
    case kCloseCommand:
      EXPECT_EQ(!Image().IsOpen(), c.wentOn);
      break;
    default:
      break;  // Open and Import show in the hooks
  }
  // Cancel leaves everything as it was, the edit included.
  if (!c.wentOn) {
    EXPECT_EQ(Image().ReadByte(9), 200);
    EXPECT_TRUE(TheDocument().HasUnsavedChanges());
  }
}

INSTANTIATE_TEST_SUITE_P(
    WaysOut, GuardTest,
    ::testing::Values(
        GuardCase{"OpenSave", kOpenCommand, SaveQuestionAnswer::Save, 2 * 100 + 31, true, true},
        GuardCase{"OpenDiscard", kOpenCommand, SaveQuestionAnswer::Discard, 31, true, false},
        GuardCase{"OpenCancel", kOpenCommand, SaveQuestionAnswer::Cancel, 0, false, false},
        GuardCase{"CloseSave", kCloseCommand, SaveQuestionAnswer::Save, 23, true, true},
        GuardCase{"CloseDiscard", kCloseCommand, SaveQuestionAnswer::Discard, 3, true, false},
        GuardCase{"CloseCancel", kCloseCommand, SaveQuestionAnswer::Cancel, 0, false, false},
        GuardCase{"ExitSave", kExitCommand, SaveQuestionAnswer::Save, 23, true, true},
        GuardCase{"ExitDiscard", kExitCommand, SaveQuestionAnswer::Discard, 3, true, false},
        GuardCase{"ExitCancel", kExitCommand, SaveQuestionAnswer::Cancel, 0, false, false},
        GuardCase{"ImportSave", kImportP28Command, SaveQuestionAnswer::Save, 24, true, true},
        GuardCase{"ImportDiscard", kImportP28Command, SaveQuestionAnswer::Discard, 4, true, false},
        GuardCase{"ImportCancel", kImportP28Command, SaveQuestionAnswer::Cancel, 0, false, false}),
    [](const ::testing::TestParamInfo<GuardCase>& info) { return std::string(info.param.name); });

TEST_F(DocumentTest, ASaveThatFailsStopsEverything) {
  OpenDemo();
  // The file's folder is gone: the save cannot write (even as root).
  std::filesystem::create_directory("gone");
  std::filesystem::rename("demo.bin", "gone/demo.bin");
  asking.openAnswers.push_back("gone/demo.bin");
  ASSERT_TRUE(korvanel::OpenImage());
  Image().WriteByte(9, 200);
  std::filesystem::remove_all("gone");
  Call("clearhooks");
  asking.answers.push_back(SaveQuestionAnswer::Save);
  EXPECT_EQ(RunCommand(kExitCommand), CommandOutcome::Done);
  EXPECT_EQ(Hooks(), 2) << "save ran, close did not";
  EXPECT_TRUE(Image().IsOpen());
  EXPECT_TRUE(TheDocument().HasUnsavedChanges());
  ASSERT_EQ(asking.messages.size(), 1u);
  EXPECT_EQ(asking.messages[0].text, "Failed to save");
  ASSERT_EQ(asking.details.size(), 1u);
  EXPECT_EQ(asking.details[0].rfind("gone/demo.bin: ", 0), 0u) << asking.details[0];
}

TEST_F(DocumentTest, WithoutUnsavedChangesNothingIsAsked) {
  OpenDemo();
  EXPECT_EQ(RunCommand(kCloseCommand), CommandOutcome::Done);
  EXPECT_TRUE(asking.questions.empty());
  EXPECT_EQ(Hooks(), 3);
}

// The command line's desktop never asks: its steps go on as they always did.
TEST_F(DocumentTest, AHeadlessDesktopGoesOnWithoutSaving) {
  OpenDemo();
  Image().WriteByte(9, 200);
  InstallDesktop(&desktop);  // the plain headless desktop
  EXPECT_EQ(RunCommand(kExitCommand), CommandOutcome::DestroyWindow);
  EXPECT_EQ(Hooks(), 3);
  EXPECT_EQ(ReadBytes("demo.bin")[9], 7);
}

}  // namespace
}  // namespace korvanel
