// Tests of the file layer: reading regular files only, listing directories, and saving that
// fits every file and loses nothing, on real FIFOs, links, sparse files and full file systems.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/file_system.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <random>
#endif  // _WIN32

namespace korvanel {
namespace {

namespace fs = std::filesystem;

constexpr int32_t kHead = 32768;

std::vector<uint8_t> Pattern(size_t size, uint8_t seed) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + seed);
  return bytes;
}

class FileLayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto now = std::chrono::system_clock::now().time_since_epoch().count();
    directory = fs::temp_directory_path() /
                ("korvanel-files-" + std::to_string(now) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(directory);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(directory, ignored);
  }

  std::string At(const std::string& name) const { return (directory / name).string(); }
  static void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  static std::vector<uint8_t> Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // Saves the head and says how, or why not.
  static std::string Save(const std::string& path, const std::vector<uint8_t>& head) {
    SaveMethod used = SaveMethod::Rename;
    FileError error;
    if (!SaveFileHead(path.c_str(), head.data(), static_cast<int32_t>(head.size()), used, error))
      return std::string("failed: ") + error.text;
    EXPECT_EQ(error.text[0], '\0') << "a save that worked leaves no reason behind";
    return Name(used);
  }
  static std::string Name(SaveMethod method) {
    switch (method) {
      case SaveMethod::None: return "none";
      case SaveMethod::NewFile: return "new file";
      case SaveMethod::Rename: return "rename";
      case SaveMethod::InPlace: return "in place";
    }
    return "?";
  }
  static std::string Chosen(const std::string& path) {
    FileError error;
    SaveMethod method = ChooseSaveMethod(path.c_str(), error);
    return method == SaveMethod::None ? std::string("none: ") + error.text : Name(method);
  }
  // Reads the head as the image's Open does; the reason when it fails.
  static std::string ReadHead(const std::string& path, std::vector<uint8_t>& bytes, bool& more) {
    static uint8_t buffer[kHead];
    int32_t count = 0;
    FileError error;
    if (!ReadWholeFile(path.c_str(), buffer, kHead, count, more, error))
      return std::string("failed: ") + error.text;
    bytes.assign(buffer, buffer + count);
    return "read";
  }

  fs::path directory;
};

TEST_F(FileLayerTest, ReadingTakesAtMostTheCapacityAndSaysWhetherThereIsMore) {
  Write(At("long.bin"), Pattern(40000, 1));
  Write(At("exact.bin"), Pattern(kHead, 2));
  Write(At("short.bin"), Pattern(100, 3));
  std::vector<uint8_t> bytes;
  bool more = false;
  ASSERT_EQ(ReadHead(At("long.bin"), bytes, more), "read");
  const std::vector<uint8_t> longFile = Pattern(40000, 1);
  EXPECT_EQ(bytes, std::vector<uint8_t>(longFile.begin(), longFile.begin() + kHead));
  EXPECT_TRUE(more);
  ASSERT_EQ(ReadHead(At("exact.bin"), bytes, more), "read");
  EXPECT_EQ(bytes, Pattern(kHead, 2));
  EXPECT_FALSE(more);
  ASSERT_EQ(ReadHead(At("short.bin"), bytes, more), "read");
  EXPECT_EQ(bytes, Pattern(100, 3));
  EXPECT_FALSE(more);

  // A held file reads from its start every time.
  FileHandle file = kNoFile;
  FileError error;
  ASSERT_TRUE(OpenRegularFile(At("short.bin").c_str(), file, error));
  uint8_t buffer[64];
  int32_t count = 0;
  for (int pass = 0; pass < 2; ++pass) {
    ASSERT_TRUE(ReadFromStart(file, buffer, 64, count, error));
    EXPECT_EQ(count, 64);
    EXPECT_EQ(buffer[10], Pattern(100, 3)[10]);
  }
  CloseFile(file);
}

