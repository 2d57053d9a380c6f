// The adjust toolbar's commands: the Math box, the percent buttons and the
// rules for reading the two boxes.
#include <gtest/gtest.h>

#include <cmath>

#include "app/adjust_toolbar.h"
#include "shell_fixture.h"

namespace korvanel::testing {
namespace {

class ToolbarTest : public ShellFixture {
 protected:
  // Selects cells (0, 0) and (2, 1) of every table and remembers all values.
  void SetUp() override {
    ShellFixture::SetUp();
    for (int n = 0; n < kTableCount; ++n) {
      HexTable& table = Table(static_cast<TableNumber>(n));
      table.SetSelected(0, 0, true);
      table.SetSelected(2, 1, true);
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
          if (n == changed && table.IsSelected(c, r)) want = expect(want);
          EXPECT_EQ(table.GetValue(c, r), want) << "table " << n << " cell " << c << "," << r;
        }
      }
    }
  }
  void ExpectUnchanged() {
    ExpectOnlySelectedOf(-1, [](float v) { return v; });
  }
  bool MainWindowRepainted() const {
    for (const auto& [window, erase] : desktop.invalidated)
      if (window == HeadlessDesktop::kMainWindow && !erase) return true;
    return false;
  }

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
  for (int page : {4, 7, 8}) {  // Boost, Digital Dash, Datalogging
    SelectPage(page);
    RunToolbarButton(GetParam().button, 0, 0);
    ExpectUnchanged();
    EXPECT_TRUE(desktop.invalidated.empty()) << page;
  }
}

INSTANTIATE_TEST_SUITE_P(Buttons, PercentButtonTest,
                         ::testing::Values(PercentCase{1008, 1.01f}, PercentCase{1009, 0.99f},
                                           PercentCase{1010, 1.05f}, PercentCase{1011, 0.95f},
                                           PercentCase{1012, 1.1f}, PercentCase{1013, 0.9f}));

TEST_F(ToolbarTest, OtherButtonIdsDoNothing) {
  for (int id : {1003, 1006, 1014, 0, -1}) RunToolbarButton(id, 0, 0);
  ExpectUnchanged();
  EXPECT_TRUE(desktop.invalidated.empty());
}

struct MultiplicationCase {
  const char* text;
  bool acts;
  float factor;
};

class MultiplicationTest : public ToolbarTest,
                           public ::testing::WithParamInterface<MultiplicationCase> {};

TEST_P(MultiplicationTest, AppliesValueTimesOneHundredth) {
  const MultiplicationCase& c = GetParam();
  SelectPage(1);  // Fuel Hi
  ApplyMultiplication(c.text);
  if (c.acts) {
    ExpectOnlySelectedOf(kFuelHi, [&](float v) { return v * c.factor; });
    EXPECT_TRUE(MainWindowRepainted());
  } else {
    ExpectUnchanged();
    EXPECT_TRUE(desktop.invalidated.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, MultiplicationTest,
    ::testing::Values(MultiplicationCase{"100", true, 1.0f},  // exactly 1.0
                      MultiplicationCase{"50", true, 0.5f}, MultiplicationCase{"0", true, 0.0f},
                      MultiplicationCase{"250", true, 2.5f},
                      MultiplicationCase{"7", true, 7.0f * 0.01f},
                      MultiplicationCase{"", false, 0}, MultiplicationCase{"abc", false, 0},
                      MultiplicationCase{"12a", false, 0}, MultiplicationCase{"1.5", false, 0},
                      MultiplicationCase{"99999999999", false, 0}));

TEST_F(ToolbarTest, OneHundredPercentIsExactlyOne) {
  int32_t value = 0;
  ASSERT_TRUE(ReadMultiplication("100", &value));
  volatile float factor = static_cast<float>(value) * 0.01f;
  EXPECT_EQ(factor, 1.0f);
}

struct AdditionCase {
  const char* text;
  bool acts;
  float amount;
};

class AdditionTest : public ToolbarTest, public ::testing::WithParamInterface<AdditionCase> {};

TEST_P(AdditionTest, AddsTheLeadingNumber) {
  const AdditionCase& c = GetParam();
  SelectPage(3);  // Ign Hi
  ApplyAddition(c.text);
  if (c.acts) {
    ExpectOnlySelectedOf(kIgnHi, [&](float v) { return v + c.amount; });
    EXPECT_TRUE(MainWindowRepainted());
  } else {
    ExpectUnchanged();
    EXPECT_TRUE(desktop.invalidated.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, AdditionTest,
    ::testing::Values(AdditionCase{"-2.5", true, -2.5f}, AdditionCase{"3.25 degrees", true, 3.25f},
                      AdditionCase{"  +.5", true, 0.5f}, AdditionCase{"1e1", true, 10.0f},
                      AdditionCase{"7e", true, 7.0f}, AdditionCase{"", false, 0},
                      AdditionCase{"0", false, 0}, AdditionCase{"-0.0", false, 0},
                      AdditionCase{"abc", false, 0}, AdditionCase{"x5", false, 0},
                      AdditionCase{"0x10", false, 0},  // reads 0, then stops at "x"
                      AdditionCase{"inf", false, 0}, AdditionCase{"nan", false, 0},
                      AdditionCase{"1e99", false, 0}));

// What the Addition box refuses by the rule of every cell entry is said; text
// without a number stays the silent no-op it always was.
TEST_F(ToolbarTest, AdditionSaysWhyANumberNoCellHoldsIsRefused) {
  SelectPage(3);
  struct {
    const char* text;
    const char* message;
  } rows[] = {
      {"nan", "Addition: 'nan' is not a number"},
      {"inf", "Addition: 'inf' is not a number"},
      {"0x10", "Addition: '0x10' is not a number"},
      {"1e99", "Addition: '1e99' is too large for a cell"},
      {"abc", nullptr},
      {"", nullptr},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    desktop.messages.clear();
    ApplyAddition(row.text);
    ExpectUnchanged();
    if (row.message) {
      ASSERT_EQ(desktop.messages.size(), 1u);
      EXPECT_EQ(desktop.messages[0].text, row.message);
    } else {
      EXPECT_TRUE(desktop.messages.empty());
    }
  }
}

TEST_F(ToolbarTest, AdditionReadsAtMostSixtyThreeCharacters) {
  // 63 blanks push the number past the part of the box that is read.
  std::string text(63, ' ');
  text += "5";
  SelectPage(0);
  ApplyAddition(text.c_str());
  ExpectUnchanged();
  std::string shorter(62, ' ');
  shorter += "5";
  ApplyAddition(shorter.c_str());
  ExpectOnlySelectedOf(kFuelLo, [](float v) { return v + 5.0f; });
}

TEST_F(ToolbarTest, MathDoesNothingWithoutACurrentTable) {
  for (int page : {4, 5, 6, 7, 8}) {
    SelectPage(page);
    ApplyMultiplication("50");
    ApplyAddition("2");
  }
  ExpectUnchanged();
  EXPECT_TRUE(desktop.invalidated.empty());
}

TEST_F(ToolbarTest, MultiplicationBoxTakesDigitsOnly) {
  for (char c = '0'; c <= '9'; ++c) EXPECT_TRUE(IsMultiplicationCharacter(c));
  for (char c : {'-', '+', '.', ',', ' ', 'a', 'e'}) EXPECT_FALSE(IsMultiplicationCharacter(c));
}

}  // namespace
}  // namespace korvanel::testing
