// Opening URLs: what counts as a URL, and the opener started without a
// shell with the URL as its one argument (the tests' opener is
// tests/support/record-url.sh, never a browser).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "TestFiles.h"
#include "platform/LaunchServices.h"

namespace {

// An unset variable gives an empty string, because building a std::string from a null pointer is
// undefined. SetUp then stops the test.
std::string RecordPath() {
  const char* record = std::getenv("QUORELITE_URL_RECORD");
  return record ? record : "";
}

// The caller releases a non-null result. Null means the text was refused as a URL, which the first
// test relies on for its bad cases.
CFURLRef MakeURL(const std::string& text) {
  CFStringRef string = CFStringCreateWithCString(nullptr, text.c_str(), kCFStringEncodingUTF8);
  CFURLRef url = CFURLCreateWithString(nullptr, string, nullptr);
  CFRelease(string);
  return url;
}

class Opening : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(RecordPath(), "");
    // A record left by an earlier test would be read as this test's, and removing a file that
    // isn't there does no harm.
    std::filesystem::remove(RecordPath());
    platform::ClearOpenedURLs();
  }
  // The lines the opener recorded: "COUNT [ARGUMENT]...".
  std::string Recorded() { return ReadText(RecordPath()); }
};

TEST_F(Opening, AURLHoldsOnlyWhatAURLMayHold) {
  for (const char* good : {"https://www.example.com/a/b?c=d&e=f#g", "file:///Plug%20ins/QuoreliteDoc/x.html#install",
                           "mailto:someone@example.com", "relative/path", "https://h/~a-b_c.d!$'()*+,;=:@[]"})
    if (CFURLRef url = MakeURL(good))
      CFRelease(url);
    else
      ADD_FAILURE() << good;
  // Among these are an escape with no hex digits (%zz), one cut short (%2) and raw UTF-8 bytes.
  // Null is the expected result, so nothing is released.
  for (const char* bad : {"https://a b/", "https://a/\"q\"", "https://a/%zz", "https://a/%2", "https://a/<b>",
                          "https://a/\tb", "https://a/\xC3\xA9", "https://a/{b}", "https://a/b\\c", "https://a/`id`"})
    EXPECT_EQ(MakeURL(bad), nullptr) << bad;
  EXPECT_EQ(CFURLCreateWithString(nullptr, nullptr, nullptr), nullptr);
}

TEST_F(Opening, TheOpenerGetsTheURLAsItsOneArgument) {
  CFURLRef url = MakeURL("https://www.example.com/tutorials.php?a=1&b=2");
  ASSERT_EQ(LSOpenCFURLRef(url, nullptr), noErr);
  CFRelease(url);
  // The leading 1 is the argument count. A shell would have split the text at the ampersand.
  EXPECT_EQ(Recorded(), "1 [https://www.example.com/tutorials.php?a=1&b=2]\n");
  EXPECT_EQ(platform::OpenedURLs(), (std::vector<std::string>{"https://www.example.com/tutorials.php?a=1&b=2"}));
}

TEST_F(Opening, AURLNeverBecomesACommand) {
  // Run where a command the URL smuggled in would leave its file.
  std::filesystem::path folder = ScratchFolder("opening"), previous = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  // Each character here is one a URL may hold, so MakeURL accepts it. In a shell, $IFS$9 would
  // expand to the space between touch and its file name.
  const std::string sly = "https://a.example/?q=1;touch$IFS$9marker&x=$(touch$IFS$9marker2)'";
  CFURLRef url = MakeURL(sly);
  ASSERT_NE(url, nullptr);
  EXPECT_EQ(LSOpenCFURLRef(url, nullptr), noErr);
  CFRelease(url);
  std::filesystem::current_path(previous);
  EXPECT_EQ(Recorded(), "1 [" + sly + "]\n");
  EXPECT_FALSE(std::filesystem::exists(folder / "marker"));
  EXPECT_FALSE(std::filesystem::exists(folder / "marker2"));
}

TEST_F(Opening, OnlyAURLWithASchemeReachesTheOpener) {
  // These three parse as URLs, so the refusal must come from the open call. The last has a colon,
  // but a scheme can't begin with a digit.
  for (const char* text : {"-version", "relative/path", "1http://x"}) {
    CFURLRef url = MakeURL(text);
    ASSERT_NE(url, nullptr) << text;
    EXPECT_EQ(LSOpenCFURLRef(url, nullptr), kLSApplicationNotFoundErr) << text;
    CFRelease(url);
  }
  EXPECT_EQ(LSOpenCFURLRef(nullptr, nullptr), paramErr);
  EXPECT_EQ(Recorded(), "");
  EXPECT_TRUE(platform::OpenedURLs().empty());
}

TEST_F(Opening, AMissingOpenerIsAnErrorAndNothingElse) {
  // The value is copied before setenv, which may invalidate the pointer getenv returned.
  std::string opener = std::getenv("QUORELITE_URL_OPENER");
  setenv("QUORELITE_URL_OPENER", "/nonexistent/quorelite-opener", 1);
  CFURLRef url = MakeURL("https://www.example.com/");
  EXPECT_EQ(LSOpenCFURLRef(url, nullptr), kLSApplicationNotFoundErr);
  CFRelease(url);
  // The environment is shared by the whole process, so later tests need the real opener back.
  setenv("QUORELITE_URL_OPENER", opener.c_str(), 1);
}

}  // namespace
