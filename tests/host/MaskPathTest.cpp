/*
 * Path text, bare or inside an SVG document, goes through the mask path reader, and the vertices,
 * tangent points and closed flag it gives back are compared with known values. Parse takes the
 * text that must be accepted, and ExpectVertex compares the six numbers of one vertex. Tangent
 * points are absolute positions, so a straight side shows as tangents equal to the vertex itself.
 * Text that must be refused runs through a table that pairs it with a fragment of the expected
 * message.
 */
#include <gtest/gtest.h>

#include "MaskPath.h"

namespace {

using host::MaskPath;

// A refusal marks the test failed but the path is still returned, so callers check the vertex
// count with ASSERT before they index into it.
MaskPath Parse(const std::string& text) {
  MaskPath path;
  std::string error;
  EXPECT_TRUE(host::ParseMaskPath(text, path, error)) << text << ": " << error;
  return path;
}

void ExpectVertex(const PF_PathVertex& v, double x, double y, double inX, double inY, double outX, double outY) {
  EXPECT_DOUBLE_EQ(v.x, x);
  EXPECT_DOUBLE_EQ(v.y, y);
  EXPECT_DOUBLE_EQ(v.tan_in_x, inX);
  EXPECT_DOUBLE_EQ(v.tan_in_y, inY);
  EXPECT_DOUBLE_EQ(v.tan_out_x, outX);
  EXPECT_DOUBLE_EQ(v.tan_out_y, outY);
}

TEST(MaskPathReader, StraightSidesHaveTangentPointsOnTheirVertices) {
  MaskPath path = Parse("M 10 20 L 30 40 L 50,60");
  EXPECT_FALSE(path.closed);
  ASSERT_EQ(path.vertices.size(), 3u);
  ExpectVertex(path.vertices[0], 10, 20, 10, 20, 10, 20);
  ExpectVertex(path.vertices[2], 50, 60, 50, 60, 50, 60);
}

// The first pair after C becomes the out-tangent of vertex 0, the second the in-tangent of the new
// vertex, the third its position. The two outer tangents have no curve and stay on their vertices.
TEST(MaskPathReader, CurveSetsTheOutTangentOfItsStartAndTheInTangentOfItsEnd) {
  MaskPath path = Parse("M0 0 C 10 0 20 10 20 20");
  ASSERT_EQ(path.vertices.size(), 2u);
  ExpectVertex(path.vertices[0], 0, 0, 0, 0, 10, 0);
  ExpectVertex(path.vertices[1], 20, 20, 20, 10, 20, 20);
}

TEST(MaskPathReader, RelativeCommandsAndImplicitRepeats) {
  // Extra pairs after m are relative lines; c's three points are relative
  // to the point where each curve begins.
  MaskPath path = Parse("m 100 100 10 0 0 10 c 0 5 5 10 10 10 1 1 2 2 3 3");
  // One vertex from m, two from its extra pairs, two from c. The second curve starts at (120,
  // 120), so 1 1 gives the out-tangent (121, 121), 2 2 the in-tangent (122, 122) and 3 3 the
  // vertex (123, 123).
  ASSERT_EQ(path.vertices.size(), 5u);
  ExpectVertex(path.vertices[1], 110, 100, 110, 100, 110, 100);
  ExpectVertex(path.vertices[2], 110, 110, 110, 110, 110, 115);
  ExpectVertex(path.vertices[3], 120, 120, 115, 120, 121, 121);
  ExpectVertex(path.vertices[4], 123, 123, 122, 122, 123, 123);
}

TEST(MaskPathReader, AbsoluteLinesRepeatAfterM) {
  MaskPath path = Parse("M 0 0 5 5 L 6 6 7 7");
  ASSERT_EQ(path.vertices.size(), 4u);
  EXPECT_DOUBLE_EQ(path.vertices[3].x, 7);
}

TEST(MaskPathReader, CompactNumbers) {
  // A second decimal point or a sign starts a new number: 1.5.5 reads as 1.5 and 0.5, -2-3e1 as -2
  // and -30. The last pair, 0.4 and 10, is an implicit line.
  MaskPath path = Parse("M1.5.5L-2-3e1 4E-1,1e+1");
  ASSERT_EQ(path.vertices.size(), 3u);
  ExpectVertex(path.vertices[0], 1.5, 0.5, 1.5, 0.5, 1.5, 0.5);
  ExpectVertex(path.vertices[1], -2, -30, -2, -30, -2, -30);
  ExpectVertex(path.vertices[2], 0.4, 10, 0.4, 10, 0.4, 10);
}

TEST(MaskPathReader, ClosedSquareHasFourVertices) {
  MaskPath path = Parse("M 0 0 L 10 0 L 10 10 L 0 10 Z");
  EXPECT_TRUE(path.closed);
  EXPECT_EQ(path.vertices.size(), 4u);
}

TEST(MaskPathReader, ClosingVertexOnTheFirstMergesIntoIt) {
  // The last curve ends on the start: its in-tangent becomes the first
  // vertex's, and the vertex count stays that of the shape.
  MaskPath path = Parse("M 0 0 C 5 0 10 5 10 10 C 10 15 5 20 0 0 z");
  EXPECT_TRUE(path.closed);
  ASSERT_EQ(path.vertices.size(), 2u);
  // The out-tangent (5, 0) comes from the first curve, the in-tangent (5, 20) from the last.
  ExpectVertex(path.vertices[0], 0, 0, 5, 20, 5, 0);
}

TEST(MaskPathReader, SingleVertexPaths) {
  EXPECT_EQ(Parse("M 3 4").vertices.size(), 1u);
  MaskPath closed = Parse("M 3 4 Z");
  EXPECT_TRUE(closed.closed);
  EXPECT_EQ(closed.vertices.size(), 1u);
  // The line back to the start merges on Z as a curve would, leaving one vertex.
  EXPECT_EQ(Parse("M 3 4 L 3 4 Z").vertices.size(), 1u);
}

TEST(MaskPathReader, PathOfAnSvgDocument) {
  // The rect's id has the value "d", which must not pass for a d attribute, and the real one has a
  // line break before it, spaces around its equals sign and single quotes.
  MaskPath path = Parse(
      "<?xml version=\"1.0\"?>\n<svg width=\"100\" height=\"100\"><!-- a star -->\n"
      "<rect id=\"d\" width=\"5\"/><path id=\"star\" fill=\"none\"\n d = 'M 1 2 L 3 4 Z' /></svg>");
  EXPECT_TRUE(path.closed);
  EXPECT_EQ(path.vertices.size(), 2u);
}

TEST(MaskPathReader, BadDataIsRefusedWithAReason) {
  // The range holds for the resulting position too: the relative line from 999999 would end at
  // 1999998. The pathway element shows that the tag name must match whole, and .e5 has no digit
  // before its exponent.
  const struct {
    const char* text;
    const char* reason;
  } cases[] = {
      {"", "no path data"},
      {"   \n", "no path data"},
      {"L 1 2", "must begin with M"},
      {"10 10", "must begin with M"},
      {"M 1", "expected a number"},
      {"M 1 2 L", "expected a number"},
      {"M 1 2 C 1 2 3 4", "expected a number"},
      {"M 1 2 Q 1 2 3 4", "unsupported path command 'Q'"},
      {"M 1 2 H 5", "unsupported path command 'H'"},
      {"M 1 2 L 3 4 Z L 5 6", "goes on after Z"},
      {"M 1 2 Z 3 4", "Z takes no numbers"},
      {"M 1 2 L 3 4 M 5 6", "second M"},
      {"M 1,,2", "expected a number"},
      {"M 1 2 L 3 4,", "expected a number after ','"},
      {"M 1 2 # 3", "unexpected '#'"},
      {"M 1 2 L 3 4 \x01", "byte 0x01"},
      {"M 1e400 0", "out of range"},
      {"M 2000000 0", "out of range"},
      {"M 999999 0 l 999999 0", "out of range"},
      {"M .e5 1", "expected a number"},
      {"<svg></svg>", "no <path> element"},
      {"<svg><path fill='x'/></svg>", "no d attribute"},
      {"<svg><pathway d='M 1 1'/></svg>", "no <path> element"},
  };
  for (const auto& c : cases) {
    MaskPath path;
    std::string error;
    EXPECT_FALSE(host::ParseMaskPath(c.text, path, error)) << c.text;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << " gave: " << error;
    // The reason stays on one line even where the text itself holds a line break.
    EXPECT_EQ(error.find('\n'), std::string::npos);
  }
}

TEST(MaskPathReader, MissingFileNamesTheFile) {
  MaskPath path;
  std::string error;
  EXPECT_FALSE(host::ReadMaskPathFile("/nonexistent/star.svg", path, error));
  EXPECT_NE(error.find("/nonexistent/star.svg"), std::string::npos);
}

}  // namespace
