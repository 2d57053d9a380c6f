// Tests of the file layer: reading regular files, listing directories, and saving that loses nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace korvanel {
namespace {

namespace fs = std::filesystem;

class FileLayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/korvanel-files-XXXXXX";
    directory = ::mkdtemp(pattern);
  }
  void TearDown() override { fs::remove_all(directory); }

  std::string At(const char* name) const { return (directory / name).string(); }
  static void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
  }
  static std::vector<uint8_t> Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  size_t EntriesInDirectory() const {
    return static_cast<size_t>(std::distance(fs::directory_iterator(directory), fs::directory_iterator()));
  }

  fs::path directory;
};

// The whole-file read and the save, with their reasons and methods dropped.
bool ReadHead(const char* path, uint8_t* buffer, int32_t capacity, int32_t& count) {
  bool more = false;
  FileError error;
  return ReadWholeFile(path, buffer, capacity, count, more, error);
}
bool Save(const char* path, const uint8_t* bytes, int32_t count) {
  SaveMethod used;
  FileError error;
  return SaveFileHead(path, bytes, count, used, error);
}

std::vector<uint8_t> Pattern(size_t size, uint8_t seed) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + seed);
  return bytes;
}

TEST_F(FileLayerTest, ReadHeadTakesAtMostTheCapacityAndAcceptsShortFiles) {
  std::string longFile = At("long.bin"), shortFile = At("short.bin");
  Write(longFile, Pattern(40000, 1));
  Write(shortFile, Pattern(100, 2));
  static uint8_t buffer[32768];
  int32_t count = -1;
  ASSERT_TRUE(ReadHead(longFile.c_str(), buffer, 32768, count));
  EXPECT_EQ(count, 32768);
  EXPECT_EQ(buffer[32767], Pattern(40000, 1)[32767]);
  ASSERT_TRUE(ReadHead(shortFile.c_str(), buffer, 32768, count));
  EXPECT_EQ(count, 100);
  EXPECT_EQ(buffer[99], Pattern(100, 2)[99]);
}

TEST_F(FileLayerTest, ReadHeadFailsForMissingFilesDirectoriesAndEmptyPaths) {
  uint8_t buffer[16];
  int32_t count = 0;
  EXPECT_FALSE(ReadHead(At("missing.bin").c_str(), buffer, 16, count));
  EXPECT_FALSE(ReadHead(directory.c_str(), buffer, 16, count));
  EXPECT_FALSE(ReadHead("", buffer, 16, count));
}

TEST_F(FileLayerTest, ReplacingKeepsTheBytesBeyondTheHeadAndLeavesNoTemporaryFile) {
  std::string target = At("rom.bin");
  std::vector<uint8_t> old = Pattern(40000, 3);
  Write(target, old);
  std::vector<uint8_t> head = Pattern(32768, 9);
  ASSERT_TRUE(Save(target.c_str(), head.data(), 32768));
  std::vector<uint8_t> now = Read(target);
  ASSERT_EQ(now.size(), 40000u);
  EXPECT_TRUE(std::equal(head.begin(), head.end(), now.begin()));
  EXPECT_TRUE(std::equal(old.begin() + 32768, old.end(), now.begin() + 32768));
  EXPECT_EQ(EntriesInDirectory(), 1u);
}

TEST_F(FileLayerTest, ReplacingCreatesAMissingFileAndLengthensAShortOne) {
  std::vector<uint8_t> head = Pattern(32768, 5);
  std::string fresh = At("fresh.bin"), small = At("small.bin");
  Write(small, Pattern(100, 1));
  ASSERT_TRUE(Save(fresh.c_str(), head.data(), 32768));
  ASSERT_TRUE(Save(small.c_str(), head.data(), 32768));
  EXPECT_EQ(Read(fresh), head);
  EXPECT_EQ(Read(small), head);
}

TEST_F(FileLayerTest, ReplacingKeepsPermissionsAndWritesThroughASymbolicLink) {
  std::string target = At("rom.bin"), link = At("link.bin");
  Write(target, Pattern(32768, 1));
  ::chmod(target.c_str(), 0640);
  fs::create_symlink(target, link);
  std::vector<uint8_t> head = Pattern(32768, 2);
  ASSERT_TRUE(Save(link.c_str(), head.data(), 32768));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Read(target), head);
  struct stat info;
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST_F(FileLayerTest, AFailedReplaceLeavesTheOldFileWhole) {
  std::vector<uint8_t> head = Pattern(32768, 4);
  EXPECT_FALSE(Save("", head.data(), 32768));
  EXPECT_FALSE(Save(At("no/such/dir.bin").c_str(), head.data(), 32768));
  EXPECT_FALSE(Save(directory.c_str(), head.data(), 32768));
  std::string plain = At("plain.bin");
  Write(plain, Pattern(10, 1));
  EXPECT_FALSE(Save((plain + "/inside.bin").c_str(), head.data(), 32768));
  EXPECT_EQ(Read(plain), Pattern(10, 1));
}

TEST_F(FileLayerTest, AnUnwritableDirectoryOrReadOnlyFileIsNotReplaced) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into any directory and file";
  std::vector<uint8_t> head = Pattern(32768, 4);
  {
    std::string target = At("rom.bin");
    std::vector<uint8_t> old = Pattern(40000, 6);
    Write(target, old);
    ::chmod(directory.c_str(), 0500);  // the temporary file cannot be made
    EXPECT_FALSE(Save(target.c_str(), head.data(), 32768));
    ::chmod(directory.c_str(), 0700);
    EXPECT_EQ(Read(target), old);
    EXPECT_EQ(EntriesInDirectory(), 1u);
    ::chmod(target.c_str(), 0444);  // a read-only file is not replaced either
    EXPECT_FALSE(Save(target.c_str(), head.data(), 32768));
    EXPECT_EQ(Read(target), old);
  }
}

}  // namespace
}  // namespace korvanel