TEST_F(FileLayerTest, WhatIsNoRegularFileIsRefusedWithItsReason) {
  fs::create_directory(At("folder.bin"));
  struct Case {
    std::string path, reason;
  };
  const Case cases[] = {
      {At("missing.bin"), "No such file or directory"},
      {At("folder.bin"), "is a directory"},
      {"", "no file name"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes;
    bool more = false;
    EXPECT_EQ(ReadHead(c.path, bytes, more), "failed: " + c.reason) << c.path;
    FileHandle file = 7;
    FileError error;
    EXPECT_FALSE(OpenRegularFile(c.path.c_str(), file, error));
    EXPECT_EQ(file, kNoFile);
    EXPECT_STREQ(error.text, c.reason.c_str());
  }
  EXPECT_EQ(Chosen(At("folder.bin")), "none: is a directory");
  EXPECT_EQ(Save(At("folder.bin"), Pattern(kHead, 1)), "failed: is a directory");
  EXPECT_EQ(Save("", Pattern(kHead, 1)), "failed: no file name");
  EXPECT_EQ(Save(At("no/such/dir.bin"), Pattern(kHead, 1)), "failed: No such file or directory");
}

TEST_F(FileLayerTest, OpenOrCreateMakesAMissingFileEmptyButNeverADirectory) {
  FileHandle file = kNoFile;
  FileError error;
  ASSERT_TRUE(OpenOrCreateRegularFile(At("new.txt").c_str(), file, error)) << error.text;
  CloseFile(file);
  EXPECT_TRUE(fs::is_regular_file(At("new.txt")));
  EXPECT_EQ(fs::file_size(At("new.txt")), 0u);
  fs::create_directory(At("dir.txt"));
  EXPECT_FALSE(OpenOrCreateRegularFile(At("dir.txt").c_str(), file, error));
  EXPECT_STREQ(error.text, "is a directory");
}

TEST_F(FileLayerTest, SavingKeepsTheTailCreatesMissingFilesAndLeavesNoTemporaryFile) {
  std::vector<uint8_t> old = Pattern(40000, 3), head = Pattern(kHead, 9);
  Write(At("rom.bin"), old);
  Write(At("small.bin"), Pattern(100, 1));
  EXPECT_EQ(Chosen(At("rom.bin")), "rename");
  EXPECT_EQ(Chosen(At("fresh.bin")), "new file");
  EXPECT_EQ(Save(At("rom.bin"), head), "rename");
  EXPECT_EQ(Save(At("fresh.bin"), head), "new file");
  EXPECT_EQ(Save(At("small.bin"), head), "rename");
  std::vector<uint8_t> now = Read(At("rom.bin"));
  ASSERT_EQ(now.size(), 40000u);
  EXPECT_TRUE(std::equal(head.begin(), head.end(), now.begin()));
  EXPECT_TRUE(std::equal(old.begin() + kHead, old.end(), now.begin() + kHead));
  EXPECT_EQ(Read(At("fresh.bin")), head);
  EXPECT_EQ(Read(At("small.bin")), head);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"fresh.bin", "rom.bin", "small.bin"}));
}

TEST_F(FileLayerTest, TemporaryNamesAreShortFixedAndCutAtACharacterToFit) {
  const std::string e = "\xC3\xA9";  // "é", two bytes
  struct Case {
    std::string target, expected;
  };
  const std::string longName(300, 'n');
  const std::string accented = std::string(251, 'a') + e + "bc";  // the cut falls inside "é"
  const Case cases[] = {
      {"rom.bin", ".rom.bin~kv"},
      {"dir/sub/rom.bin", "dir/sub/.rom.bin~kv"},
      {"/abs/" + std::string(251, 'x'), "/abs/." + std::string(251, 'x') + "~kv"},
      {"/abs/" + longName, "/abs/." + std::string(251, 'n') + "~kv"},
      {accented, "." + std::string(251, 'a') + "~kv"},
      {std::string(249, 'a') + e + "bc", "." + std::string(249, 'a') + e + "~kv"},
  };
  for (const Case& c : cases) {
    char out[1024];
    ASSERT_TRUE(TemporaryNameFor(c.target.c_str(), out, sizeof out)) << c.target;
    EXPECT_EQ(std::string(out), c.expected) << c.target;
    const std::string whole(out);
    EXPECT_LE(whole.size() - (whole.find_last_of('/') + 1), 255u) << "bytes of the name";
  }
  char out[16];
  EXPECT_FALSE(TemporaryNameFor("dir/", out, sizeof out)) << "a path naming no file";
  EXPECT_FALSE(TemporaryNameFor("", out, sizeof out));
  EXPECT_FALSE(TemporaryNameFor("a-long-name.bin", out, sizeof out)) << "does not fit the buffer";
}

// Script names are read from a layout folder unless they name their own place.
TEST(PathInFolderTest, JoinsRelativeNamesAndKeepsAbsoluteOnes) {
  struct Case {
    const char* folder;
    const char* name;
    const char* expected;
  };
  const Case cases[] = {
      {"", "autoexec.txt", "autoexec.txt"},
      {"/layouts/p28", "autoexec.txt", "/layouts/p28/autoexec.txt"},
      {"/layouts/p28/", "boost.als", "/layouts/p28/boost.als"},
      {"layouts", "sub/x.als", "layouts/sub/x.als"},
      {"/layouts", "/elsewhere/x.als", "/elsewhere/x.als"},
      {"/layouts", "\"quoted.als\"", "/layouts/\"quoted.als\""},
#ifdef _WIN32
      {"C:\\layouts", "x.als", "C:\\layouts/x.als"},
      {"C:\\layouts\\", "x.als", "C:\\layouts\\x.als"},
      {"C:\\layouts", "D:\\x.als", "D:\\x.als"},
      {"C:\\layouts", "\\\\server\\x.als", "\\\\server\\x.als"},
#endif
  };
  for (const Case& c : cases) {
    char out[64];
    ASSERT_TRUE(PathInFolder(c.folder, c.name, out, sizeof out)) << c.folder << " + " << c.name;
    EXPECT_STREQ(out, c.expected) << c.folder << " + " << c.name;
  }
  EXPECT_FALSE(IsAbsolutePath("autoexec.txt"));
  EXPECT_FALSE(IsAbsolutePath(""));
  EXPECT_FALSE(IsAbsolutePath(nullptr));
  EXPECT_TRUE(IsAbsolutePath("/"));
  char small[12] = "untouched";
  EXPECT_FALSE(PathInFolder("/layouts", "autoexec.txt", small, sizeof small))
      << "a path cut to fit would name another file";
  EXPECT_STREQ(small, "");
}

