// Copy, paste, CSV files and typed values on the tables, through the Edit and
// File menu commands and the headless desktop's clipboard and dialogs.
#include <gtest/gtest.h>

#include <limits>

#include <cfloat>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/cell_editing.h"
#include "app/main_menu.h"
#include "rom/undo_history.h"
#include "tests/app/shell_fixture.h"

namespace korvanel::testing {
namespace {

namespace fs = std::filesystem;

// Checks what editing does to one 4 x 3 table by comparing cell values, selection, undo steps and
// the texts shown to the user. A test puts text on the clipboard or a path among a dialog's
// answers, runs the menu command and reads the outcome back through the fixture; some call the
// editing functions directly to see what they return. The undo history lives outside the fixture,
// so it is emptied before and after each test. A second fixture gives the same table axis labels,
// for the tests of label matching, workbooks and decimal marks.
class CellEditingTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    History().Clear();
    // The process id keeps test processes that run at the same time out of each other's folder.
    // Tests within one process reuse the name, which works because TearDown removes the folder
    // with its contents.
    dir = fs::temp_directory_path() / ("korvanel_edit_" + std::to_string(getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override {
    History().Clear();
    fs::remove_all(dir);
    ShellFixture::TearDown();
  }
  HexTable& Fuel() { return Table(kFuelLo); }
  // Every cell of Fuel Lo (4 x 3), row by row.
  std::string Cells() {
    // A snapshot for "nothing changed" checks. std::to_string gives six decimals, so a smaller
    // difference does not show here; tests that need exact values compare the floats themselves.
    std::string out;
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 4; ++c) out += std::to_string(Fuel().GetValue(c, r)) + " ";
    return out;
  }
  // Returns the messages shown since the last call, each ended by "|", and empties the list. A
  // test must therefore read them after each step, or the next check sees the old ones too; an
  // empty result means that nothing was shown.
  std::string Messages() {
    std::string out;
    for (const auto& m : desktop.messages) out += m.text + "|";
    desktop.messages.clear();
    return out;
  }
  // Goes through the menu command, so the clipboard reading and the messages are tested along with
  // the cell changes.
  void Paste(const std::string& text) {
    desktop.WriteClipboardText(text);
    RunCommand(kPasteCommand);
  }
  fs::path dir;
};

TEST_F(CellEditingTest, PasteWritesFromTheTopLeftSelectedCellAndSelectsTheBlock) {
  // The lower cell is selected first, so the block's start at (1, 1) comes from the cells'
  // positions and not from the order of selecting.
  Fuel().SetSelected(2, 2, true);
  Fuel().SetSelected(1, 1, true);
  Paste("7\t\t9\r\n8.5\t6\t\t4\r\n");
  // (1,1) and (3,1) take 7 and 9, (2,1) keeps its value; the second line's
  // (1,2) and (2,2) take 8.5 and 6, and its fourth value lies past the edge.
  EXPECT_EQ(Fuel().GetValue(1, 1), 7.0f);
  EXPECT_EQ(Fuel().GetValue(2, 1), 3.5f);
  EXPECT_EQ(Fuel().GetValue(3, 1), 9.0f);
  EXPECT_EQ(Fuel().GetValue(1, 2), 8.5f);
  EXPECT_EQ(Fuel().GetValue(2, 2), 6.0f);
  EXPECT_EQ(Messages(), "Paste: 1 value past the table's edge was left out|");
  // The selected block is the pasted area cut at the table's edge, columns 1 to 3 and rows 1 to 2.
  // It includes (2, 1) and (3, 2), whose fields were empty.
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 3; ++r)
      EXPECT_EQ(Fuel().IsSelected(c, r), c >= 1 && r >= 1) << c << "," << r;
  // The whole paste is one step; undo selects the cells it changed again.
  EXPECT_EQ(History().UndoCount(), 1);
  char text[64];
  MenuItemState(kUndoCommand, text, sizeof text);
  EXPECT_STREQ(text, "&Undo Paste in Fuel Lo");
  RunCommand(kUndoCommand);
  EXPECT_EQ(Fuel().GetValue(1, 1), 2.5f);
  // Undo selects only the four cells that took a value: (1, 1), (3, 1), (1, 2) and (2, 2). The
  // cells under empty fields are left out, unlike after the paste.
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 3; ++r)
      EXPECT_EQ(Fuel().IsSelected(c, r), ((c == 1 || c == 3) && r == 1) || ((c == 1 || c == 2) && r == 2))
          << c << "," << r;
}

