/*
 * Text values, as a user would type them, are set on hand-made parameters of each type under test,
 * and the stored number or the HostError is checked. Make builds a bare parameter, the test fills
 * in the limits or choices it needs, and Set converts against a fixed layer size and a list of
 * known path ids. The last test goes the other way, from 16.16 numbers back to text.
 */
#include <gtest/gtest.h>

#include "HostError.h"
#include "ParamValue.h"

namespace {

using host::HostError;
using host::Parameter;

// Width and height differ so that swapped axes would show: one percent is 2 pixels across but 1
// pixel down.
const host::LayerSize kLayer{200, 100};

Parameter Make(PF_ParamType type) {
  Parameter parameter;
  parameter.def.param_type = type;
  std::snprintf(parameter.def.name, sizeof parameter.def.name, "Probe");
  return parameter;
}

// Without a list no path is known, so a path parameter then accepts just 0.
void Set(Parameter& parameter, const std::string& text, std::vector<PF_PathID> paths = {}) {
  host::SetValueFromText(parameter, text, kLayer, paths);
}

TEST(SetValue, Slider) {
  Parameter p = Make(PF_Param_SLIDER);
  // The limits that count are 0 and 300; the 10 and 50 after them do not restrict what can be
  // typed, as 300 is accepted.
  p.def.u.sd = PF_SliderDef{5, 0, 300, 10, 50, 5};
  Set(p, "300");
  EXPECT_EQ(p.def.u.sd.value, 300);
  for (const char* bad : {"301", "-1", "2.5", "x", ""}) EXPECT_THROW(Set(p, bad), HostError) << bad;
  // A refused text leaves the earlier value in place.
  EXPECT_EQ(p.def.u.sd.value, 300);
}

TEST(SetValue, FixedSliderAndAngleRoundToSixteenSixteen) {
  Parameter p = Make(PF_Param_FIX_SLIDER);
  p.def.u.fd.valid_min = -100 * 65536;
  p.def.u.fd.valid_max = 100 * 65536;
  Set(p, "99.99");
  EXPECT_EQ(p.def.u.fd.value, 6552945);  // 99.99 * 65536 = 6552944.64
  Set(p, "-100");
  EXPECT_EQ(p.def.u.fd.value, -100 * 65536);
  // The C library's strtod would take nan, inf and 0x10, so the reader has to be stricter than
  // that. 100.001 is refused, not clamped to 100.
  for (const char* bad : {"100.001", "nan", "inf", "0x10", "1e", "5 5"}) EXPECT_THROW(Set(p, bad), HostError) << bad;

  Parameter angle = Make(PF_Param_ANGLE);
  Set(angle, "-45.5");
  EXPECT_EQ(angle.def.u.ad.value, -45 * 65536 - 32768);
  // A signed 32-bit 16.16 number ends just below 32768.
  EXPECT_THROW(Set(angle, "40000"), HostError);  // beyond 16.16
}

TEST(SetValue, CheckboxColourPoint) {
  Parameter box = Make(PF_Param_CHECKBOX);
  Set(box, "ON");
  EXPECT_EQ(box.def.u.bd.value, 1);
  Set(box, "off");
  EXPECT_EQ(box.def.u.bd.value, 0);
  EXPECT_THROW(Set(box, "maybe"), HostError);

  Parameter colour = Make(PF_Param_COLOR);
  colour.def.u.cd.value.alpha = 7;
  Set(colour, "255, 0,128");
  EXPECT_EQ(colour.def.u.cd.value.red, 255);
  EXPECT_EQ(colour.def.u.cd.value.green, 0);
  EXPECT_EQ(colour.def.u.cd.value.blue, 128);
  EXPECT_EQ(colour.def.u.cd.value.alpha, 7);  // the alpha is not the user's
  for (const char* bad : {"256,0,0", "1,2", "1,2,3,4", "-1,0,0", "a,b,c"})
    EXPECT_THROW(Set(colour, bad), HostError) << bad;

  // Percent of the 200 x 100 layer, handed on in pixels.
  Parameter point = Make(PF_Param_POINT);
  // 25 % of 200 is 50 pixels; 50.5 % of 100 is 50.5, whose half is 32768 in 16.16.
  Set(point, "25,50.5");
  EXPECT_EQ(point.def.u.td.x_value, 50 * 65536);
  EXPECT_EQ(point.def.u.td.y_value, 50 * 65536 + 32768);
  // Points may lie outside the layer, as -10 % of 200 is -20 pixels. The limit is the number
  // format: 100000 % would be 200000 pixels.
  Set(point, "-10,200");
  EXPECT_EQ(point.def.u.td.x_value, -20 * 65536);
  for (const char* bad : {"1", "1,2,3", "x,1", "100000,0"}) EXPECT_THROW(Set(point, bad), HostError) << bad;
}

TEST(SetValue, PopupByNameOrNumberUpToNumChoices) {
  Parameter p = Make(PF_Param_POPUP);
  p.choicesText = "Direct|Along|Add angle";
  p.choices = host::SplitChoices(p.choicesText);
  // The fourth choice has no name to match, so its number is the way to reach it.
  p.def.u.pd.num_choices = 4;  // one surplus, unnamed
  Set(p, "add ANGLE");
  EXPECT_EQ(p.def.u.pd.value, 3);
  Set(p, "4");
  EXPECT_EQ(p.def.u.pd.value, 4);
  Set(p, "1");
  EXPECT_EQ(p.def.u.pd.value, 1);
  for (const char* bad : {"0", "5", "Sideways", ""}) EXPECT_THROW(Set(p, bad), HostError) << bad;
}

TEST(SetValue, PathIsNoneOrAKnownPath) {
  Parameter p = Make(PF_Param_PATH);
  Set(p, "1", {1});
  EXPECT_EQ(p.def.u.path_d.path_id, 1);
  Set(p, "0", {1});
  EXPECT_EQ(p.def.u.path_d.path_id, 0);
  // An id outside the list is refused, while 0 means no path and needs no entry.
  EXPECT_THROW(Set(p, "2", {1}), HostError);
  EXPECT_THROW(Set(p, "1"), HostError);
}

TEST(SetValue, ParametersWithoutValueRefuseOne) {
  for (PF_ParamType type : {PF_Param_NO_DATA, PF_Param_GROUP_START, PF_Param_GROUP_END, PF_Param_LAYER}) {
    Parameter p = Make(type);
    EXPECT_THROW(Set(p, "1"), HostError);
  }
}

TEST(SetValue, ErrorNamesTheParameterOnOneLine) {
  Parameter p = Make(PF_Param_SLIDER);
  try {
    Set(p, "abc");
    FAIL();
  } catch (const HostError& error) {
    EXPECT_NE(std::string(error.what()).find("\"Probe\""), std::string::npos);
    EXPECT_EQ(error.status(), 2);
  }
}

TEST(FormatFixed, ShortestTextThatReadsBack) {
  EXPECT_EQ(host::FormatFixed(5 * 65536), "5");
  EXPECT_EQ(host::FormatFixed(6552945), "99.99");
  EXPECT_EQ(host::FormatFixed(-32768), "-0.5");
  // 1/65536 is about 0.0000153. Four decimals give 0.0000 or 0.0001, which read back as 0 or 7;
  // 0.00002 is 1.31 units and rounds back to 1.
  EXPECT_EQ(host::FormatFixed(1), "0.00002");
  EXPECT_EQ(host::FormatFixed(-1), "-0.00002");
  EXPECT_EQ(host::FormatFixed(0), "0");
}

}  // namespace