TEST_F(FileLayerTest, AFileWithALongestNameSavesAndTheTemporaryNameIsUsedAgain) {
  for (size_t length : {244u, 250u, 255u}) {
    const std::string target = At(std::string(length - 4, 'r') + ".bin");
    Write(target, Pattern(40000, 1));
    EXPECT_EQ(Save(target, Pattern(kHead, 2)), "rename") << length;
    EXPECT_EQ(Save(target, Pattern(kHead, 3)), "rename") << length;
    EXPECT_EQ(Read(target)[5], Pattern(kHead, 3)[5]);
    fs::remove(target);
  }
  EXPECT_TRUE(Entries().empty());
}

// A save removes what a killed save of the same file left under the exact
// temporary name, and nothing else: a user's files named like a temporary of
// some other scheme, or like ours but not a plain file of this user, stay.
TEST_F(FileLayerTest, ASaveRemovesOnlyItsOwnTemporaryByItsExactName) {
  Write(At("rom.bin"), Pattern(kHead, 1));
  Write(At(".rom.bin~kv"), Pattern(1000, 2));  // a killed save's temporary
  const std::vector<std::string> users = {"rom.bin.save-backup", "rom.bin.save-240101",
                                          "rom.bin.save-Ab3xY9", ".rom.bin~kv.old", "rom.bin~kv"};
  for (size_t i = 0; i < users.size(); ++i) Write(At(users[i]), Pattern(10, static_cast<uint8_t>(i)));
  EXPECT_EQ(Save(At("rom.bin"), Pattern(kHead, 6)), "rename");
  std::vector<std::string> expected = users;
  expected.push_back("rom.bin");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Entries(), expected);
  for (size_t i = 0; i < users.size(); ++i)
    EXPECT_EQ(Read(At(users[i])), Pattern(10, static_cast<uint8_t>(i))) << users[i];
  EXPECT_EQ(Read(At("rom.bin")), Pattern(kHead, 6));

  // Exporting a map writes the whole file the same way.
  Write(At("ign.csv"), Pattern(300, 7));
  Write(At("ign.csv.save-backup"), Pattern(20, 8));
  SaveMethod used;
  FileError error;
  const std::vector<uint8_t> text = Pattern(200, 9);
  ASSERT_TRUE(SaveWholeFile(At("ign.csv").c_str(), text.data(), 200, used, error)) << error.text;
  EXPECT_EQ(Read(At("ign.csv.save-backup")), Pattern(20, 8));
  EXPECT_EQ(Read(At("ign.csv")), text);

#ifndef _WIN32
  // A folder, or a link, under the exact temporary name is not the program's:
  // it stays, and the save writes the file in place instead.
  fs::create_directory(At(".rom.bin~kv"));
  EXPECT_EQ(Save(At("rom.bin"), Pattern(kHead, 10)), "in place");
  EXPECT_TRUE(fs::is_directory(At(".rom.bin~kv")));
  fs::remove(At(".rom.bin~kv"));
  fs::create_symlink(At("rom.bin.save-backup"), At(".rom.bin~kv"));
  EXPECT_EQ(Save(At("rom.bin"), Pattern(kHead, 11)), "in place");
  EXPECT_TRUE(fs::is_symlink(At(".rom.bin~kv")));
  EXPECT_EQ(Read(At("rom.bin.save-backup")), Pattern(10, 0));
  EXPECT_EQ(Read(At("rom.bin")), Pattern(kHead, 11));
#endif
}

TEST_F(FileLayerTest, ListingGivesMatchingNamesInAnyLetterCaseWithTheirKinds) {
  Write(At("a.als"), {});
  Write(At("B.ALS"), {});
  Write(At("c.als.txt"), {});
  Write(At("als"), {});
  fs::create_directory(At("d.als"));
  struct Seen {
    std::vector<std::string> names;
  } seen;
  FileError error;
  ASSERT_TRUE(ListDirectory(directory.string().c_str(), ".als",
                            [](const DirectoryEntry& entry, void* context) {
                              static_cast<Seen*>(context)->names.push_back(
                                  std::string(entry.name) + (entry.kind == FileKind::Directory ? "/" : ""));
                            },
                            &seen, error));
  std::sort(seen.names.begin(), seen.names.end());
  EXPECT_EQ(seen.names, (std::vector<std::string>{"B.ALS", "a.als", "d.als/"}));
  EXPECT_FALSE(ListDirectory(At("missing").c_str(), ".als",
                             [](const DirectoryEntry&, void*) {}, nullptr, error));
  EXPECT_STREQ(error.text, "No such file or directory");
}

