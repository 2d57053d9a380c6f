// What loading says when it leaves something out: byte-order marks, UTF-16 files, script files
// that are no regular files, text past the capacity, tokens and names past their stores. What
// loaded before loads the same; each kind of loss is one message naming the file.
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/headless_desktop.h"
#include "script_test_support.h"

namespace korvanel::testing {
namespace {

namespace fs = std::filesystem;

class DroppedText : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    InstallDesktop(&desktop);
    ResetFailures();
    previous = fs::current_path();
    directory = fs::temp_directory_path() /
                ("korvanel_dropped_" + std::to_string(std::chrono::system_clock::now().time_since_epoch().count()));
    fs::create_directories(directory);
    fs::current_path(directory);
  }
  void TearDown() override {
    ScriptTest::TearDown();
    InstallDesktop(nullptr);
    fs::current_path(previous);
    fs::remove_all(directory);
  }
  static void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  }
  std::vector<std::string> Messages() const {
    std::vector<std::string> texts;
    for (const auto& message : desktop.messages) texts.push_back(message.text);
    return texts;
  }
  bool LoadAndRun() {
    bool loaded = Engine().LoadStartupScripts("autoexec.txt");
    EXPECT_TRUE(Engine().RunScript());
    return loaded;
  }

  HeadlessDesktop desktop;
  fs::path previous, directory;
};

// "num first" as UTF-16, little-endian with its mark, big-endian, and without a mark.
const std::string kUtf16Marked("\xFF\xFEn\0u\0m\0 \0f\0;\0", 14);
const std::string kUtf16Big("\xFE\xFF\0n\0u\0m", 8);
const std::string kUtf16Bare("n\0u\0m\0", 6);

TEST_F(DroppedText, AUtf8ByteOrderMarkIsSkippedAndTheFirstDeclarationKept) {
  Write("autoexec.txt", "\xEF\xBB\xBFnum first = 7; num f() { return first; }");
  Write("a.als", "\xEF\xBB\xBFnum second = 8; num g() { return second; }");
  EXPECT_TRUE(LoadAndRun());
  EXPECT_EQ(Call("f"), 7);
  EXPECT_EQ(Call("g"), 8);
  EXPECT_EQ(std::string(Engine().ScriptText()),
            "num first = 7; num f() { return first; }num second = 8; num g() { return second; }");
  EXPECT_TRUE(desktop.messages.empty());
}

TEST_F(DroppedText, AUtf16FileIsLeftOutWholeWithOneMessageAndTheNextFileLoadsIntact) {
  struct Case {
    const char* name;
    const std::string* bytes;
  };
  for (Case c : {Case{"a.als", &kUtf16Marked}, Case{"b.als", &kUtf16Big}, Case{"c.als", &kUtf16Bare}})
    Write(c.name, *c.bytes);
  Write("d.als", "num after = 5; num h() { return after; }");
  EXPECT_TRUE(LoadAndRun());
  EXPECT_EQ(Call("h"), 5) << "nothing of the UTF-16 files was joined to the next one";
  EXPECT_EQ(std::string(Engine().ScriptText()), "num after = 5; num h() { return after; }");
  const std::string tail = " is UTF-16 text: none of it was loaded (scripts are read as UTF-8 or ANSI text)";
  EXPECT_EQ(Messages(), (std::vector<std::string>{"a.als" + tail, "b.als" + tail, "c.als" + tail}));
  EXPECT_EQ(FailuresReported(), 0) << "a file that was read is no failure";
}

TEST_F(DroppedText, AnAutoexecThatCannotBeReadSaysSoAndLoadsNothing) {
  struct Case {
    bool fifo;
    const char* reason;
  };
#ifdef _WIN32
  const Case cases[] = {{false, "is a directory"}};
#else
  const Case cases[] = {{true, "not a regular file"}, {false, "is a directory"}};
#endif
  for (Case c : cases) {
    Engine().Reset();
    desktop.messages.clear();
    ResetFailures();
    fs::remove_all("autoexec.txt");
#ifndef _WIN32
    if (c.fifo) ASSERT_EQ(::mkfifo("autoexec.txt", 0600), 0);
#endif
    if (!c.fifo) fs::create_directory("autoexec.txt");
    Write("a.als", "num a() { return 1; }");
    EXPECT_FALSE(LoadAndRun());
    EXPECT_EQ(Call("a"), 0) << "no script file loads without autoexec.txt, as before";
    EXPECT_EQ(Messages(), std::vector<std::string>{std::string("autoexec.txt could not be read (") +
                                                   c.reason + "): no script file was loaded"});
    EXPECT_EQ(FailuresReported(), 1);
  }
}

