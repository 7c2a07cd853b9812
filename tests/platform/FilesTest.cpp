// The files the system finds by itself are read only when they are regular
// files, and looking never blocks.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "TestFiles.h"
#include "platform/Files.h"

namespace fs = std::filesystem;

namespace {

// Builds a scratch folder holding a plain file, a fifo, a folder and links to them, then sends
// each name through both the opening and the reading call and compares the outcome with a table.
// Links are judged by what they lead to, so a link to the plain file opens while a link to the
// fifo gets the fifo's error.
TEST(RegularFiles, OnlyRegularFilesAreOpenedAndNothingBlocks) {
  fs::path dir = ScratchFolder("regular-files");
  WriteFile(dir / "plain", {'a', 'b', 'c'});
  // Nobody ever opens the other end, so a plain blocking open for reading would hang the test here
  // instead of failing it.
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  fs::create_directory(dir / "folder");
  fs::create_symlink(dir / "plain", dir / "to-plain");
  fs::create_symlink(dir / "fifo", dir / "to-fifo");
  fs::create_symlink(dir / "folder", dir / "to-folder");
  fs::create_symlink(dir / "nothing", dir / "dangling");
  const struct {
    const char* name;
    bool opens;
    int error;  // errno when it does not
  } cases[] = {{"plain", true, 0},          {"to-plain", true, 0},         {"fifo", false, EINVAL},
               {"to-fifo", false, EINVAL},  {"folder", false, EISDIR},     {"to-folder", false, EISDIR},
               {"dangling", false, ENOENT}, {"missing", false, ENOENT}};
  for (const auto& c : cases) {
    // Cleared so that an error left by the previous case cannot pass for this one's.
    errno = 0;
    FILE* file = platform::OpenRegularFile((dir / c.name).c_str());
    EXPECT_EQ(file != nullptr, c.opens) << c.name;
    if (file) {
      char bytes[4] = {};
      // The buffer has room for four bytes, so a count of three also shows that the file ends
      // after "abc".
      EXPECT_EQ(std::fread(bytes, 1, sizeof bytes, file), 3u) << c.name;
      std::fclose(file);
    } else {
      EXPECT_EQ(errno, c.error) << c.name;
    }
    std::string contents, error;
    EXPECT_EQ(platform::ReadRegularFile((dir / c.name).string(), 100, contents, error), c.opens) << c.name;
    EXPECT_EQ(contents, c.opens ? "abc" : "") << c.name;
    if (!c.opens) {
      EXPECT_EQ(error.find((dir / c.name).string() + ": "), 0u) << error;
    }
  }
  EXPECT_EQ(platform::OpenRegularFile(""), nullptr);
  EXPECT_EQ(platform::OpenRegularFile(nullptr), nullptr);
}

// The limit is inclusive: ten bytes pass a limit of 10 and fail a limit of 9. The same string
// serves both calls, so the refusal must also empty what the first call left in it.
TEST(RegularFiles, AFileLargerThanAskedIsRefusedWhole) {
  fs::path dir = ScratchFolder("regular-files-size");
  WriteFile(dir / "ten", std::vector<uint8_t>(10, 'x'));
  std::string contents, error;
  EXPECT_TRUE(platform::ReadRegularFile((dir / "ten").string(), 10, contents, error));
  EXPECT_EQ(contents.size(), 10u);
  EXPECT_FALSE(platform::ReadRegularFile((dir / "ten").string(), 9, contents, error));
  EXPECT_EQ(contents, "");
  EXPECT_NE(error.find("larger than 9 bytes"), std::string::npos) << error;
}

}  // namespace