// Names beyond ASCII and paths beyond Windows' old 260-character limit: the
// layer takes UTF-8 everywhere and converts it at each call.
TEST_F(FileLayerTest, NamesBeyondAsciiAndPathsBeyond260CharactersWork) {
  const std::string name = "k\xC3\xA4rtchen-\xE6\x97\xA5\xE6\x9C\xAC.bin";  // "kärtchen-日本.bin"
  // Joined by hand: std::filesystem would read the name in the system's code page.
  const std::string wide = directory.string() + "/" + name;
  EXPECT_EQ(Save(wide, Pattern(kHead, 1)), "new file");
  EXPECT_EQ(Save(wide, Pattern(kHead, 2)), "rename");
  std::vector<uint8_t> bytes;
  bool more = false;
  ASSERT_EQ(ReadHead(wide, bytes, more), "read");
  EXPECT_EQ(bytes, Pattern(kHead, 2));
  std::vector<std::string> seen;
  FileError error;
  ASSERT_TRUE(ListDirectory(directory.string().c_str(), ".bin",
                            [](const DirectoryEntry& entry, void* context) {
                              static_cast<std::vector<std::string>*>(context)->emplace_back(entry.name);
                            },
                            &seen, error));
  EXPECT_EQ(seen, std::vector<std::string>{name});

  // Three folders of 100 characters: the file's path is well beyond 300.
  std::string deep = directory.string();
  for (char c : {'a', 'b', 'c'}) {
    deep += "/" + std::string(100, c);
#ifdef _WIN32
    std::wstring folder = L"\\\\?\\" + fs::absolute(fs::path(deep)).wstring();
    for (wchar_t& w : folder)
      if (w == L'/') w = L'\\';
    CreateDirectoryW(folder.c_str(), nullptr);
#else
    fs::create_directory(deep);
#endif
  }
  const std::string file = deep + "/rom.bin";
  ASSERT_GT(file.size(), 300u);
  EXPECT_EQ(Save(file, Pattern(kHead, 3)), "new file");
  EXPECT_EQ(Chosen(file), "rename");
  EXPECT_EQ(Save(file, Pattern(kHead, 4)), "rename");
  ASSERT_EQ(ReadHead(file, bytes, more), "read");
  EXPECT_EQ(bytes, Pattern(kHead, 4));
#ifdef _WIN32
  // std::filesystem cannot remove what lies this deep on Windows.
  std::wstring path = L"\\\\?\\" + fs::absolute(fs::path(file)).wstring();
  for (wchar_t& w : path)
    if (w == L'/') w = L'\\';
  DeleteFileW(path.c_str());
  for (int level = 0; level < 3; ++level) {
    path.resize(path.find_last_of(L'\\'));
    RemoveDirectoryW(path.c_str());
  }
#endif
}

// The image stays open for reading while it is edited; saving it meanwhile
// works, and the held file reads the saved bytes.
TEST_F(FileLayerTest, AHeldFileCanBeSavedAndReadAgain) {
  const std::string target = At("held.bin");
  Write(target, Pattern(40000, 1));
  FileHandle held = kNoFile;
  FileError error;
  ASSERT_TRUE(OpenRegularFile(target.c_str(), held, error)) << error.text;
  const std::string outcome = Save(target, Pattern(kHead, 2));
  EXPECT_TRUE(outcome == "rename" || outcome == "in place") << outcome;
  std::vector<uint8_t> bytes;
  bool more = false;
  ASSERT_EQ(ReadHead(target, bytes, more), "read");
  EXPECT_EQ(bytes, Pattern(kHead, 2));
  EXPECT_TRUE(more);
  uint8_t buffer[16];
  int32_t count = 0;
  EXPECT_TRUE(ReadFromStart(held, buffer, 16, count, error)) << error.text;
  EXPECT_EQ(count, 16);
  CloseFile(held);
}

#ifdef _WIN32
// Windows has no owner rule to check here: a read-only file is refused, a file
// with a second link is written in place so that both names see the new bytes.
TEST_F(FileLayerTest, AReadOnlyFileIsRefusedAndAHardLinkedOneWrittenInPlace) {
  const std::string readOnly = At("readonly.bin");
  Write(readOnly, Pattern(40000, 1));
  fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // Refused by its permission bits, also for a user whom the system lets write anything.
  EXPECT_EQ(Save(readOnly, Pattern(kHead, 2)), "failed: the file is read-only");
  EXPECT_EQ(Chosen(readOnly), "none: the file is read-only");
  EXPECT_EQ(Read(readOnly), Pattern(40000, 1));
  fs::permissions(readOnly, fs::perms::owner_all);

  const std::string first = At("rom.bin"), second = At("copy.bin");
  Write(first, Pattern(40000, 3));
  fs::create_hard_link(first, second);
  EXPECT_EQ(Chosen(first), "in place");
  EXPECT_EQ(Save(first, Pattern(kHead, 4)), "in place");
  EXPECT_EQ(Read(second)[100], Pattern(kHead, 4)[100]);
  EXPECT_EQ(Read(second).size(), 40000u);
}