TEST_F(CellEditingTest, APasteThatIsNoGridChangesNothingAndSaysWhy) {
  Fuel().SetSelected(0, 0, true);
  const std::string before = Cells();
  struct {
    const char* text;
    const char* message;
  } rows[] = {
      {"1\t2\n3\t4\n5\tfive\n", "Paste: line 3, field 2 is not a number|"},
      {"1;2\n3;1e300\n", "Paste: line 2, field 2 is too large for a cell|"},
      {"", "Paste: the clipboard holds no text|"},
  };
  for (const auto& row : rows) {
    Paste(row.text);
    EXPECT_EQ(Messages(), row.message);
    EXPECT_EQ(Cells(), before);
  }
  // A clipboard that holds only a picture has no text.
  desktop.clipboard = "1";
  // The text "1" stays in place and would be a valid paste, so the flag alone must cause the
  // refusal. Cell (0, 0) would look the same either way, which leaves the message as the proof.
  desktop.clipboardHoldsText = false;
  RunCommand(kPasteCommand);
  EXPECT_EQ(Messages(), "Paste: the clipboard holds no text|");
  // With no cell selected there is nowhere to start.
  Fuel().ClearSelection();
  Paste("1\n");
  EXPECT_EQ(Messages(), "Paste: select the cell where the block is to start|");
  EXPECT_EQ(Cells(), before);
  // No refused paste may leave an undo step, or Undo would offer a step that changes nothing.
  EXPECT_FALSE(History().CanUndo());
}

TEST_F(CellEditingTest, CopyPutsTheSelectionOnTheClipboardAndPasteReadsItBack) {
  Fuel().SetSelected(0, 0, true);
  Fuel().SetSelected(1, 1, true);
  RunCommand(kCopyCommand);
  // Every digit of the stored value, and an HTML table whose cells carry it.
  EXPECT_EQ(desktop.clipboard, "1\t\n\t2.5\n");
  EXPECT_NE(desktop.clipboardHtml.find("<td sdval=\"2.5\" x:num=\"2.5\">2.5</td>"), std::string::npos)
      << desktop.clipboardHtml;
  bool enabled = false;
  char text[64];
  enabled = MenuItemState(kCopyCommand, text, sizeof text);
  EXPECT_TRUE(enabled);
  // Pasted at (2, 1): the empty fields leave (3, 1) and (2, 2) as they are.
  Fuel().ClearSelection();
  Fuel().SetSelected(2, 1, true);
  RunCommand(kPasteCommand);
  EXPECT_EQ(Fuel().GetValue(2, 1), 1.0f);
  EXPECT_EQ(Fuel().GetValue(3, 2), 2.5f);
  EXPECT_EQ(Fuel().GetValue(3, 1), 4.5f);
  // Nothing selected: Copy is grey and leaves the clipboard alone.
  Fuel().ClearSelection();
  EXPECT_FALSE(MenuItemState(kCopyCommand, text, sizeof text));
  desktop.clipboard = "kept";
  // The command is run although its menu item is grey, so it has to refuse an empty selection
  // itself.
  RunCommand(kCopyCommand);
  EXPECT_EQ(desktop.clipboard, "kept");
}