#ifndef _WIN32  // FIFOs as POSIX makes them
TEST_F(DroppedText, AScriptFileThatIsNoRegularFileIsSkippedWithItsReason) {
  ASSERT_EQ(::mkfifo("pipe.als", 0600), 0);
  ASSERT_EQ(::mkfifo("\"lib.fifo\"", 0600), 0);  // the argument keeps its quotes
  Write("z.als", "num z() { return 26; } num viaLoad() { return loadscript(\"lib.fifo\"); }");
  EXPECT_TRUE(LoadAndRun());
  EXPECT_EQ(Call("z"), 26);
  // At start-up, when no status bar exists yet, the reason is in a message;
  // "loadscript" in a run gives a detail line, and the script its 0.
  EXPECT_EQ(Messages(),
            std::vector<std::string>{"pipe.als could not be read (not a regular file): it was not loaded"});
  EXPECT_TRUE(desktop.details.empty());
  EXPECT_EQ(Call("viaLoad"), 0);
  EXPECT_EQ(desktop.details, std::vector<std::string>{"\"lib.fifo\": not a regular file"});
  EXPECT_EQ(FailuresReported(), 2);
  EXPECT_EQ(desktop.messages.size(), 1u);
}
#endif

TEST_F(DroppedText, TextPastTheCapacityIsToldOnceNamingTheFileAndLine) {
  const int32_t room = kScriptTextCapacity - 1;
  // autoexec.txt leaves 500 characters; a.als has 100 lines of 10, so 50 whole
  // lines fit and the cut falls at the start of line 51.
  Write("autoexec.txt", std::string(static_cast<size_t>(room - 500), ' '));
  std::string lines;
  for (int i = 0; i < 100; ++i) lines += "// filler\n";
  Write("a.als", lines);
  Write("b.als", "num b;");
  Write("c.als", "num c;");
  EXPECT_TRUE(LoadAndRun());
  EXPECT_EQ(Engine().TextLength(), room);
  EXPECT_EQ(std::string(Engine().ScriptText()).substr(static_cast<size_t>(room - 500)), lines.substr(0, 500));
  EXPECT_EQ(Messages(), std::vector<std::string>{
                            "The script text is full (131071 characters): the rest of a.als from "
                            "line 51 was dropped, and 2 later files added nothing"});
  // "loadscript" after that adds nothing and says nothing more.
  Write("more.txt", "num more;");
  const char* more[8] = {"more.txt", "", "", "", "", "", "", ""};
  EXPECT_EQ(NativeLoadScript(nullptr, more), 1);
  EXPECT_EQ(desktop.messages.size(), 1u);
}

TEST_F(DroppedText, TextThatJustFitsIsNoLoss) {
  Write("autoexec.txt", std::string(static_cast<size_t>(kScriptTextCapacity - 1), ' '));
  Write("empty.als", "");
  Write("stop.als", std::string("\x1A after the end of text", 24));
  EXPECT_TRUE(LoadAndRun());
  EXPECT_TRUE(desktop.messages.empty());
}

TEST_F(DroppedText, TokensPastTheStoreAreToldOnceWithTheLastPlaceKept) {
  std::string text;
  for (int i = 0; i < 40000; ++i) text += "a;\n";  // two tokens a line
  Write("autoexec.txt", text);
  EXPECT_TRUE(LoadAndRun());
  EXPECT_EQ(Engine().TokenCount(), kTokenCapacity);
  EXPECT_EQ(Messages(), std::vector<std::string>{"The scripts hold more than 65536 tokens: everything "
                                                 "after autoexec.txt, line 32768 was dropped"});
}

TEST_F(DroppedText, TheFirstNameTheFullTableRefusesIsToldOnce) {
  std::string text;
  for (int i = 0; i < 1100; ++i) text += "num n" + std::to_string(i) + ";\n";
  Write("names.als", text);
  EXPECT_TRUE(LoadAndRun());
  // "loadscript" is the first symbol, so n1022 is the 1,024th and n1023 the first refused.
  EXPECT_EQ(Engine().SymbolCount(), kSymbolCapacity);
  EXPECT_EQ(Messages(), std::vector<std::string>{"The scripts declare more than 1024 names: 'n1023' "
                                                 "(names.als, line 1024) and every new name after "
                                                 "it were dropped"});
}

}  // namespace
}  // namespace korvanel::testing