TEST_F(FileLayerTest, DevicesAreRefusedAtOnce) {
  FileHandle file = kNoFile;
  FileError error;
  EXPECT_FALSE(OpenRegularFile("NUL", file, error));
  EXPECT_STREQ(error.text, "not a regular file");
  EXPECT_EQ(Chosen("NUL"), "none: not a regular file");
}
#endif

#ifndef _WIN32

// Runs `work` on a thread and gives it `seconds`; a call that waits on a FIFO
// past that is let go by opening the FIFO's other end, and the test fails.
template <typename Work>
void WithinSeconds(int seconds, const std::string& fifo, Work work) {
  auto done = std::async(std::launch::async, work);
  if (done.wait_for(std::chrono::seconds(seconds)) == std::future_status::ready) return;
  ADD_FAILURE() << "a call waited on " << fifo;
  int other = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
  done.wait();
  if (other >= 0) ::close(other);
}

TEST_F(FileLayerTest, FifosAndDevicesAreRefusedAtOnce) {
  const std::string fifo = At("demo.fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {fifo, std::string("/dev/zero"), std::string("/dev/null")}) {
    WithinSeconds(5, fifo, [&] {
      FileHandle file = kNoFile;
      FileError error;
      EXPECT_FALSE(OpenRegularFile(path.c_str(), file, error)) << path;
      EXPECT_STREQ(error.text, "not a regular file") << path;
      EXPECT_FALSE(OpenOrCreateRegularFile(path.c_str(), file, error)) << path;
      EXPECT_STREQ(error.text, "not a regular file") << path;
      std::vector<uint8_t> bytes;
      bool more = false;
      EXPECT_EQ(ReadHead(path, bytes, more), "failed: not a regular file") << path;
      EXPECT_EQ(Chosen(path), "none: not a regular file") << path;
      EXPECT_EQ(Save(path, Pattern(kHead, 1)), "failed: not a regular file") << path;
    });
  }
  EXPECT_EQ(Entries(), std::vector<std::string>{"demo.fifo"});
  struct stat info {};
  ASSERT_EQ(::stat(fifo.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "the FIFO was not replaced by a file";
}

TEST_F(FileLayerTest, ListingSaysWhatEachEntryIs) {
  ASSERT_EQ(::mkfifo(At("pipe.als").c_str(), 0600), 0);
  ASSERT_EQ(::symlink("nowhere", At("dangling.als").c_str()), 0);
  Write(At("plain.als"), {});
  std::vector<std::pair<std::string, FileKind>> seen;
  FileError error;
  ASSERT_TRUE(ListDirectory(directory.string().c_str(), ".als",
                            [](const DirectoryEntry& entry, void* context) {
                              static_cast<std::vector<std::pair<std::string, FileKind>>*>(context)
                                  ->emplace_back(entry.name, entry.kind);
                            },
                            &seen, error));
  std::sort(seen.begin(), seen.end());
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], std::make_pair(std::string("dangling.als"), FileKind::Missing));
  EXPECT_EQ(seen[1], std::make_pair(std::string("pipe.als"), FileKind::Other));
  EXPECT_EQ(seen[2], std::make_pair(std::string("plain.als"), FileKind::Regular));
}

TEST_F(FileLayerTest, ASymbolicLinkIsFollowedAndPermissionsAndGroupAreKept) {
  std::string target = At("rom.bin"), link = At("link.bin");
  Write(target, Pattern(kHead, 1));
  ::chmod(target.c_str(), 0640);
  fs::create_symlink(target, link);
  EXPECT_EQ(Save(link, Pattern(kHead, 2)), "rename");
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Read(target), Pattern(kHead, 2));
  struct stat info {};
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"link.bin", "rom.bin"}));
}

