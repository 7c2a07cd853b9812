// A volumes root of its own for a test: a folder in the build tree named by
// QUORELITE_VOLUMES while the test runs, whose subfolders are the volumes,
// with helpers to make items, forks and volume descriptions in it.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/FileManager.h"

// Gives each test an empty folder of its own and makes it the volumes root through the
// environment, then puts the variable back and deletes the folder. SetUp must have run before
// Volume is called, since root_ is empty until then. The static helpers keep no state: Write and
// Read use plain file streams, while Ref, PathOf, WriteFork and ReadFork go through the File
// Manager calls and report failures as test failures.
class VolumesFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* build = std::getenv("QUORELITE_BUILD_DIR");
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // Suite, test name and process id together keep tests that run in parallel processes out of
    // each other's folders.
    root_ = std::filesystem::path(build ? build : ".") / "test-volumes" /
            (std::string(test->test_suite_name()) + "." + test->name() + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
    // canonical needs an existing path, so it comes after the creation. It makes the root absolute
    // even when the build folder fell back to "." and resolves symbolic links.
    root_ = std::filesystem::canonical(root_);
    const char* previous = std::getenv("QUORELITE_VOLUMES");
    hadPrevious_ = previous != nullptr;
    // Copied before setenv below, which may invalidate the pointer getenv returned.
    if (previous) previous_ = previous;
    setenv("QUORELITE_VOLUMES", root_.c_str(), 1);
  }

  void TearDown() override {
    // The flag tells a variable that was set but empty from one that was not set at all.
    if (hadPrevious_)
      setenv("QUORELITE_VOLUMES", previous_.c_str(), 1);
    else
      unsetenv("QUORELITE_VOLUMES");
    // With an error code remove_all does not throw, so a failed clean-up does not fail the test.
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  // A volume (a subfolder of the root) with an optional description.
  std::filesystem::path Volume(const std::string& name, const std::string& description = "") {
    std::filesystem::path volume = root_ / name;
    std::filesystem::create_directories(volume);
    if (!description.empty()) Write(volume / platform::kVolumeDescriptionFile, description);
    return volume;
  }


 public:
  static void Write(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }

  static std::string Read(const std::filesystem::path& path) {
    // Opened at the end so that tellg gives the size. A file that cannot be opened reads as an
    // empty string, just like an empty file.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) return {};
    std::string bytes(static_cast<size_t>(file.tellg()), '\0');
    file.seekg(0);
    file.read(&bytes[0], static_cast<std::streamsize>(bytes.size()));
    return bytes;
  }

  static FSRef Ref(const std::filesystem::path& path) {
    FSRef ref{};
    Boolean isDirectory = false;
    EXPECT_EQ(noErr, FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, &isDirectory)) << path;
    return ref;
  }

  static std::string PathOf(const FSRef& ref) {
    // Zeroed, so the result is an empty string if the call fails without writing.
    UInt8 path[1024] = {};
    EXPECT_EQ(noErr, FSRefMakePath(&ref, path, sizeof path));
    return reinterpret_cast<char*>(path);
  }

  static HFSUniStr255 Name(const std::string& text) {
    HFSUniStr255 name;
    platform::Utf8ToHFSUniStr255(text, name);
    return name;
  }

  // Writes bytes into a named fork of an existing item (created when needed).
  static void WriteFork(const std::filesystem::path& item, const std::string& fork, const std::string& bytes) {
    FSRef ref = Ref(item);
    HFSUniStr255 name = Name(fork);
    // A fork that is already there is fine, so the helper can be called again on the same item.
    OSErr created = FSCreateFork(&ref, name.length, name.unicode);
    ASSERT_TRUE(created == noErr || created == errFSForkExists) << created;
    SInt16 refNum = 0;
    ASSERT_EQ(noErr, FSOpenFork(&ref, name.length, name.unicode, fsWrPerm, &refNum));
    ByteCount written = 0;
    ASSERT_EQ(noErr, FSWriteFork(refNum, fsFromStart, 0, bytes.size(), bytes.data(), &written));
    // Writing from the start does not shorten a longer fork: 4 bytes over an old 10 would leave 6
    // stale ones behind without this.
    ASSERT_EQ(noErr, FSSetForkSize(refNum, fsFromStart, static_cast<SInt64>(bytes.size())));
    ASSERT_EQ(noErr, FSCloseFork(refNum));
  }

  static std::string ReadFork(const std::filesystem::path& item, const std::string& fork) {
    FSRef ref = Ref(item);
    HFSUniStr255 name = Name(fork);
    SInt16 refNum = 0;
    // The marker lets a test tell a missing fork from an empty one, which gives an empty string.
    if (FSOpenFork(&ref, name.length, name.unicode, fsRdPerm, &refNum) != noErr) return "<no fork>";
    SInt64 size = 0;
    FSGetForkSize(refNum, &size);
    std::string bytes(static_cast<size_t>(size), '\0');
    ByteCount got = 0;
    FSReadFork(refNum, fsFromStart, 0, bytes.size(), bytes.data(), &got);
    FSCloseFork(refNum);
    bytes.resize(got);
    return bytes;
  }

 protected:
  std::filesystem::path root_;

 private:
  bool hadPrevious_ = false;
  std::string previous_;
};