TEST_F(CellEditingTest, ExportThenImportLeavesEveryCellExactlyAsItWas) {
  // Values no "%2.2f" could carry, a negative zero and a subnormal.
  Fuel().SetValue(0, 0, 699.366455078125f);
  Fuel().SetValue(1, 0, -0.0f);
  Fuel().SetValue(2, 0, 1e-40f);
  Fuel().SetValue(3, 2, 0.1f);
  // Taken after the special values are set and before the cells are overwritten, so it holds
  // exactly what the export has to carry.
  float saved[4][3];
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 3; ++r) saved[c][r] = Fuel().GetValue(c, r);
  const std::string path = (dir / "fuel.csv").string();
  // An older, longer file of that name is replaced whole.
  std::ofstream(path) << std::string(20000, 'x');
  desktop.saveAnswers.push_back(path);
  RunCommand(kExportMapCommand);
  EXPECT_EQ(Messages(), "");
  std::ifstream in(path);
  std::stringstream written;
  written << in.rdbuf();
  // Exported numbers contain no "x", so one left over would come from the tail of the longer old
  // file.
  EXPECT_EQ(written.str().find('x'), std::string::npos);
  // No labels: this codec has none.
  EXPECT_EQ(written.str().substr(0, 21), "699.36646,-0,1e-40,4\n") << written.str();

  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 3; ++r) Fuel().SetValue(c, r, 5.0f);
  desktop.openAnswers.push_back(path);
  RunCommand(kImportMapCommand);
  EXPECT_EQ(Messages(), "");
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 3; ++r) {
      float got = Fuel().GetValue(c, r);
      // Compares the bytes because -0.0f == 0.0f is true, and a lost sign would go unnoticed.
      EXPECT_EQ(std::memcmp(&got, &saved[c][r], sizeof got), 0) << c << "," << r;
    }
  char text[64];
  MenuItemState(kUndoCommand, text, sizeof text);
  EXPECT_STREQ(text, "&Undo Import Map in Fuel Lo");
}

TEST_F(CellEditingTest, FilesThatCannotBeUsedAreToldAndChangeNothing) {
  const std::string before = Cells();
  EXPECT_FALSE(ImportMap(Fuel(), (dir / "missing.csv").string().c_str()));
  EXPECT_EQ(Messages(), "Import Map: cannot read '" + (dir / "missing.csv").string() +
                            "': No such file or directory|");
  std::ofstream(dir / "words.csv") << "a,b\nc,d\n";
  EXPECT_FALSE(ImportMap(Fuel(), (dir / "words.csv").string().c_str()));
  // The complaint names "d", not "a": text in the first line and the first field of a line can be
  // labels, so "d" is the first field that has to be a number.
  EXPECT_EQ(Messages(), "Import Map: line 2, field 2 is not a number|");
  EXPECT_FALSE(ExportMap(Fuel(), (dir / "no" / "such" / "dir.csv").string().c_str()));
  EXPECT_NE(Messages().find("Export Map: cannot write '"), std::string::npos);
  // A cancelled dialog does nothing at all.
  RunCommand(kImportMapCommand);
  RunCommand(kExportMapCommand);
  EXPECT_EQ(Messages(), "");
  EXPECT_EQ(Cells(), before);
}

// Export writes only text that import reads back exactly: the largest floats
// do, and a cell that holds no finite number stops the export before a byte
// is written.
TEST_F(CellEditingTest, ExportWritesOnlyWhatImportReadsBackExactly) {
  // In shortest form FLT_MAX is written 3.4028235e+38, slightly more than its exact value
  // 3.40282347e+38 when more digits are taken. A reader has to round to float before it calls a
  // number too large, or it would refuse the export's own text.
  Fuel().SetValue(0, 0, FLT_MAX);
  Fuel().SetValue(1, 2, -FLT_MAX);
  const std::string path = (dir / "extremes.csv").string();
  ASSERT_TRUE(ExportMap(Fuel(), path.c_str()));
  Fuel().SetValue(0, 0, 1.0f);
  Fuel().SetValue(1, 2, 1.0f);
  ASSERT_TRUE(ImportMap(Fuel(), path.c_str())) << Messages();
  EXPECT_EQ(Fuel().GetValue(0, 0), FLT_MAX);
  EXPECT_EQ(Fuel().GetValue(1, 2), -FLT_MAX);

  for (float bad : {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                    std::numeric_limits<float>::quiet_NaN()}) {
    // Each pass replaces the bad value in the same cell, so one cell at a time is at fault. The
    // message counts from 1, so (2, 1) is column 3, row 2.
    Fuel().SetValue(2, 1, bad);
    const std::string refused = (dir / "refused.csv").string();
    EXPECT_FALSE(ExportMap(Fuel(), refused.c_str()));
    EXPECT_EQ(Messages(),
              "Export Map: the cell in column 3, row 2 holds no finite number; nothing was written|");
    EXPECT_FALSE(fs::exists(refused));
  }
}

