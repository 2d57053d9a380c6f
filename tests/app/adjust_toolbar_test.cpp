// The adjust toolbar's commands: the Math box, the percent buttons and the
// rules for reading the two boxes.
#include <gtest/gtest.h>

#include <cmath>

#include "app/adjust_toolbar.h"
#include "shell_fixture.h"

namespace korvanel::testing {
namespace {

// Each test follows one order: SetUp takes a snapshot, the test selects a page and runs a command,
// then every table is compared with the snapshot. A change to the wrong table therefore fails as
// surely as a wrong result in the right one.
class ToolbarTest : public ShellFixture {
 protected:
  // Selects cells (0, 0) and (2, 1) of every table and remembers all values.
  void SetUp() override {
    // The base fixture goes first because the loop below already works on its tables.
    ShellFixture::SetUp();
    for (int n = 0; n < kTableCount; ++n) {
      HexTable& table = Table(static_cast<TableNumber>(n));
      table.SetSelected(0, 0, true);
      table.SetSelected(2, 1, true);
      // Only columns 0 to 3 and rows 0 to 2 are remembered, so a change outside that block goes
      // unnoticed. Both selected cells lie inside it.
      for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 3; ++r) before[n][c][r] = table.GetValue(c, r);
    }
  }

  // Every table equals its remembered values, except that the selected cells
  // of table `changed` went through `expect`.
  template <typename F>
  void ExpectOnlySelectedOf(int changed, F expect) {
    for (int n = 0; n < kTableCount; ++n) {
      const HexTable& table = Table(static_cast<TableNumber>(n));
      for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 3; ++r) {
          float want = before[n][c][r];
          // The selection is read after the command has run, so a command that changed the cells
          // but dropped the selection would fail here.
          if (n == changed && table.IsSelected(c, r)) want = expect(want);
          // The comparison is exact, so `expect` has to round as the command does: same float
          // operands, same order of operations.
          EXPECT_EQ(table.GetValue(c, r), want) << "table " << n << " cell " << c << "," << r;
        }
      }
    }
  }
  void ExpectUnchanged() {
    // No table has index -1, so the function passed here is never called and every cell must equal
    // its snapshot.
    ExpectOnlySelectedOf(-1, [](float v) { return v; });
  }
  // Only an invalidation without erase counts; one that also erases the background does not
  // satisfy the tests.
  bool MainWindowRepainted() const {
    for (const auto& [window, erase] : desktop.invalidated)
      if (window == HeadlessDesktop::kMainWindow && !erase) return true;
    return false;
  }

  // Indexed by table, column, then row.
  float before[kTableCount][4][3];
};

struct PercentCase {
  int button;
  float factor;
};

class PercentButtonTest : public ToolbarTest, public ::testing::WithParamInterface<PercentCase> {};

TEST_P(PercentButtonTest, MultipliesOnlyTheCurrentTablesSelection) {
  const PercentCase& c = GetParam();
  SelectPage(2);  // Ign Lo
  RunToolbarButton(c.button, 0, 0);
  ExpectOnlySelectedOf(kIgnLo, [&](float v) { return v * c.factor; });
  EXPECT_TRUE(MainWindowRepainted());
}

TEST_P(PercentButtonTest, DoesNothingOnPagesWithoutATable) {
  // The cells stay selected throughout, so it is the page that keeps the button from acting. The
  // invalidation list must be empty after the page change too.
  for (int page : {4, 7, 8}) {  // Boost, Digital Dash, Datalogging
    SelectPage(page);
    RunToolbarButton(GetParam().button, 0, 0);
    ExpectUnchanged();
    EXPECT_TRUE(desktop.invalidated.empty()) << page;
  }
}

// The buttons pair up as 1, 5 and 10 percent up and down. A pair does not cancel out: 100 becomes
// 110 with 1.1, then 99 with 0.9.
INSTANTIATE_TEST_SUITE_P(Buttons, PercentButtonTest,
                         ::testing::Values(PercentCase{1008, 1.01f}, PercentCase{1009, 0.99f},
                                           PercentCase{1010, 1.05f}, PercentCase{1011, 0.95f},
                                           PercentCase{1012, 1.1f}, PercentCase{1013, 0.9f}));

TEST_F(ToolbarTest, OtherButtonIdsDoNothing) {
  for (int id : {1003, 1006, 1014, 0, -1}) RunToolbarButton(id, 0, 0);
  ExpectUnchanged();
  EXPECT_TRUE(desktop.invalidated.empty());
}

// Shared by the multiplication and addition tests. `number` is read only when `acts` is true, so
// refused cases just carry 0.
struct MathCase {
  const char* text;
  bool acts;
  float number;         // the percentage, or the amount added
  const char* message;  // what a refusal says; "" when nothing is said
};

class MultiplicationTest : public ToolbarTest, public ::testing::WithParamInterface<MathCase> {};

TEST_P(MultiplicationTest, AppliesValueTimesOneHundredthAndRefusesWhatIsNoNumber) {
  const MathCase& c = GetParam();
  SelectPage(1);  // Fuel Hi
  ApplyMultiplication(c.text);
  if (c.acts) {
    // The factor is formed before it meets the cell; (v * number) * 0.01f could round differently
    // and fail the exact comparison.
    ExpectOnlySelectedOf(kFuelHi, [&](float v) { return v * (c.number * 0.01f); });
    EXPECT_TRUE(MainWindowRepainted());
  } else {
    ExpectUnchanged();
    EXPECT_TRUE(desktop.invalidated.empty());
  }
  // This must be an ASSERT, because messages[0] below would be out of bounds on an empty list.
  ASSERT_EQ(desktop.messages.size(), c.message[0] ? 1u : 0u);
  if (c.message[0]) {
    EXPECT_EQ(desktop.messages[0].text, c.message);
  }
}

