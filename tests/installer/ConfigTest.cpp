// The configuration file: keys and defaults, comments, line ends, a last
// line without its line end, values cut to their buffers, "NeededSize".
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "Engine.h"
#include "platform/Dialogs.h"

namespace fs = std::filesystem;

namespace {

// Gives each test a fresh folder, named after the process so that test processes running side by
// side do not share a config.txt. Tests write the file through Parse and then look at the
// installer's global variables, which is why the globals are reset before each parse.
class ConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* build = std::getenv("QUORELITE_BUILD_DIR");
    folder_ = fs::path(build ? build : ".") / "test-config" / std::to_string(getpid());
    fs::create_directories(folder_);
    std::string scripts = folder_.string() + "/";
    // ParseConfig takes no argument: this global, with its closing slash, is what leads it to the
    // test's folder.
    std::snprintf(ScriptsPath, sizeof ScriptsPath, "%s", scripts.c_str());
    ResetConfig();
    platform::SetAlertEcho(false);
    // Some tests count the alerts, so none may be left over from an earlier test.
    platform::ClearRecordedAlerts();
  }
  void TearDown() override {
    fs::remove_all(folder_);
    platform::SetAlertEcho(true);
  }

  // Writes the text, resets the globals and returns ParseConfig's result, 1 for a file that was
  // read. Binary mode keeps "\r\n" and "\r" as given. The stream is a temporary, closed at the end
  // of its statement, so the file is complete before it is parsed.
  int Parse(const std::string& text) {
    std::ofstream(folder_ / "config.txt", std::ios::binary) << text;
    ResetConfig();
    return ParseConfig();
  }

  fs::path folder_;
};

TEST_F(ConfigTest, EveryKeyAndTheDefaultsOfTheMissingOnes) {
  ASSERT_EQ(1, Parse("; Quorelite installer\r\n"
                     "Version = 2.0.1\r\n"
                     "NeededSize = 15000000\r\n"
                     "Copyright = (c) Glimmerforge\r\n"
                     "Intro = Five light effects\r\n"
                     "CopyIntro = Copying the plug-ins\r\n"
                     "Subfolder = Plugins\r\n"
                     "Congratulation = Done\r\n"));
  EXPECT_STREQ("2.0.1", _Version);
  EXPECT_EQ(15000000u, _NeededSpace);
  EXPECT_STREQ("(c) Glimmerforge", _Copyright);
  EXPECT_STREQ("Five light effects", _Intro);
  EXPECT_STREQ("Copying the plug-ins", _CopyIntro);
  EXPECT_STREQ("Plugins", _StoreFolder);
  EXPECT_STREQ("Done", _Congratulation);

  // The second file names only the version. The size is back at 7000000 and the texts are empty,
  // so nothing of the first file survives the reset.
  ASSERT_EQ(1, Parse("Version = 3\r\n"));
  EXPECT_STREQ("3", _Version);
  EXPECT_EQ(7000000u, _NeededSpace);
  EXPECT_STREQ("", _Copyright);
  EXPECT_STREQ("", _StoreFolder);
  EXPECT_TRUE(platform::RecordedAlerts().empty());
}