// Typed values follow the one rule for cells too.
TEST_F(CellEditingTest, TypedValuesBeyondSinglePrecisionOrNoNumbersAreRefused) {
  Fuel().SetSelected(0, 0, true);
  const float before = Fuel().GetValue(0, 0);
  // The first three are forms that the C library's strtod accepts, yet a cell must refuse them.
  // 1e39 is a proper number but lies beyond the largest float, about 3.4e38, and so gets the other
  // reason.
  for (const char* text : {"nan", "inf", "0x10", "1e39"}) {
    // Starts as null for each text, so a reason left from the text before cannot satisfy the
    // check.
    const char* reason = nullptr;
    EXPECT_FALSE(SetSelectedValue(Fuel(), text, &reason)) << text;
    EXPECT_STREQ(reason, std::string(text) == "1e39" ? "is too large for a cell" : "is not a number")
        << text;
  }
  EXPECT_EQ(Fuel().GetValue(0, 0), before);
}

TEST_F(CellEditingTest, SetValueSetsEverySelectedCellAsOneStep) {
  Fuel().SetSelected(0, 0, true);
  Fuel().SetSelected(3, 2, true);
  const char* reason = nullptr;
  EXPECT_FALSE(SetSelectedValue(Fuel(), "12x", &reason));
  EXPECT_STREQ(reason, "is not a number");
  EXPECT_FALSE(SetSelectedValue(Fuel(), "", &reason));
  EXPECT_STREQ(reason, "is not a number");
  // Checked before the first accepted value, so it shows that refused texts leave no undo step.
  EXPECT_FALSE(History().CanUndo());
  // Spaces around the number are allowed. -7.25 has an exact binary form, so the cells can be
  // compared with ==.
  EXPECT_TRUE(SetSelectedValue(Fuel(), " -7.25 ", &reason));
  EXPECT_EQ(Fuel().GetValue(0, 0), -7.25f);
  EXPECT_EQ(Fuel().GetValue(3, 2), -7.25f);
  EXPECT_EQ(Fuel().GetValue(1, 0), 2.0f);
  EXPECT_STREQ(History().UndoName(), "Set Value in Fuel Lo");
  RunCommand(kSelectAllCommand);
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 3; ++r) EXPECT_TRUE(Fuel().IsSelected(c, r));
}

}  // namespace
}  // namespace korvanel::testing

