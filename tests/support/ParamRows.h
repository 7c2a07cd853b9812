// One parameter as the effect's table gives it to the user: type, name,
// ranges and default in the user's units. A test lists a few rows written
// from that table and checks what parameter setup registered against them.
#pragma once

#include <gtest/gtest.h>

#include "platform/EffectInterface.h"

struct TExpectedParam {
  int index;
  PF_ParamType type;
  const char* name;
  double validMin, validMax;    // sliders and fixed sliders
  double sliderMin, sliderMax;  // sliders and fixed sliders
  double dflt;                  // sliders, angles (degrees), popups, checkboxes; a point's x in percent
  double dfltY;                 // a point's y in percent
  int choices;                  // popups
  const char* names;            // popups: the choices as one "|" string
};

inline void ExpectRegistered(const PF_ParamDef& def, const TExpectedParam& row) {
  SCOPED_TRACE(testing::Message() << row.index << " \"" << row.name << "\"");
  const auto fixed = [](double v) { return static_cast<PF_Fixed>(v * 65536); };
  EXPECT_EQ(def.param_type, row.type);
  EXPECT_STREQ(def.name, row.name);
  switch (row.type) {
    case PF_Param_FIX_SLIDER:
      EXPECT_EQ(def.u.fd.valid_min, fixed(row.validMin));
      EXPECT_EQ(def.u.fd.valid_max, fixed(row.validMax));
      EXPECT_EQ(def.u.fd.slider_min, fixed(row.sliderMin));
      EXPECT_EQ(def.u.fd.slider_max, fixed(row.sliderMax));
      EXPECT_EQ(def.u.fd.dephault, fixed(row.dflt));
      EXPECT_EQ(def.u.fd.value, fixed(row.dflt));
      EXPECT_EQ(def.u.fd.precision, 2);
      break;
    case PF_Param_SLIDER:
      EXPECT_EQ(def.u.sd.valid_min, row.validMin);
      EXPECT_EQ(def.u.sd.valid_max, row.validMax);
      EXPECT_EQ(def.u.sd.slider_min, row.sliderMin);
      EXPECT_EQ(def.u.sd.slider_max, row.sliderMax);
      EXPECT_EQ(def.u.sd.dephault, row.dflt);
      EXPECT_EQ(def.u.sd.value, row.dflt);
      break;
    case PF_Param_ANGLE:
      EXPECT_EQ(def.u.ad.dephault, fixed(row.dflt));
      EXPECT_EQ(def.u.ad.value, fixed(row.dflt));
      break;
    case PF_Param_POPUP:
      EXPECT_EQ(def.u.pd.num_choices, row.choices);
      EXPECT_EQ(def.u.pd.dephault, row.dflt);
      EXPECT_EQ(def.u.pd.value, row.dflt);
      if (row.names) {
        EXPECT_STREQ(def.u.pd.u.namesptr, row.names);
      }
      break;
    case PF_Param_CHECKBOX:
      EXPECT_EQ(def.u.bd.dephault, row.dflt);
      EXPECT_EQ(def.u.bd.value, row.dflt);
      break;
    case PF_Param_POINT:
      EXPECT_EQ(def.u.td.x_dephault, fixed(row.dflt));
      EXPECT_EQ(def.u.td.y_dephault, fixed(row.dfltY));
      break;
    default:
      break;
  }
}