TEST_F(ConfigTest, WhatALineHoldsAndWhatIsSkipped) {
  struct Case {
    const char* text;
    const char* version;
  };
  // An empty expected version means that the line set nothing or set an empty value. A value
  // starts after the first '=', so a later one belongs to it; it ends before a ';' and loses the
  // blanks around it. When a key occurs twice, the last line wins.
  const Case cases[] = {
      {"Version = 1.2 ; build 7\n", "1.2"},
      {"; Version = 9\n", ""},          // a comment, though it holds a key and '='
      {"   ; Version = 9\n", ""},       // also after blanks
      {"Version 9\n", ""},              // no '='
      {"version = 9\n", ""},            // keys keep their case
      {"Version=\n", ""},
      {"\tVersion\t=\t4.5\t\n", "4.5"},  // TABs are blanks
      {"Version = 1\nVersion = 2\n", "2"},
      {"Version = a = b\n", "a = b"},
      {"V\nVersion = 6\n", "6"},
      {"Version = 7\n\n\n", "7"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(1, Parse(c.text)) << c.text;
    EXPECT_STREQ(c.version, _Version) << c.text;
  }
}

TEST_F(ConfigTest, EveryLineEndGivesTheSameValuesAndTheLastLineCountsWithoutOne) {
  for (const char* end : {"\r\n", "\n", "\r"}) {
    // The doubled line end puts an empty line in the middle, which must be skipped for each of the
    // three kinds.
    std::string text = std::string("Version = 5") + end + end + "Copyright = C" + end + "Congratulation = Yes";
    ASSERT_EQ(1, Parse(text)) << end;
    EXPECT_STREQ("5", _Version);
    EXPECT_STREQ("C", _Copyright);
    EXPECT_STREQ("Yes", _Congratulation);  // the last line has no line end
  }
}

TEST_F(ConfigTest, ValuesLongerThanTheirBuffersAreCut) {
  // value points at the global buffer itself, so after each Parse it shows the new contents; size
  // is the whole buffer with its terminating zero.
  struct Case {
    const char* key;
    const char* value;
    size_t size;
  };
  const Case cases[] = {{"Version", _Version, sizeof _Version},
                        {"Copyright", _Copyright, sizeof _Copyright},
                        {"Congratulation", _Congratulation, sizeof _Congratulation},
                        {"Subfolder", _StoreFolder, sizeof _StoreFolder}};
  EXPECT_EQ(64u, sizeof _Version);
  EXPECT_EQ(256u, sizeof _Copyright);
  EXPECT_EQ(512u, sizeof _Congratulation);
  for (const Case& c : cases) {
    // 900 letters are more than the 512 bytes of the largest size checked above, while key and
    // value together stay below the 1023 characters of a line. So it is the buffer that cuts the
    // value, not the line limit.
    ASSERT_EQ(1, Parse(std::string(c.key) + " = " + std::string(900, 'v') + "\n"));
    // One byte is kept for the terminating zero: the 64 bytes of the version hold 63 letters.
    EXPECT_EQ(std::string(c.size - 1, 'v'), c.value) << c.key;
  }
  // Never inside a character: 40 two-byte letters do not fit into 63 bytes.
  std::string accented;
  for (int i = 0; i < 40; ++i) accented += "\xC3\xA9";
  ASSERT_EQ(1, Parse("Version = " + accented + "\n"));
  // 31 letters fill 62 bytes. One byte would still be free, but it could take only half of the
  // next letter.
  EXPECT_EQ(62u, std::strlen(_Version));
}

TEST_F(ConfigTest, ALineIsCutAt1023CharactersAndTheNextLineStillCounts) {
  std::string intro = "Intro=" + std::string(1500, 'i');
  ASSERT_EQ(1, Parse(intro + "\nVersion = 8\n"));
  // "Intro=" uses 6 of the 1023 characters, which leaves 1017 for the value. The rest of the long
  // line is dropped up to its line end and not taken for a line of its own.
  EXPECT_EQ(std::string(1023 - 6, 'i'), _Intro);
  EXPECT_STREQ("8", _Version);
}

TEST_F(ConfigTest, NeededSizeReadsLikeAtoiAndHoldsAtTheEnds) {
  struct Case {
    const char* value;
    uint64_t bytes;
  };
  // Reading stops at the first character that is no digit, and a text without leading digits gives
  // 0. The number is read as a signed 64-bit value: 15000000000, too large for 32 bits, arrives
  // whole, and longer ones stop at the limits. Stored unsigned, -5 becomes 18446744073709551611.
  const Case cases[] = {
      {"15000000", 15000000u},
      {"15 million", 15u},
      {"million", 0u},
      {"+42", 42u},
      {"-5", static_cast<uint64_t>(-5)},  // widened with its sign, as before
      {"15000000000", 15000000000u},
      {"99999999999999999999999", static_cast<uint64_t>(INT64_MAX)},
      {"-99999999999999999999999", static_cast<uint64_t>(INT64_MIN)},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(1, Parse(std::string("NeededSize = ") + c.value + "\n"));
    EXPECT_EQ(c.bytes, _NeededSpace) << c.value;
  }
  // A key with an empty value still counts as given: the size becomes 0 and not the default of
  // 7000000.
  ASSERT_EQ(1, Parse("NeededSize =\n"));
  EXPECT_EQ(0u, _NeededSpace);
}

// A missing file gives the result 0 and exactly one alert, while the globals keep what ResetConfig
// put there.
TEST_F(ConfigTest, WithoutTheFileTheInstallerSaysSoAndKeepsTheDefaults) {
  fs::remove(folder_ / "config.txt");
  ResetConfig();
  EXPECT_EQ(0, ParseConfig());
  std::vector<platform::RecordedAlert> alerts = platform::RecordedAlerts();
  ASSERT_EQ(1u, alerts.size());
  EXPECT_EQ(kAlertNoteAlert, alerts[0].type);
  EXPECT_EQ("Glimmerforge Installer", alerts[0].title);
  EXPECT_EQ("Cannot read config file", alerts[0].message);
  EXPECT_EQ(7000000u, _NeededSpace);
  EXPECT_STREQ("", _Version);
}

TEST_F(ConfigTest, AConfigurationThatIsNoRegularFileIsNotWaitedFor) {
  fs::remove(folder_ / "config.txt");
  // Opening a FIFO for reading normally blocks until somebody opens it for writing. Nobody does
  // here, so a plain open would hang the test; it has to end like a missing file instead.
  ASSERT_EQ(0, mkfifo((folder_ / "config.txt").c_str(), 0600));
  ResetConfig();
  EXPECT_EQ(0, ParseConfig());
  ASSERT_EQ(1u, platform::RecordedAlerts().size());
  EXPECT_EQ("Cannot read config file", platform::RecordedAlerts()[0].message);
}

// Needs no fixture, as MakeSourcePath works on its arguments alone. It judges whole path
// components: ".." is refused wherever it stands, even in "a/..", which would not leave the
// bundle, while names such as "..." and "..a" merely begin with dots and pass. An absolute
// subfolder is refused as well.
TEST(SourcePath, ThePayloadStaysInsideTheBundle) {
  struct Case {
    const char* subfolder;
    const char* path;  // null: refused
  };
  const Case cases[] = {
      {"Plugins", "/b/App.app/Contents/Resources/Plugins"},
      {"", "/b/App.app/Contents/Resources/"},
      {"a/b", "/b/App.app/Contents/Resources/a/b"},
      {"...", "/b/App.app/Contents/Resources/..."},
      {"..a", "/b/App.app/Contents/Resources/..a"},
      {"..", nullptr},
      {"../../..", nullptr},
      {"a/../../x", nullptr},
      {"a/..", nullptr},
      {"/etc", nullptr},
  };
  for (const Case& c : cases) {
    char path[kPathSize];
    bool made = MakeSourcePath("/b/App.app", c.subfolder, path, sizeof path);
    EXPECT_EQ(c.path != nullptr, made) << c.subfolder;
    // After a refusal the buffer's contents are not looked at; only the result counts.
    if (c.path && made) {
      EXPECT_STREQ(c.path, path);
    }
  }
  std::string deep(1000, 'd');
  char path[kPathSize];
  // A bundle path of 1000 characters does not fit, and the answer is false, not a shortened path
  // that could name another folder.
  EXPECT_FALSE(MakeSourcePath(deep.c_str(), "Plugins", path, sizeof path));
}

}  // namespace
