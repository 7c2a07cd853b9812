/*
 * Checks the logging, text scanning, number conversion and alert helpers against exact results.
 * The log tests steer the globals FileExist and _UsePPC by hand and read the log file back, so
 * they depend on setting both before the first call. The alert tests read the recorded alerts
 * instead of a dialog.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "MessageBox.h"
#include "TestFiles.h"
#include "Utils.h"
#include "platform/Dialogs.h"

namespace {

// The record of alerts is shared by the whole process, so it is emptied before each test; without
// that the counts and indices checked below would include alerts from earlier tests.
class Alerts : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetAlertEcho(false);
    platform::ClearRecordedAlerts();
  }
};

TEST(Log, FirstLineOfAPlugInEmptiesTheFileAndLaterLinesAppend) {
  FileExist = 0;
  _Logf("one");
  _Logf("two");
  EXPECT_EQ(ReadText(LogPath()), "one\ntwo\n");
  // A second plug-in of the process starts with its own FileExist at 0.
  FileExist = 0;
  _LogfInt("value %d", 7);
  EXPECT_EQ(ReadText(LogPath()), "value 7\n");
}

TEST(Log, DetectPPCSetsLittleEndianOnce) {
  FileExist = 0;
  // With 255 the first call detects and logs; the second finds 0 and must add no line. The value
  // is put back at the end so that a later detection starts afresh.
  _UsePPC = 255;
  DetectPPC();
  EXPECT_EQ(_UsePPC, 0);
  DetectPPC();
  EXPECT_EQ(LogLines(), std::vector<std::string>{"DETECTED TYPE OG PROCESSOR IS INTEL"});
  _UsePPC = 255;
}

TEST(Scanners, GetStrKey) {
  char comment[] = ";abc";
  char* cursor = comment;
  EXPECT_EQ(GetStrKey(cursor), 0u);
  EXPECT_EQ(cursor, comment);
  char shortText[] = "abc";
  cursor = shortText;
  EXPECT_EQ(GetStrKey(cursor), 0u);
  EXPECT_EQ(cursor, shortText);
  char key[] = "KEY1rest";
  cursor = key;
  // The cursor is passed by reference and moves on by four only when a key was read. The comment
  // and the text shorter than four characters above leave it in place.
  unsigned long value = GetStrKey(cursor);
  uint32_t expected;
  // Copying the four characters gives the value in this machine's byte order, so the expectation
  // holds on either order.
  std::memcpy(&expected, "KEY1", 4);
  EXPECT_EQ(value, expected);
  EXPECT_STREQ(cursor, "rest");
}

TEST(Scanners, NumbersTakeTheLongestNumberPrefix) {
  int i = 0;
  char twelve[] = "12x";
  StrGetInt(twelve, &i);
  EXPECT_EQ(i, 12);
  char exponent[] = "-3.5e2";
  StrGetInt(exponent, &i);
  EXPECT_EQ(i, -3);
  double d = 0;
  StrGetFloat(exponent, &d);
  EXPECT_EQ(d, -350.0);
  unsigned char b = 0;
  char big[] = "257";
  StrGetBool(big, &b);
  EXPECT_EQ(b, 1);
  // Only the first 64 characters are taken.
  std::string longNumber = "1" + std::string(63, '0') + "9";
  // The string has 65 characters. The first 64 spell 1 and 63 zeros, which is 1e63; with the 9
  // read as well the result would be about ten times that.
  StrGetFloat(longNumber.data(), &d);
  EXPECT_EQ(d, 1e63);
  char spaced[] = "   7";
  char* cursor = spaced;
  SeekOnStartStr(cursor);
  EXPECT_STREQ(cursor, "7");
}

TEST(Numbers, Convert16to8AndPointInRect) {
  // The results fit steps of 128, by which 32768 would give 256; the expected 255 shows the top is
  // capped.
  EXPECT_EQ(Convert16to8(32768), 255);
  EXPECT_EQ(Convert16to8(128), 1);
  EXPECT_EQ(Convert16to8(127), 0);
  Rect r{10, 20, 30, 40};  // top, left, bottom, right
  // All four corners count as inside, so the bottom and right edges belong to the rectangle too.
  for (Point p : {Point{10, 20}, Point{30, 40}, Point{10, 40}, Point{30, 20}}) EXPECT_TRUE(PointInRect(p, r));
  Point outside{9, 20};
  EXPECT_FALSE(PointInRect(outside, r));
}

TEST_F(Alerts, MessageBoxCutsTo255AndShowsTheTitle) {
  std::string message(300, 'x');
  DebugAlert(message.c_str());
  DebugAlert("");
  auto alerts = platform::RecordedAlerts();
  ASSERT_EQ(alerts.size(), 2u);
  EXPECT_EQ(alerts[0].type, kAlertNoteAlert);
  EXPECT_EQ(alerts[0].title, "Glimmerforge Quorelite");
  EXPECT_EQ(alerts[0].message, std::string(255, 'x'));
  EXPECT_EQ(alerts[1].message, "");
}

TEST_F(Alerts, NumberFormattingShowsItsSteps) {
  char text[400];
  MyFtoA(text, 1234.9);
  EXPECT_STREQ(text, "1234");
  // The fraction is dropped and a whole part of 0 leaves no digit at all, not "0".
  MyFtoA(text, 0.5);
  EXPECT_STREQ(text, "");
  char digits[] = "4a2";
  // The letter keeps its place but counts as 0: 4 x 100 + 0 x 10 + 2.
  EXPECT_EQ(MyAtoF(digits), 402.0);
  auto alerts = platform::RecordedAlerts();
  ASSERT_EQ(alerts.size(), 4u);
  EXPECT_EQ(alerts[0].message, "l = " + std::string(60, ' ') + "1234 ");
  EXPECT_EQ(alerts[3].message, "402");
}

}  // namespace