TEST_F(FileLayerTest, AFileWithTwoLinksIsWrittenInPlaceAndStaysOneFile) {
  std::string first = At("rom.bin"), second = At("copy.bin");
  std::vector<uint8_t> old = Pattern(40000, 1);
  Write(first, old);
  ASSERT_EQ(::link(first.c_str(), second.c_str()), 0);
  struct stat before {};
  ASSERT_EQ(::stat(first.c_str(), &before), 0);
  EXPECT_EQ(Chosen(first), "in place");
  EXPECT_EQ(Save(first, Pattern(kHead, 2)), "in place");
  struct stat after {};
  ASSERT_EQ(::stat(second.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_nlink, 2u);
  std::vector<uint8_t> seen = Read(second);
  ASSERT_EQ(seen.size(), 40000u);
  EXPECT_TRUE(std::equal(seen.begin(), seen.begin() + kHead, Pattern(kHead, 2).begin()));
  EXPECT_TRUE(std::equal(seen.begin() + kHead, seen.end(), old.begin() + kHead));
}

TEST_F(FileLayerTest, ASparseGigabyteIsWrittenInPlaceAndStaysSparse) {
  const std::string target = At("big.bin");
  {
    int file = ::open(target.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(file, 0);
    ASSERT_EQ(::ftruncate(file, off_t{1} << 30), 0);
    const char tail[] = "tail";
    ASSERT_EQ(::pwrite(file, tail, 4, (off_t{1} << 30) - 4), 4);
    ::close(file);
  }
  EXPECT_EQ(Chosen(target), "in place");
  EXPECT_EQ(Save(target, Pattern(kHead, 5)), "in place");
  struct stat info {};
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_size, off_t{1} << 30);
  EXPECT_LT(info.st_blocks * 512, 1 << 20) << "the holes were filled";
  std::vector<uint8_t> bytes;
  bool more = false;
  ASSERT_EQ(ReadHead(target, bytes, more), "read");
  EXPECT_EQ(bytes, Pattern(kHead, 5));
  char tail[5] = {};
  std::ifstream(target, std::ios::binary).seekg((1 << 30) - 4).read(tail, 4);
  EXPECT_STREQ(tail, "tail");

  // A small file with a hole is no different.
  const std::string small = At("small.bin");
  Write(small, Pattern(100, 1));
  fs::resize_file(small, 1 << 20);
  EXPECT_EQ(Chosen(small), "in place");
}

TEST_F(FileLayerTest, AFileLargerThanTheRenameLimitIsWrittenInPlace) {
  const std::string target = At("large.bin");
  Write(target, std::vector<uint8_t>(static_cast<size_t>(kLargestRenamedFile) + 1, 0x5A));
  EXPECT_EQ(Save(target, Pattern(kHead, 1)), "in place");
  EXPECT_EQ(fs::file_size(target), static_cast<uintmax_t>(kLargestRenamedFile) + 1);
  const std::string limit = At("limit.bin");
  Write(limit, std::vector<uint8_t>(static_cast<size_t>(kLargestRenamedFile), 0x5A));
  EXPECT_EQ(Chosen(limit), "rename");
}

// Runs `check` as an unprivileged user: in a child switched to "nobody" when the
// test runs as root, in this process otherwise. `check` returns what went wrong,
// empty when nothing did.
std::string AsUnprivilegedUser(std::string (*check)(const std::string&), const std::string& dir) {
  if (::geteuid() != 0) return check(dir);
  int report[2];
  if (::pipe(report) != 0) return "no pipe";
  pid_t child = ::fork();
  if (child == 0) {
    ::close(report[0]);
    std::string wrong;
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) wrong = "cannot become nobody";
    else wrong = check(dir);
    ssize_t ignored = ::write(report[1], wrong.data(), wrong.size());
    (void)ignored;
    ::_exit(0);
  }
  ::close(report[1]);
  std::string wrong;
  char chunk[256];
  for (ssize_t got; (got = ::read(report[0], chunk, sizeof chunk)) > 0;) wrong.append(chunk, got);
  ::close(report[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return wrong;
}

TEST_F(FileLayerTest, AsAnUnprivilegedUserWritableFilesSaveInPlaceWhereARenameCannot) {
  // The directory belongs to someone else (root) or is made unwritable; the
  // files in it belong to the saving user.
  fs::permissions(directory, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
  struct File {
    const char* name;
    mode_t mode;
  };
  for (File f : {File{"rom.bin", 0644}, File{"writeonly.bin", 0200}, File{"readonly.bin", 0444}}) {
    Write(At(f.name), Pattern(40000, 1));
    ::chmod(At(f.name).c_str(), f.mode);
    if (::geteuid() == 0) {
      ASSERT_EQ(::chown(At(f.name).c_str(), 65534, 65534), 0);
    }
  }
  if (::geteuid() != 0) ::chmod(directory.c_str(), 0555);
  std::string wrong = AsUnprivilegedUser(
      [](const std::string& dir) -> std::string {
        std::string wrong;
        const std::vector<uint8_t> head = Pattern(kHead, 7);
        auto expect = [&](const std::string& name, const std::string& want) {
          const std::string got = Save(dir + "/" + name, head);
          if (got != want) wrong += name + ": " + got + " (wanted " + want + "); ";
        };
        expect("rom.bin", "in place");         // the folder cannot take a new file
        expect("writeonly.bin", "in place");   // its tail cannot be read for a copy
        expect("readonly.bin", "failed: the file is read-only");
        expect("new.bin", "failed: Permission denied");
        return wrong;
      },
      directory.string());
  ::chmod(directory.c_str(), 0700);
  EXPECT_EQ(wrong, "");
  ::chmod(At("writeonly.bin").c_str(), 0600);
  for (const char* name : {"rom.bin", "writeonly.bin"}) {
    std::vector<uint8_t> now = Read(At(name));
    ASSERT_EQ(now.size(), 40000u) << name;
    EXPECT_EQ(now[100], Pattern(kHead, 7)[100]) << name;
    EXPECT_EQ(now[39000], Pattern(40000, 1)[39000]) << name;
  }
  ::chmod(At("readonly.bin").c_str(), 0600);
  EXPECT_EQ(Read(At("readonly.bin")), Pattern(40000, 1));
  EXPECT_EQ(Entries(), (std::vector<std::string>{"readonly.bin", "rom.bin", "writeonly.bin"}));
}

// A file without any write permission bit is read-only for whoever runs the
// program, also for a user whom the system would let write it (root).
TEST_F(FileLayerTest, AFileWithoutWriteBitsIsReadOnlyForEveryUser) {
  const std::string target = At("stock.bin");
  Write(target, Pattern(40000, 1));
  for (mode_t mode : {0444, 0400, 0000, 0555}) {
    ::chmod(target.c_str(), mode);
    EXPECT_EQ(Chosen(target), "none: the file is read-only") << std::oct << mode;
    EXPECT_EQ(Save(target, Pattern(kHead, 2)), "failed: the file is read-only") << std::oct << mode;
  }
  ::chmod(target.c_str(), 0644);
  EXPECT_EQ(Read(target), Pattern(40000, 1));
  EXPECT_EQ(Entries(), std::vector<std::string>{"stock.bin"});
  EXPECT_EQ(Save(target, Pattern(kHead, 2)), "rename") << "with a write bit it saves";
}

TEST_F(FileLayerTest, AnotherUsersWritableFileKeepsItsOwner) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user here";
  const std::string target = At("theirs.bin");
  Write(target, Pattern(kHead, 1));
  ASSERT_EQ(::chown(target.c_str(), 65534, 65534), 0);
  ::chmod(target.c_str(), 0666);
  EXPECT_EQ(Save(target, Pattern(kHead, 2)), "in place");
  struct stat info {};
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 65534u);
  EXPECT_EQ(Read(target), Pattern(kHead, 2));
}

// A file system that is full: a real small tmpfs where this process may mount
// one, otherwise a file size limit on a child process, which fails the write
// the same way half-way through the temporary file.
TEST_F(FileLayerTest, AFullFileSystemFailsTheSaveAndLeavesTheOldFileWhole) {
  const fs::path mountPoint = directory / "small";
  fs::create_directory(mountPoint);
  const std::string target = (mountPoint / "rom.bin").string();
  const bool mounted = ::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") == 0;
  // Unmounted on every way out, so that a failed check leaves no mount behind.
  struct Unmount {
    const fs::path& at;
    bool active;
    ~Unmount() {
      if (active) ::umount(at.c_str());
    }
  } unmount{mountPoint, mounted};
  const std::vector<uint8_t> old = Pattern(40000, 1);
  Write(target, old);
  std::string outcome;
  if (mounted) {
    outcome = Save(target, Pattern(kHead, 2));
  } else {
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    pid_t child = ::fork();
    if (child == 0) {
      ::signal(SIGXFSZ, SIG_IGN);
      rlimit limit{20000, 20000};
      ::setrlimit(RLIMIT_FSIZE, &limit);
      const std::string got = Save(target, Pattern(kHead, 2));
      ssize_t ignored = ::write(report[1], got.data(), got.size());
      (void)ignored;
      ::_exit(0);
    }
    ::close(report[1]);
    char chunk[256];
    for (ssize_t got; (got = ::read(report[0], chunk, sizeof chunk)) > 0;) outcome.append(chunk, got);
    ::close(report[0]);
    ::waitpid(child, nullptr, 0);
  }
  EXPECT_EQ(outcome, mounted ? "failed: No space left on device" : "failed: File too large");
  EXPECT_EQ(Read(target), old);
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(mountPoint)) left.push_back(entry.path().filename());
  EXPECT_EQ(left, std::vector<std::string>{"rom.bin"});
  RecordProperty("full_file_system", mounted ? "a 64 KB tmpfs" : "a file size limit");
}

