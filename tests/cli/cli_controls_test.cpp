// End-to-end tests of korvanel-cli's control steps: clicks, drop-down choices and typing reach the scripts' controls.
#include <string>

#include "cli_fixture.h"

namespace korvanel {
namespace {

// Controls exist only once the pages do, so the scripts make them on open.
// Every handler reports what it sees through a message box.
constexpr const char* kScripts = R"(num edit = 0;
num go = 0;
num fan = 0;
num low = 0;
num high = 0;
num elsewhere = 0;
num modes = 0;
void open() {
  edit = CreateEdit(10, 10, 80, 20, 4, "typed", "");
  go = CreateBtn(10, 40, 80, 20, 4, "onGo", "Go");
  fan = CreateCheck(10, 70, 80, 20, 6, "onFan", "Fan");
  low = CreateRadio(10, 100, 80, 20, 5, "onRadio", "Low");
  high = CreateRadio(10, 130, 80, 20, 5, "onRadio", "High");
  elsewhere = CreateRadio(10, 160, 80, 20, 6, "", "C:\maps");
  modes = CreateCombo(10, 190, 80, 100, 6, "onPick", "Modes");
  SetItem(modes, "Eco");
  SetItem(modes, "Sport");
  CreateBtn(0, 0, 50, 20, 0, "onGo", "Stray");
  CreateBtn(0, 30, 50, 20, 4, "", "Quiet");
  CreateStatic(0, 60, 50, 20, 4, "onGo", "Label");
  SetItem(elsewhere, 1);
}
void typed() { MsgBox("an edit box's handler ran", ""); }
void onGo() { MsgBox(GetItem(edit) * 2, "go"); }
void onFan() { MsgBox(GetItem(fan), "fan"); }
void onRadio() { MsgBox(GetItem(low), "low"); MsgBox(GetItem(high), "high"); MsgBox(GetItem(elsewhere), "elsewhere"); }
void onPick() { MsgBox(GetItem(modes), "picked"); }
)";

class CliControlsTest : public CliFolderTest {
 protected:
  void SetUp() override {
    CliFolderTest::SetUp();
    Write("autoexec.txt", kScripts);
    Write("rom.bin", std::string(32768, '\0'));
  }
  // Runs the steps after opening the image; the output without the lines that
  // every run has.
  CliResult RunOpened(std::vector<std::string> steps) {
    steps.insert(steps.begin(), {"open", "rom.bin"});
    return Run(steps);
  }
};

TEST_F(CliControlsTest, TheListShowsEveryControlWithItsState) {
  // Texts are escaped so that each control keeps to its line.
  CliResult r =
      RunOpened({"type", "0", "say \"hi\"\tthen\nbye\x01", "controls", "close", "controls"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "0 edit page=4 (Boost) text=\"say \\\"hi\\\"\\tthen\\nbye\\x01\" handler=\"typed\"\n"
            "1 button page=4 (Boost) text=\"Go\" handler=\"onGo\" check=0\n"
            "2 check page=6 (Misc) text=\"Fan\" handler=\"onFan\" check=0\n"
            "3 radio page=5 (Rev Limits) text=\"Low\" handler=\"onRadio\" check=0\n"
            "4 radio page=5 (Rev Limits) text=\"High\" handler=\"onRadio\" check=0\n"
            "5 radio page=6 (Misc) text=\"C:\\\\maps\" handler=\"\" check=1\n"
            "6 combo page=6 (Misc) text=\"Modes\" handler=\"onPick\" items=[\"Eco\", \"Sport\"] "
            "selection=-1\n"
            "7 button page=0 (Fuel Lo) text=\"Stray\" handler=\"onGo\" check=0\n"
            "8 button page=4 (Boost) text=\"Quiet\" handler=\"\" check=0\n"
            "9 static page=4 (Boost) text=\"Label\" handler=\"onGo\"\n"
            "no controls\n")
      << "a close destroys every control";
}

TEST_F(CliControlsTest, ClicksSetTheStateFirstAndThenRunTheHandler) {
  CliResult r = RunOpened({"type", "0", "21.5", "click", "1",  // the button reads the edit box
                           "click", "2", "click", "2",          // the check box flips and back
                           "click", "4", "click", "3",          // one radio group per page
                           "controls"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::string expected =
      "message [\"go\"]: 43\n"
      "message [\"fan\"]: 1\n"
      "message [\"fan\"]: 0\n"
      "message [\"low\"]: 0\n"
      "message [\"high\"]: 1\n"
      "message [\"elsewhere\"]: 1\n"  // another page's radio button keeps its state
      "message [\"low\"]: 1\n"
      "message [\"high\"]: 0\n"
      "message [\"elsewhere\"]: 1\n";
  EXPECT_EQ(r.out.substr(0, expected.size()), expected) << r.out;
  EXPECT_NE(r.out.find("0 edit page=4 (Boost) text=\"21.5\""), std::string::npos) << r.out;
}

TEST_F(CliControlsTest, AnIndeterminateCheckBoxIsCheckedByAClick) {
  Write("more.als", "void open() { SetItem(fan, 2); }\n");
  CliResult r = RunOpened({"click", "2"});
  EXPECT_EQ(r.out, "message [\"fan\"]: 1\n") << r.err;
}

TEST_F(CliControlsTest, PickSelectsConfirmsAndRunsTheHandlerEachTime) {
  CliResult r = RunOpened({"pick", "6", "1", "pick", "6", "1", "pick", "6", "0"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out,
            "message [\"picked\"]: 1\n"
            "message [\"picked\"]: 1\n"  // confirming the selected item again
            "message [\"picked\"]: 0\n");
}

TEST_F(CliControlsTest, TypingRunsNoHandler) {
  CliResult r = RunOpened({"type", "0", "  7.25 volts", "type", "0", "", "click", "1", "type",
                           "0", "-3e1", "click", "1"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "message [\"go\"]: 0\n"  // empty text reads 0
            "message [\"go\"]: -60\n");
}

TEST_F(CliControlsTest, HandlersRunOnlyWhereTheProgramRoutesCommands) {
  // The stray button on a table page, the button with no handler name and the
  // text: nothing runs. The stray button's state is its own and stays.
  CliResult r = RunOpened({"click", "7", "click", "8", "controls"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.find("message"), std::string::npos) << r.out;
  r = RunOpened({"click", "9", "click", "1"});
  EXPECT_EQ(r.err, "korvanel-cli: click: control 9 is a text, which sends no click\n");
  EXPECT_EQ(r.out, "message [\"go\"]: 0\n") << "the steps go on";
}

TEST_F(CliControlsTest, StepsThatFindNothingSayWhyAndTheRunGoesOn) {
  struct Case {
    std::vector<std::string> steps;
    const char* complaint;
  };
  const Case cases[] = {
      {{"click", "10"}, "click: no control 10 (controls are 0 to 9)"},
      {{"click", "-1"}, "click: no control -1 (controls are 0 to 9)"},
      {{"click", "99999999999"}, "click: no control 2147483647 (controls are 0 to 9)"},
      {{"click", "0"}, "click: control 0 is an edit box, which sends no click"},
      {{"click", "6"}, "click: control 6 is a drop-down list, which is chosen from with pick"},
      {{"pick", "1", "0"}, "pick: control 1 is a push button, not a drop-down list"},
      {{"pick", "6", "2"}, "pick: control 6 has no item 2 (items are 0 to 1)"},
      {{"pick", "6", "-1"}, "pick: control 6 has no item -1 (items are 0 to 1)"},
      {{"type", "2", "1"}, "type: control 2 is a check box, not an edit box"},
      {{"type", "12", "1"}, "type: no control 12 (controls are 0 to 9)"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> steps = c.steps;
    steps.insert(steps.end(), {"click", "2"});
    CliResult r = RunOpened(steps);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, std::string("korvanel-cli: ") + c.complaint + "\n");
    EXPECT_EQ(r.out, "message [\"fan\"]: 1\n") << c.complaint << ": nothing changed, then on";
  }
  // Before any image is open no script has made a control.
  CliResult r = Run({"click", "0", "pick", "0", "0", "controls"});
  EXPECT_EQ(r.err,
            "korvanel-cli: click: no control 0 (there are none)\n"
            "korvanel-cli: pick: no control 0 (there are none)\n");
  EXPECT_EQ(r.out, "no controls\n");
}

TEST_F(CliControlsTest, OnlyTheFirst64ControlsRunTheirHandlers) {
  Write("autoexec.txt",
        "num n = 0;\n"
        "void open() { while (n < 65) { CreateBtn(0, 0, 9, 9, 4, \"hit\", \"B\"); n = n + 1; } }\n"
        "void hit() { MsgBox(\"hit\", \"\"); }\n");
  CliResult r = RunOpened({"click", "63", "click", "64", "click", "65"});
  EXPECT_EQ(r.out, "message [\"\"]: \"hit\"\n");
  EXPECT_EQ(r.err, "korvanel-cli: click: no control 65 (controls are 0 to 64)\n");
}

TEST_F(CliControlsTest, AHandlerMayMakeMoreControlsWhileItsClickIsHandled) {
  // Every definition of onFan runs: the first reports, the second makes 40
  // controls, enough to move the desktop's records while the click is going on.
  Write("more.als",
        "num n = 0;\n"
        "void onFan() {\n"
        "  while (n < 40) { CreateStatic(0, 0, 1, 1, 6, \"\", \"x\"); n = n + 1; }\n"
        "}\n");
  CliResult r = RunOpened({"click", "2", "click", "2", "controls"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.rfind("message [\"fan\"]: 1\nmessage [\"fan\"]: 0\n0 edit ", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("\n2 check page=6 (Misc) text=\"Fan\" handler=\"onFan\" check=0\n"),
            std::string::npos);
  EXPECT_NE(r.out.find("\n49 static page=6 (Misc) text=\"x\" handler=\"\"\n"), std::string::npos)
      << r.out;
}

}  // namespace
}  // namespace korvanel