namespace korvanel::testing {
namespace {

// Labels for Fuel Lo in these tests: columns 10, 20, 30, 40 In/Hg; rows 1000,
// 1500, 2000 rpm.
const char* TenthColumn(Session*, int32_t column, AxisLabel& out) {
  out.psi = false;
  // A negative index asks for the axis's unit instead of a position's label; exports put this text
  // in the corner cell.
  if (column < 0) return "in/Hg";
  // Writes the number alone, column 3 giving 10 * 4 = "40.00"; the " In/Hg" seen in exported
  // headers is added outside this function. The returned pointer refers to the caller's buffer and
  // is good only as long as that is.
  std::snprintf(out.text, sizeof out.text, "%d.00", 10 * (column + 1));
  return out.text;
}
const char* RpmRow(Session*, int32_t row, AxisLabel& out) {
  if (row < 0) return "RPM";
  std::snprintf(out.text, sizeof out.text, "%d", 1000 + 500 * row);
  return out.text;
}

// Adds labels to both axes, so exports carry a header line and a label column, and imports can
// match rows and columns by them.
class LabelledEditingTest : public CellEditingTest {
 protected:
  void SetUp() override {
    CellEditingTest::SetUp();
    // Works on a copy of the table's codec and replaces only the label functions, so the rest of
    // the codec stays as the base fixture set it up.
    TableCodec codec = Fuel().codec;
    codec.ColumnLabel = TenthColumn;
    codec.RowLabel = RpmRow;
    Fuel().SetCodec(codec);
    // The thirds have no finite decimal form: (0, 1) holds 0.33333334, so a format that drops
    // digits fails the exact comparison.
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 3; ++r) Fuel().SetValue(c, r, 100.0f * static_cast<float>(c) + static_cast<float>(r) / 3.0f);
  }
  std::string Write(const char* name, const std::string& text) {
    const std::string path = (dir / name).string();
    // Binary mode and a counted std::string write the bytes unchanged, including zero bytes.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  std::string ReadBack(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }
};

TEST_F(LabelledEditingTest, WorkbooksAndTheLocalesCsvComeBackExactly) {
  float saved[4][3];
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 3; ++r) saved[c][r] = Fuel().GetValue(c, r);
  // The file name's ending picks the form. In CSV the separator depends on the locale: where the
  // comma is the decimal mark, fields are split by semicolons, as "0;33333334" would otherwise
  // become possible from 0,33333334.
  struct {
    const char* name;
    char locale;
    const char* start;  // how the file begins
  } forms[] = {
      {"map.xlsx", '.', "PK\x03\x04"},
      {"map.csv", '.', "in/Hg,10.00 In/Hg,20.00 In/Hg,30.00 In/Hg,40.00 In/Hg\n1000,0,100,200,300\n"
                       "1500,0.33333334,"},
      {"map-de.csv", ',', "in/Hg;10,00 In/Hg;20,00 In/Hg;30,00 In/Hg;40,00 In/Hg\n1000;0;100;200;300\n"
                          "1500;0,33333334;"},
      {"map.tsv", ',', "in/Hg\t10,00 In/Hg\t20,00 In/Hg"},
  };
  for (const auto& form : forms) {
    SCOPED_TRACE(form.name);
    desktop.decimalMark = form.locale;
    const std::string path = (dir / form.name).string();
    ASSERT_TRUE(ExportMap(Fuel(), path.c_str()));
    EXPECT_EQ(ReadBack(path).rfind(form.start, 0), 0u) << ReadBack(path).substr(0, 120);
    // No saved value is negative, so a cell the import misses stays visible as -1.
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 3; ++r) Fuel().SetValue(c, r, -1);
    // Read back in the other locale too: the file tells its own decimal mark.
    desktop.decimalMark = form.locale == ',' ? '.' : ',';
    ASSERT_TRUE(ImportMap(Fuel(), path.c_str())) << Messages();
    EXPECT_EQ(Messages(), "");
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 3; ++r) EXPECT_EQ(Fuel().GetValue(c, r), saved[c][r]) << c << "," << r;
  }
}

