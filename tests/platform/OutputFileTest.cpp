// The output rules: what a name the user gives for output is, and that no
// name is ever followed, replaced or truncated that must not be. Only
// files, links, fifos and folders made in a scratch folder are used.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "TestFiles.h"
#include "platform/OutputFile.h"
#include "platform/PngImage.h"

namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& path) { return ReadText(path); }

// Every name in dir, for checking that nothing was left or made.
std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

bool Write(const fs::path& path, const std::string& bytes, std::string& error) {
  platform::OutputFile output;
  return output.Open(path.string(), error) && output.Write(bytes.data(), bytes.size()) && output.Commit(error);
}

// Reads a fifo to its end on another thread while the output is written.
std::string WriteThroughFifo(const fs::path& name, const fs::path& fifo, const std::string& bytes, bool& ok) {
  std::string received;
  std::thread reader([&] {
    std::ifstream in(fifo, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    received = text.str();
  });
  std::string error;
  ok = Write(name, bytes, error);
  if (!ok) {  // let the reader go
    int fd = open(fifo.c_str(), O_WRONLY);
    if (fd >= 0) close(fd);
  }
  reader.join();
  return received;
}

TEST(OutputRules, FilesAreReplacedWholeAndNothingElseIs) {
  fs::path dir = ScratchFolder("output-rules");
  WriteFile(dir / "old.png", {'o', 'l', 'd'});
  WriteFile(dir / "victim", {'v'});
  fs::create_symlink(dir / "old.png", dir / "link.png");
  fs::create_directory(dir / "folder");
  fs::create_symlink(dir / "folder", dir / "link-to-folder");
  fs::create_symlink(dir / "nowhere", dir / "dangling");
  WriteFile(dir / "file", {'f'});
  // Whatever sits at the old fixed temporary name redirects nothing.
  fs::create_symlink(dir / "victim", dir / "new.png.partial");

  const struct {
    const char* name;
    bool written;
    const char* reason;  // in the refusal
  } cases[] = {
      {"new.png", true, ""},
      {"old.png", true, ""},
      {"link.png", true, ""},  // the file the link names is replaced, the link stays
      {"folder", false, "is a folder"},
      {"link-to-folder", false, "is a folder"},
      {"dangling", false, "a symbolic link to nothing"},
      {"no/such/folder/x.png", false, "no folder"},
      {"file/x.png", false, "Not a directory"},
      {"", false, "no output file"},
  };
  for (const auto& c : cases) {
    std::string name = c.name[0] ? (dir / c.name).string() : "";
    std::string error;
    EXPECT_EQ(platform::CheckOutputs({name}, error), c.written) << c.name << ": " << error;
    EXPECT_EQ(Write(name, c.name, error), c.written) << c.name << ": " << error;
    if (!c.written) {
      EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
  }
  EXPECT_EQ(Read(dir / "new.png"), "new.png");
  EXPECT_EQ(Read(dir / "old.png"), "link.png");
  EXPECT_TRUE(fs::is_symlink(dir / "link.png"));
  EXPECT_EQ(Read(dir / "victim"), "v");
  EXPECT_TRUE(fs::is_symlink(dir / "new.png.partial"));
  EXPECT_TRUE(fs::is_directory(dir / "folder"));
  EXPECT_FALSE(fs::exists(dir / "nowhere"));
  EXPECT_EQ(Names(dir), std::vector<std::string>({"dangling", "file", "folder", "link-to-folder", "link.png",
                                                  "new.png", "new.png.partial", "old.png", "victim"}));
}

TEST(OutputRules, FifosAreWrittenStraightThrough) {
  fs::path dir = ScratchFolder("output-fifo");
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  fs::create_symlink(dir / "fifo", dir / "link-to-fifo");
  std::string error;
  EXPECT_TRUE(platform::CheckOutputs({(dir / "fifo").string(), (dir / "link-to-fifo").string()}, error)) << error;
  for (const char* name : {"fifo", "link-to-fifo"}) {
    bool ok = false;
    EXPECT_EQ(WriteThroughFifo(dir / name, dir / "fifo", "piped", ok), "piped") << name;
    EXPECT_TRUE(ok) << name;
  }
  struct stat info;
  ASSERT_EQ(lstat((dir / "fifo").c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
  EXPECT_EQ(Names(dir), std::vector<std::string>({"fifo", "link-to-fifo"}));
}

TEST(OutputRules, CheckingWritesNothingAndAnUncommittedOutputLeavesNothing) {
  fs::path dir = ScratchFolder("output-check");
  WriteFile(dir / "kept", {'k'});
  std::string error;
  EXPECT_TRUE(platform::CheckOutputs({(dir / "a.png").string(), (dir / "b.png").string(), (dir / "kept").string()},
                                     error));
  EXPECT_FALSE(platform::CheckOutputs({(dir / "a.png").string(), (dir / "none/b.png").string()}, error));
  EXPECT_NE(error.find("none/b.png"), std::string::npos) << error;
  {
    platform::OutputFile output;
    ASSERT_TRUE(output.Open((dir / "kept").string(), error)) << error;
    EXPECT_TRUE(output.Write("half", 4));
  }
  EXPECT_EQ(Read(dir / "kept"), "k");
  EXPECT_EQ(Names(dir), std::vector<std::string>({"kept"}));
}

TEST(OutputRules, APngOnStandardOutput) {
  // Standard output pointed at a file of the scratch folder, as a shell
  // redirection would: "-" and /dev/stdout both write straight into it.
  fs::path dir = ScratchFolder("output-stdout");
  platform::PngImage image;
  image.width = image.height = 2;
  image.samples.assign(16, 200);
  for (const char* name : {"-", "/dev/stdout"}) {
    fs::path captured = dir / "captured.png";
    int fd = open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    std::fflush(stdout);
    int saved = dup(STDOUT_FILENO);
    dup2(fd, STDOUT_FILENO);
    close(fd);
    std::string error;
    bool ok = platform::WritePng(name, image, error);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    EXPECT_TRUE(ok) << name << ": " << error;
    platform::PngImage back;
    EXPECT_TRUE(platform::ReadPng(captured.string(), back, error)) << name << ": " << error;
    EXPECT_EQ(back.samples, image.samples) << name;
    EXPECT_EQ(Names(dir), std::vector<std::string>({"captured.png"})) << name;
  }
}

}  // namespace
