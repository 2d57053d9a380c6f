// Tests of script loading: autoexec.txt, the "*.als" files, text-file rules and "loadscript".
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "script_test_support.h"
#include "tests/support/temporary_folder.h"

namespace korvanel::testing {
namespace {

namespace fs = std::filesystem;

// Each test runs in a fresh temporary directory of its own.
class Loading : public ScriptTest {
 protected:
  // The previous directory is stored before the assertion because TearDown runs even when SetUp
  // fails, and it needs somewhere to return to.
  void SetUp() override {
    ScriptTest::SetUp();
    previous_ = fs::current_path();
    directory_ = MakeTemporaryFolder("korvanel_loading_");
    ASSERT_FALSE(directory_.empty());
    fs::current_path(directory_);
  }
  // The process leaves the folder before deleting it, since Windows will not remove a current
  // directory.
  void TearDown() override {
    ScriptTest::TearDown();
    fs::current_path(previous_);
    fs::remove_all(directory_);
  }
  // Binary mode puts the bytes on disk as given; text mode on Windows would change the line ends
  // these tests depend on. The temporary stream closes at the end of the statement, so the file is
  // complete before the engine reads it.
  static void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  }
  static std::string Text() { return Engine().ScriptText(); }

  fs::path previous_, directory_;
};

TEST_F(Loading, CreatesAutoexecAndAppendsScriptFilesInByteOrder) {
  // Written out of order on purpose: A.ALS must still come first, as 'A' sorts before 'b' by byte
  // value, and its upper-case extension must match too.
  Write("b.als", "num b() { return 2; }");
  Write("A.ALS", "num order; num a() { return 1; }");
  Write("c.als", "num open() { return 3; }");
  Write("d.als", "num open() { return 4; }");
  Write(".hidden.als", "num hidden() { return 5; }");
  Write("e.txt", "num e() { return 6; }");
  fs::create_directory("dir.als");
  ASSERT_TRUE(Engine().LoadStartupScripts("autoexec.txt"));
  EXPECT_TRUE(fs::exists("autoexec.txt"));
  // The file did not exist, so loading made it, empty, and still succeeded.
  EXPECT_EQ(fs::file_size("autoexec.txt"), 0u);
  EXPECT_EQ(Text(),
            "num order; num a() { return 1; }num b() { return 2; }"
            "num open() { return 3; }num open() { return 4; }");
  ASSERT_TRUE(Engine().RunScript());
  EXPECT_EQ(Call("a"), 1);
  EXPECT_EQ(Call("open"), 4);  // both ran, in the order their texts were appended
  // The dot file and e.txt were passed over, and calling a name that was never declared gives 0.
  EXPECT_EQ(Call("hidden"), 0);
  EXPECT_EQ(Call("e"), 0);
}

TEST_F(Loading, FilesAreReadAsWindowsTextFiles) {
  // CR LF becomes LF, a lone CR stays, and the 0x1A byte ends the text, so what follows "num c" is
  // dropped.
  Write("autoexec.txt", std::string("num a = 1;\r\nnum b = 2;\rnum c\x1a = 3; junk", 37));
  // The length is given because the string would otherwise end at the zero byte, before the engine
  // could show that it stops there.
  Write("x.als", std::string("num d = 4;\0num e = 5;", 21));
  Write("y.als", "abc");
  Write("z.als", "def");
  ASSERT_TRUE(Engine().LoadStartupScripts("autoexec.txt"));
  EXPECT_EQ(Text(), "num a = 1;\nnum b = 2;\rnum cnum d = 4;abcdef");
  EXPECT_EQ(Engine().TextLength(), static_cast<int32_t>(Text().size()));
  ASSERT_TRUE(Engine().RunScript());
  // Files are joined without a separator, so the end of one and the start of the next can fuse
  // into a single token.
  EXPECT_STREQ(Engine().TokenText(Engine().TokenCount() - 1), "abcdef");
}

TEST_F(Loading, TextBeyondTheCapacityIsDropped) {
  Write("autoexec.txt", std::string(200000, 'x'));
  Write("a.als", "num a;");
  ASSERT_TRUE(Engine().LoadStartupScripts("autoexec.txt"));
  // The text holds at most one character less than the capacity. The first file fills it, so
  // neither a.als nor the direct append below can add anything.
  EXPECT_EQ(Engine().TextLength(), kScriptTextCapacity - 1);
  EXPECT_EQ(Text(), std::string(kScriptTextCapacity - 1, 'x'));
  const std::string more = "more";
  Engine().AppendScriptText(more.data(), 4);
  EXPECT_EQ(Engine().TextLength(), kScriptTextCapacity - 1);
}

TEST_F(Loading, AutoexecThatCannotBeOpenedLoadsNothing) {
  // A directory of that name exists but cannot be read as a file, so this is a failure and not the
  // missing-file case, where an empty one is made.
  fs::create_directory("autoexec.txt");
  Write("a.als", "num a() { return 1; }");
  EXPECT_FALSE(Engine().LoadStartupScripts("autoexec.txt"));
  EXPECT_EQ(Engine().TextLength(), 0);
  EXPECT_EQ(Engine().SymbolCount(), 0);  // "loadscript" is not registered
  EXPECT_TRUE(Engine().RunScript());
  EXPECT_EQ(Call("a"), 0);
}

TEST_F(Loading, LoadscriptAppendsTextThatNeverRuns) {
  // The argument keeps its quotes, so these are the names the files bear.
  Write("\"lib.txt\"", "num lib() { return 9; }");
  // Both calls run while the globals are initialised. Their results are kept in found and made,
  // and read later through gf and gm.
  Write("autoexec.txt",
        "num found = loadscript(\"lib.txt\"); num made = loadscript(\"new.txt\");"
        "num gf() { return found; } num gm() { return made; }");
  ASSERT_TRUE(Engine().LoadStartupScripts("autoexec.txt"));
  // Loading only gathers text: "loadscript" is the one symbol until RunScript declares the rest.
  EXPECT_EQ(Engine().SymbolCount(), 1);
  const int32_t before = Engine().TextLength();
  ASSERT_TRUE(Engine().RunScript());
#ifdef _WIN32
  // Windows allows no quote in a file name: neither name can be opened or
  // made, so both calls give 0 and append nothing.
  EXPECT_EQ(Call("gf"), 0);
  EXPECT_EQ(Call("gm"), 0);
  EXPECT_FALSE(fs::exists("new.txt"));
  EXPECT_EQ(Engine().TextLength(), before);
  const char* dir[8] = {"\"sub\"", "", "", "", "", "", "", ""};
  EXPECT_EQ(NativeLoadScript(nullptr, dir), 0);
#else
  EXPECT_EQ(Call("gf"), 1);
  // A missing file is not made: it loads nothing and gives 0.
  EXPECT_EQ(Call("gm"), 0);
  EXPECT_FALSE(fs::exists("\"new.txt\""));
  // The 23 characters are the whole of the lib file, so the failed second call added none. The
  // text was appended during the run but not executed, which is why lib still gives 0.
  EXPECT_EQ(Engine().TextLength(), before + 23);
  EXPECT_EQ(Call("lib"), 0);
  // A directory holds no text: "loadscript" of one gives 0.
  fs::create_directory("\"sub\"");
  const char* dir[8] = {"\"sub\"", "", "", "", "", "", "", ""};
  EXPECT_EQ(NativeLoadScript(nullptr, dir), 0);
#endif
}

// Starts at a value that is neither answer, so the test fails if the native is never reached.
double runScriptAnswer = -1;
// A native is a plain function that cannot capture, so the answer leaves through the global; the
// returned 0 is only the script's value of the call.
double RunScriptFromNative(Session*, const char* const*) {
  runScriptAnswer = Engine().RunScript() ? 1 : 0;
  return 0;
}

TEST_F(Loading, RunScriptWhileABlockExecutesIsRefused) {
  Engine().RegisterNative("again", RunScriptFromNative);
  // The inner RunScript comes while this run is under way and must return false. The outer run
  // then carries on, so g is declared and x is still 1.
  Run("num x = 1; again(); num g() { return x; }");
  EXPECT_EQ(runScriptAnswer, 0);
  EXPECT_EQ(Call("g"), 1);
}

TEST_F(Loading, TeardownLeavesFunctionsCallable) {
  Write("autoexec.txt", "num close() { return 7; }");
  ASSERT_TRUE(Engine().LoadStartupScripts("autoexec.txt"));
  ASSERT_TRUE(Engine().RunScript());
  // Unlike Reset, Teardown keeps the declared functions: the depth goes to 0, yet close can still
  // be called.
  Engine().Teardown();
  EXPECT_EQ(Engine().Depth(), 0);
  EXPECT_EQ(Call("close"), 7);
}

}  // namespace
}  // namespace korvanel::testing