// Zero is a valid percentage and turns the selected cells to 0, while blank text is ignored
// without a message. The minus sign's literal is split before "50" because a hex escape would
// otherwise swallow those digits. 1e39 is refused since a float ends near 3.4e38.
INSTANTIATE_TEST_SUITE_P(
    Texts, MultiplicationTest,
    ::testing::Values(MathCase{"100", true, 100.0f, ""},  // exactly 1.0
                      MathCase{"50", true, 50.0f, ""}, MathCase{"0", true, 0.0f, ""},
                      MathCase{"102.5", true, 102.5f, ""}, MathCase{" 7 ", true, 7.0f, ""},
                      MathCase{"-50", true, -50.0f, ""},
                      MathCase{"\xE2\x88\x92" "50", true, -50.0f, ""},  // the minus sign
                      MathCase{"", false, 0, ""}, MathCase{"   ", false, 0, ""},
                      MathCase{"abc", false, 0, "Multiplication: 'abc' is not a number"},
                      MathCase{"12a", false, 0, "Multiplication: '12a' is not a number"},
                      MathCase{"102,5", false, 0, "Multiplication: '102,5' is not a number"},
                      MathCase{"1e39", false, 0, "Multiplication: '1e39' is too large for a cell"}));

TEST_F(ToolbarTest, OneHundredPercentIsExactlyOne) {
  float value = 0;
  const char* reason = "";
  ASSERT_EQ(ReadMathBox("100", value, reason), MathBoxText::Number);
  // 0.01f lies slightly below 0.01, so the product is about 0.99999998, which rounds to 1.0f as a
  // float. Volatile forces that rounding even where the compiler computes in higher precision.
  volatile float factor = value * 0.01f;
  EXPECT_EQ(factor, 1.0f);
}

class AdditionTest : public ToolbarTest, public ::testing::WithParamInterface<MathCase> {};

TEST_P(AdditionTest, AddsTheNumberAndRefusesWhatIsNoNumber) {
  const MathCase& c = GetParam();
  SelectPage(3);  // Ign Hi
  ApplyAddition(c.text);
  if (c.acts) {
    ExpectOnlySelectedOf(kIgnHi, [&](float v) { return v + c.number; });
    EXPECT_TRUE(MainWindowRepainted());
  } else {
    ExpectUnchanged();
    EXPECT_TRUE(desktop.invalidated.empty());
  }
  ASSERT_EQ(desktop.messages.size(), c.message[0] ? 1u : 0u);
  if (c.message[0]) {
    EXPECT_EQ(desktop.messages[0].text, c.message);
  }
}

// Unlike in multiplication, zero does nothing here, and says nothing; -0.0 counts as zero. Hex,
// inf and nan are refused although the C library's strtof would take them, and trailing text such
// as " degrees" spoils the whole entry.
INSTANTIATE_TEST_SUITE_P(
    Texts, AdditionTest,
    ::testing::Values(MathCase{"-2.5", true, -2.5f, ""}, MathCase{"-5", true, -5.0f, ""},
                      MathCase{"\xE2\x88\x92" "5", true, -5.0f, ""},
                      MathCase{"  +.5", true, 0.5f, ""}, MathCase{"1e1", true, 10.0f, ""},
                      MathCase{"", false, 0, ""}, MathCase{"0", false, 0, ""},
                      MathCase{"-0.0", false, 0, ""},
                      MathCase{"3.25 degrees", false, 0, "Addition: '3.25 degrees' is not a number"},
                      MathCase{"7e", false, 0, "Addition: '7e' is not a number"},
                      MathCase{"x5", false, 0, "Addition: 'x5' is not a number"},
                      MathCase{"0x10", false, 0, "Addition: '0x10' is not a number"},
                      MathCase{"inf", false, 0, "Addition: 'inf' is not a number"},
                      MathCase{"nan", false, 0, "Addition: 'nan' is not a number"},
                      MathCase{"1e99", false, 0, "Addition: '1e99' is too large for a cell"}));

TEST_F(ToolbarTest, AdditionReadsAtMostSixtyThreeCharacters) {
  // 63 blanks push the number past the part of the box that is read.
  std::string text(63, ' ');
  text += "5";
  SelectPage(0);
  ApplyAddition(text.c_str());
  ExpectUnchanged();
  // With 62 blanks the digit is the 63rd character, the last one read. The first call changed
  // nothing, so the expected result is one addition of 5 to the snapshot.
  std::string shorter(62, ' ');
  shorter += "5";
  ApplyAddition(shorter.c_str());
  ExpectOnlySelectedOf(kFuelLo, [](float v) { return v + 5.0f; });
}

TEST_F(ToolbarTest, MathDoesNothingWithoutACurrentTable) {
  // Both texts are valid numbers that would change cells on a page with a table. The snapshot is
  // not retaken between pages, so the check after the loop covers all five.
  for (int page : {4, 5, 6, 7, 8}) {
    SelectPage(page);
    ApplyMultiplication("50");
    ApplyAddition("2");
  }
  ExpectUnchanged();
  EXPECT_TRUE(desktop.invalidated.empty());
}

}  // namespace
}  // namespace korvanel::testing
