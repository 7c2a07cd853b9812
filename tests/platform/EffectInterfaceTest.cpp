// The numbers of the host effect interface that the plug-ins and a host must
// agree on: every command, flag and code whose value the interface fixes.
#include <gtest/gtest.h>

#include <vector>

#include "platform/EffectInterface.h"

namespace {

// One row of the table: a constant's value beside the number it must have. Both are long long so
// that enumerators, masks and macro results of different types fit the same row; the name serves
// only the failure message.
struct Constant {
  const char* name;
  long long value;
  long long expected;
};

// Uses EXPECT_EQ rather than ASSERT_EQ, so one run reports every row that disagrees and not just
// the first.
void ExpectAll(const std::vector<Constant>& constants) {
  for (const Constant& c : constants) EXPECT_EQ(c.value, c.expected) << c.name;
}

// #name takes the argument as written, before macro expansion, so a failure prints PF_Cmd_RENDER
// and not 11. The parentheses of PF_VERSION(2, 0, 0, ...) keep its commas inside one argument.
#define VALUE(name, expected) \
  Constant { #name, static_cast<long long>(name), expected }

TEST(EffectInterface, EveryNumberTheInterfaceFixes) {
  ExpectAll({
      VALUE(PF_Cmd_ABOUT, 0),
      VALUE(PF_Cmd_GLOBAL_SETUP, 1),
      VALUE(PF_Cmd_GLOBAL_SETDOWN, 3),
      VALUE(PF_Cmd_PARAMS_SETUP, 4),
      VALUE(PF_Cmd_SEQUENCE_SETUP, 5),
      VALUE(PF_Cmd_SEQUENCE_RESETUP, 6),
      VALUE(PF_Cmd_SEQUENCE_FLATTEN, 7),
      VALUE(PF_Cmd_SEQUENCE_SETDOWN, 8),
      VALUE(PF_Cmd_RENDER, 11),
      VALUE(PF_Cmd_USER_CHANGED_PARAM, 13),
      VALUE(PF_Cmd_UPDATE_PARAMS_UI, 14),
      VALUE(PF_Cmd_EVENT, 15),
      VALUE(PF_OutFlag_REFRESH_UI, 0x20000),
      VALUE(PF_OutFlag2_PARAM_GROUP_START_COLLAPSED_FLAG, 8),
      VALUE(PF_Quality_HI, 1),
      VALUE(PF_VERSION(2, 0, 0, PF_Stage_DEVELOP, 1), 0x100001),
      VALUE(PF_Param_SLIDER, 1),
      VALUE(PF_Param_FIX_SLIDER, 2),
      VALUE(PF_Param_ANGLE, 3),
      VALUE(PF_Param_CHECKBOX, 4),
      VALUE(PF_Param_COLOR, 5),
      VALUE(PF_Param_POINT, 6),
      VALUE(PF_Param_POPUP, 7),
      VALUE(PF_Param_FLOAT_SLIDER, 10),
      VALUE(PF_PUI_DISABLED, 0x20),
      VALUE(PF_ParamFlag_COLLAPSE_TWIRLY, 0x20),
      VALUE(PF_ChangeFlag_CHANGED_VALUE, 1),
      VALUE(PF_Event_DO_CLICK, 2),
      VALUE(PF_Event_DRAW, 4),
      VALUE(PF_Event_ADJUST_CURSOR, 9),
      VALUE(PF_CustomEFlag_COMP | PF_CustomEFlag_LAYER | PF_CustomEFlag_EFFECT, 7),
      VALUE(PF_Window_EFFECT, 2),
      VALUE(PF_EA_CONTROL, 2),
      VALUE(PF_EI_DONT_DRAW, 1),
      VALUE(PF_EO_HANDLED_EVENT, 1),
      VALUE(PF_WorldFlag_DEEP, 1),
      VALUE(PF_MAX_CHAN16, 32768),
      VALUE(PF_Err_NONE, 0),
  });
  // The seven flags every plug-in sets at global setup, one bit each.
  const long long seven[] = {PF_OutFlag_NON_PARAM_VARY,  PF_OutFlag_SEQUENCE_DATA_NEEDS_FLATTENING,
                             PF_OutFlag_USE_OUTPUT_EXTENT, PF_OutFlag_PIX_INDEPENDENT,
                             PF_OutFlag_CUSTOM_UI,       PF_OutFlag_DEEP_COLOR_AWARE,
                             PF_OutFlag_SEND_UPDATE_PARAMS_UI};
  long long all = 0;
  for (long long flag : seven) {
    // Clearing the lowest set bit leaves zero when a flag has one bit: 0x20000 & 0x1FFFF is 0. A
    // flag of zero would pass this and the overlap check too, but would leave a bit missing from
    // the total below.
    EXPECT_EQ(flag & (flag - 1), 0) << flag;
    EXPECT_EQ(all & flag, 0) << flag;
    all |= flag;
  }
  // The total has exactly seven bits set, one for each flag in the array.
  EXPECT_EQ(all, 0x6008454);
  EXPECT_EQ(all & PF_OutFlag_REFRESH_UI, 0);
}

}  // namespace