// A sparse file on a full disk is saved in place, where the holes of its head
// need new blocks: the save fails before a byte is written, and the old content
// stays whole.
TEST_F(FileLayerTest, AnInPlaceSaveOnAFullDiskLeavesTheSparseFileWhole) {
  const fs::path mountPoint = directory / "small";
  fs::create_directory(mountPoint);
  if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=256k") != 0)
    GTEST_SKIP() << "a small file system needs the right to mount one";
  struct Unmount {
    const fs::path& at;
    ~Unmount() { ::umount(at.c_str()); }
  } unmount{mountPoint};
  const std::string target = (mountPoint / "rom.bin").string();
  // A 1 MB file whose first 32 KB hold one 4 KB block of data, then holes.
  const std::vector<uint8_t> block = Pattern(4096, 3);
  {
    int file = ::open(target.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(file, 0);
    ASSERT_EQ(::ftruncate(file, 1 << 20), 0);
    ASSERT_EQ(::pwrite(file, block.data(), block.size(), 0), 4096);
    ::close(file);
  }
  const std::vector<uint8_t> old = Read(target);
  ASSERT_EQ(Chosen(target), "in place");
  // The rest of the disk is filled up.
  {
    std::ofstream filler((mountPoint / "filler").string(), std::ios::binary);
    const std::vector<uint8_t> chunk = Pattern(4096, 1);
    for (int i = 0; i < 1000 && filler; ++i)
      filler.write(reinterpret_cast<const char*>(chunk.data()), 4096).flush();
  }
  EXPECT_EQ(Save(target, Pattern(kHead, 2)), "failed: No space left on device");
  EXPECT_EQ(Read(target), old);
  fs::remove(mountPoint / "filler");
  EXPECT_EQ(Save(target, Pattern(kHead, 2)), "in place") << "with room it saves";
  EXPECT_EQ(Read(target)[5000], Pattern(kHead, 2)[5000]);
}

// The target as found once its killed saver is gone, read without a stream so
// that a failure to read it says why: a missing file fails at once with the
// folder's entries; only an error of this reader itself (out of descriptors or
// memory on a loaded machine) is tried again, as nothing writes the file now.
struct FoundFile {
  std::vector<uint8_t> bytes;
  std::string trouble;  // empty when the file was read to its end
};

FoundFile ReadWithReason(const std::string& path, const std::vector<std::string>& entries) {
  FoundFile found;
  for (int attempt = 0; attempt < 5; ++attempt) {
    found.bytes.clear();
    int file;
    do file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    while (file < 0 && errno == EINTR);
    int code = 0;
    if (file >= 0) {
      uint8_t chunk[8192];
      for (;;) {
        const ssize_t got = ::read(file, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) code = errno;
        if (got <= 0) break;
        found.bytes.insert(found.bytes.end(), chunk, chunk + got);
      }
      ::close(file);
      if (code == 0) {
        found.trouble.clear();
        return found;
      }
    } else {
      code = errno;
    }
    found.trouble = std::string(file < 0 ? "open: " : "read: ") + std::strerror(code);
    if (code != EMFILE && code != ENFILE && code != ENOMEM && code != EAGAIN && code != EIO) break;
    ::usleep(2000);
  }
  found.trouble += "; the folder holds:";
  for (const std::string& name : entries) found.trouble += " " + name;
  return found;
}

// A save killed at any moment leaves the target whole: either all of the old
// bytes or all of the new, never a mix, and at most the one temporary file,
// which the next save removes. Each saver is reaped, and must have died of the
// kill, before the target is looked at, so that no two savers ever overlap.
TEST_F(FileLayerTest, RepeatedKillsDuringSavesNeverLeaveAPartialTarget) {
  constexpr int kKills = 300;
  const std::string target = At("rom.bin");
  const std::vector<uint8_t> tail = Pattern(40000, 9);
  Write(target, tail);
  const std::vector<uint8_t> heads[2] = {Pattern(kHead, 1), Pattern(kHead, 2)};
  std::mt19937 random(12345);
  int leftBehind = 0, whole = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int n = 0;; n ^= 1) {
        SaveMethod used;
        FileError error;
        SaveFileHead(target.c_str(), heads[n].data(), kHead, used, error);
      }
    }
    ::usleep(std::uniform_int_distribution<int>(200, 3000)(random));
    ASSERT_EQ(::kill(child, SIGKILL), 0) << "kill " << kill << ": " << std::strerror(errno);
    int status = 0;
    pid_t reaped;
    do reaped = ::waitpid(child, &status, 0);
    while (reaped < 0 && errno == EINTR);
    ASSERT_EQ(reaped, child) << "kill " << kill << ": " << std::strerror(errno);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "kill " << kill << ": the saver ended otherwise, status " << status;
    const FoundFile found = ReadWithReason(target, Entries());
    ASSERT_EQ(found.trouble, "") << "kill " << kill;
    const std::vector<uint8_t>& now = found.bytes;
    ASSERT_EQ(now.size(), tail.size()) << "kill " << kill;
    const bool isOld = std::equal(now.begin(), now.begin() + kHead, tail.begin());
    const bool isNew = std::equal(now.begin(), now.begin() + kHead, heads[0].begin()) ||
                       std::equal(now.begin(), now.begin() + kHead, heads[1].begin());
    ASSERT_TRUE(isOld || isNew) << "kill " << kill << " left a mixed head";
    ASSERT_TRUE(std::equal(now.begin() + kHead, now.end(), tail.begin() + kHead)) << "kill " << kill;
    whole += 1;
    const size_t entries = Entries().size();
    ASSERT_LE(entries, 2u) << "kill " << kill << " left more than the one temporary file";
    leftBehind += entries == 2 ? 1 : 0;
  }
  EXPECT_EQ(whole, kKills);
  EXPECT_EQ(Save(target, heads[0]), "rename");
  EXPECT_EQ(Entries(), std::vector<std::string>{"rom.bin"});
  RecordProperty("kills", kKills);
  RecordProperty("temporary_left_behind", leftBehind);
  std::printf("%d kills, the target whole after each; %d left the temporary file, removed by the next save\n",
              kKills, leftBehind);
}

#endif  // _WIN32

}  // namespace
}  // namespace korvanel
