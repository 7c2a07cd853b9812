// The text scanner shared by the preset list and the preset files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "PresetFixture.h"
#include "ReadParams.h"
#include "TestFiles.h"

namespace {

using presettest::WithLineEnds;

// Each test works on one scan held in the globals StrBuf, FileSize and CurStrPos. Load starts it
// from a scratch file and TearDown ends it, so a test cut short by an ASSERT leaves no open scan
// to the next one. EndScan therefore has to accept a scan that has already ended.
class Scanner : public ::testing::Test {
 protected:
  void Load(const std::string& text) {
    auto path = ScratchFolder("scanner") / "text";
    presettest::WriteText(path, text);
    ASSERT_EQ(BeginScan(path.c_str()), kScanStarted);
  }
  // The length comes from FileSize, so NUL bytes inside the text are kept.
  std::string Buffer() const { return std::string(StrBuf, static_cast<size_t>(FileSize)); }
  void TearDown() override { EndScan(); }
};

TEST_F(Scanner, EveryKindOfLineEndReadsAsCrLf) {
  const std::string crlf = "one\r\ntwo\r\n\r\nthree\r\n";
  // The third text mixes its ends: LF CR counts as two line ends, not one pair, and "three" gets
  // the end it lacks.
  for (const std::string& text : {std::string("one\ntwo\n\nthree\n"), std::string("one\rtwo\r\rthree\r"),
                                  std::string("one\r\ntwo\n\rthree"), crlf}) {
    Load(text);
    EXPECT_EQ(Buffer(), crlf) << text;
    EXPECT_EQ(StrBuf[FileSize], 0);
    EndScan();
  }
  // An empty file still starts a scan, and no line end is added to it.
  Load("");
  EXPECT_EQ(FileSize, 0);
}

TEST_F(Scanner, TheScanEndsZeroed) {
  Load("abc");
  EndScan();
  EXPECT_EQ(StrBuf, nullptr);
  EXPECT_EQ(FileSize, 0);
  EXPECT_EQ(CurStrPos, 0);
  EXPECT_EQ(BeginScan("/nonexistent/file"), kScanCannotOpen);
  auto folder = ScratchFolder("scanner-dir");
  EXPECT_EQ(BeginScan(folder.c_str()), kScanCannotOpen);  // a folder is no file
  ASSERT_EQ(mkfifo((folder / "fifo").c_str(), 0600), 0);
  EXPECT_EQ(BeginScan((folder / "fifo").c_str()), kScanCannotOpen);  // nor is a fifo, and it never blocks
  EXPECT_EQ(BeginScan(""), kScanCannotOpen);
}

TEST_F(Scanner, BlockReadStopsAtNulAndAtTheEnd) {
  // The explicit length 5 keeps the text beyond the NUL, which makes 7 bytes with the CR LF.
  Load(std::string("ab\0cd", 5));  // plus the CR LF the last line gets
  char block[8];
  unsigned long got = 0;
  // The count is the bytes passed over, not those copied: c is consumed too, but its place holds
  // 0, and the next read starts at d.
  EXPECT_EQ(ReadStr(block, 4, &got), 1);
  EXPECT_EQ(got, 4u);
  EXPECT_EQ(std::string(block, 4), std::string("ab\0\0", 4));
  EXPECT_EQ(ReadStr(block, 8, &got), 1);
  EXPECT_EQ(got, 3u);  // d, CR, LF
  EXPECT_EQ(ReadStr(block, 8, &got), 0);
  EXPECT_EQ(got, 0u);
}

TEST_F(Scanner, NextLineSkipsTheRestOfTheLineAndCommentLines) {
  Load(WithLineEnds("first line\n;comment\n\n;another\nsecond\nthird\n"));
  char c = 0;
  // FintStr reports the first character of the line and stays on it, so ReadStr still gets the
  // whole word.
  ASSERT_EQ(FintStr(c), 1);
  EXPECT_EQ(c, 's');
  char line[32];
  EXPECT_EQ(ReadStr(line, static_cast<int>(sizeof line)), 1);
  EXPECT_STREQ(line, "second");
  ASSERT_EQ(FintStr(c), 1);
  EXPECT_EQ(c, 't');
  EXPECT_EQ(FintStr(c), 0);  // no line after the last
}

TEST_F(Scanner, RestOfLineEndsAtControlAndHighBytesAndDropsTrailingBlanks) {
  Load(" Name with blanks   \tvalue\r\nCaf\xc3\xa9 au lait\r\n");
  char line[64];
  EXPECT_EQ(ReadStr(line, static_cast<int>(sizeof line)), 1);
  EXPECT_STREQ(line, " Name with blanks");  // leading blanks stay
  char c;
  // ReadStr stopped at the TAB, so this skips "value" to reach the second name.
  ASSERT_EQ(FintStr(c), 1);
  EXPECT_EQ(ReadStr(line, static_cast<int>(sizeof line)), 1);
  EXPECT_STREQ(line, "Caf");
}

TEST_F(Scanner, ALineLongerThanItsBufferIsCutAndConsumed) {
  Load(std::string(300, 'x') + "\tafter\r\n");
  char line[16];
  EXPECT_EQ(ReadStr(line, static_cast<int>(sizeof line)), 1);
  EXPECT_EQ(std::string(line), std::string(15, 'x'));
  char word[16];
  // The 285 x's that did not fit are gone, or this word would begin with them.
  EXPECT_GT(GetWord(word, static_cast<int>(sizeof word)), 0);
  EXPECT_STREQ(word, "after");
}

TEST_F(Scanner, WordsAreSoughtAcrossLineEndsAndStopAtBrackets) {
  Load("  alpha\r\n\r\n beta]gamma ]");
  char word[kScanWordSize];
  EXPECT_EQ(GetWord(word), 8);  // two blanks, five letters, the CR
  EXPECT_STREQ(word, "alpha");
  // The bracket that ends a word is consumed with it; otherwise the next call would return -2 with
  // an empty word instead of "gamma".
  EXPECT_EQ(GetWord(word), -2);
  EXPECT_STREQ(word, "beta");
  EXPECT_EQ(GetWord(word), 6);
  EXPECT_STREQ(word, "gamma");
  EXPECT_EQ(GetWord(word), -2);
  EXPECT_STREQ(word, "");
  EXPECT_EQ(GetWord(word), -1);  // CR LF, then the end
  EXPECT_STREQ(word, "");
}

TEST_F(Scanner, NumbersReadTheirRunAsAtofDoes) {
  Load("Size\t1,5 -2.25e1 x7 e ]3");
  char line[32];
  ReadStr(line, static_cast<int>(sizeof line));
  float value = 99;
  // Three bytes of the run and the blank after it: the comma belongs to the run, so 5 is not left
  // over as a number of its own.
  EXPECT_EQ(GetNumber(value), 4);
  EXPECT_FLOAT_EQ(value, 1.0f);  // the comma ends what atof reads
  EXPECT_EQ(GetNumber(value), 8);
  EXPECT_FLOAT_EQ(value, -22.5f);
  EXPECT_EQ(GetNumber(value), 3);  // skips x
  EXPECT_FLOAT_EQ(value, 7.0f);
  EXPECT_EQ(GetNumber(value), 2);
  EXPECT_FLOAT_EQ(value, 0.0f);
  value = 5;
  EXPECT_EQ(GetNumber(value), -2);
  EXPECT_FLOAT_EQ(value, 5.0f);  // kept
  EXPECT_EQ(GetNumber(value), 2);  // 3 and the CR after it
  EXPECT_FLOAT_EQ(value, 3.0f);
  EXPECT_EQ(GetNumber(value), -1);
}

TEST_F(Scanner, ANumberRunIsCutAfterSixtyFourBytes) {
  Load(std::string(64, '0') + "7 8");
  float value = -1;
  // No separator is consumed at the cut, so the next call starts right at the 7.
  EXPECT_EQ(GetNumber(value), 64);
  EXPECT_FLOAT_EQ(value, 0.0f);
  EXPECT_EQ(GetNumber(value), 2);
  EXPECT_FLOAT_EQ(value, 7.0f);
}

TEST_F(Scanner, FindTagReachesTheNextSectionLine) {
  Load(WithLineEnds("[not this one: line 1]\nx\n[Second]\n"));
  EXPECT_EQ(FindTag(), 1);
  char line[32];
  // FindTag leaves its line before searching and stops on the bracket itself, which has to be
  // stepped over to read the name.
  ++CurStrPos;
  ReadStr(line, static_cast<int>(sizeof line));
  EXPECT_STREQ(line, "Second]");
  EXPECT_EQ(FindTag(), 0);
}

}  // namespace