TEST_F(LabelledEditingTest, ImportsPlaceRowsByLabelAndSayWhatTheFileLeftOut) {
  // Rows upside down, one column left out, a blank line between.
  const std::string path =
      Write("short.csv", "RPM;10;30\n2000;1;2\n\n1000;5;6\n");
  ASSERT_TRUE(ImportMap(Fuel(), path.c_str()));
  // Row label 2000 belongs to row 2 and column label 30 to column 2, whatever their place in the
  // file. Labels match by number: "10" finds the column labelled "10.00".
  EXPECT_EQ(Fuel().GetValue(0, 2), 1.0f);
  EXPECT_EQ(Fuel().GetValue(2, 2), 2.0f);
  EXPECT_EQ(Fuel().GetValue(0, 0), 5.0f);
  EXPECT_EQ(Fuel().GetValue(2, 0), 6.0f);
  EXPECT_EQ(Fuel().GetValue(1, 0), 100.0f);
  // The import succeeds and still reports what it skipped. Rows and columns count from 1 here, so
  // row 2 is the one labelled 1500, and columns 2 and 4 are 20 and 40.
  EXPECT_EQ(Messages(),
            "Import Map: 1 empty line from line 3 on was skipped; row 2 was not in the file and "
            "keeps its values; columns 2 and 4 were not in the file and keep their values|");
  // A label that fits no row refuses the whole file, counted as a failure.
  const int failures = FailuresReported();
  const std::string before = Cells();
  // The line for 1000 is valid and comes first, yet (0, 0) must keep its 5: all labels have to fit
  // before a cell is written.
  const std::string wrong = Write("wrong.csv", "RPM,10\n1000,1\n2600,2\n");
  EXPECT_FALSE(ImportMap(Fuel(), wrong.c_str()));
  EXPECT_EQ(Messages(), "Import Map: the row label \"2600\" (line 3) fits none of the map's rows|");
  EXPECT_EQ(FailuresReported(), failures + 1);
  EXPECT_EQ(Cells(), before);
  // A workbook of a kind not read is named.
  const std::string xls = Write("old.xls", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) +
                                               std::string(600, '\0'));
  EXPECT_FALSE(ImportMap(Fuel(), xls.c_str()));
  EXPECT_EQ(Messages(), "Import Map: the file is an .xls workbook: save it as .xlsx or CSV|");
}

TEST_F(LabelledEditingTest, TheLocaleDecidesWhatATextLeavesOpenAndSaysSo) {
  Fuel().SetSelected(1, 0, true);
  desktop.decimalMark = ',';
  Paste("1,008\t2,500\n");
  EXPECT_EQ(Fuel().GetValue(1, 0), 1.008f);
  EXPECT_EQ(Fuel().GetValue(2, 0), 2.5f);
  // Stops the test here when nothing was noted, because back() on an empty list is undefined.
  ASSERT_FALSE(desktop.details.empty());
  EXPECT_EQ(desktop.details.back(),
            "Paste: \"1,008\" (line 1, field 1) could be read with a decimal point or a decimal "
            "comma; read with a decimal comma, as the desktop's locale writes numbers");
  desktop.decimalMark = '.';
  // The first paste left (1, 0) and (2, 0) selected, so this one starts at the same cell. With a
  // decimal point the comma in "1,008" groups thousands, which makes 1008.
  Paste("1,008\t2,500\n");
  EXPECT_EQ(Fuel().GetValue(1, 0), 1008.0f);
  // Copy writes the locale's decimal mark in the text, points in the HTML.
  desktop.decimalMark = ',';
  Fuel().ClearSelection();
  Fuel().SetSelected(0, 1, true);
  RunCommand(kCopyWithAxesCommand);
  EXPECT_EQ(desktop.clipboard, "in/Hg\t10,00 In/Hg\n1500\t0,33333334\n");
  EXPECT_NE(desktop.clipboardHtml.find(
                "<td sdval=\"1500\" x:num=\"1500\">1500</td><td sdval=\"0.33333334\" "
                "x:num=\"0.33333334\">0,33333334</td>"),
            std::string::npos)
      << desktop.clipboardHtml;
}

TEST_F(LabelledEditingTest, TheDialogsSayWhatTheyAreFor) {
  struct {
    int command;
    const char* title;
    const char* filters;
  } dialogs[] = {
      {kImportMapCommand, "Import Map", "Spreadsheets (*.csv *.tsv *.txt *.xlsx);;All files (*)"},
      {kExportMapCommand, "Export Map", "Spreadsheets (*.csv *.tsv *.txt *.xlsx);;All files (*)"},
      {kCompareWithCommand, "Compare With", "Rom Files *.bin (*.bin);;All files (*)"},
  };
  for (const auto& dialog : dialogs) {
    // Cleared on each pass, so a command that opens no dialog cannot pass on the title of the one
    // before.
    desktop.dialogTitle.clear();
    RunCommand(dialog.command);  // cancelled: no answer waits
    EXPECT_EQ(desktop.dialogTitle, dialog.title);
    EXPECT_EQ(desktop.dialogFilters, dialog.filters);
  }
}

}  // namespace
}  // namespace korvanel::testing
