// An effect's parameters, declared once as a table of rows in the units the
// user sees. Parameter setup fills the host's record from the rows; tests,
// presets and the host's names all read the same table.
#pragma once

#include "platform/EffectInterface.h"

struct TParamSpec {
  PF_ParamType type = PF_Param_NO_DATA;
  const char* name = "";
  // Setup reuses one record: it is zeroed only before a row that asks for it,
  // otherwise every field the row does not set keeps the previous value.
  bool clearBefore = false;
  double validMin = 0, validMax = 0;
  double sliderMin = 0, sliderMax = 0;
  double dflt = 0;   // slider, fixed slider, angle, popup, checkbox; a point's x
  double dfltY = 0;  // a point's y
  double valueX = 0, valueY = 0;  // a point's value at setup
  short numChoices = 0;
  const char* choices = nullptr;  // popup names separated by "|"
  short uiWidth = 0, uiHeight = 0;  // custom-interface controls
  bool setsFlags = false;
  PF_ParamFlags flags = 0;
  PF_Pixel color{0, 255, 255, 255};

  constexpr TParamSpec Cleared() const {
    TParamSpec row = *this;
    row.clearBefore = true;
    return row;
  }
  constexpr TParamSpec WithFlags(PF_ParamFlags f) const {
    TParamSpec row = *this;
    row.setsFlags = true;
    row.flags = f;
    return row;
  }
  constexpr TParamSpec WithPointValue(double x, double y) const {
    TParamSpec row = *this;
    row.valueX = x;
    row.valueY = y;
    return row;
  }
};

constexpr TParamSpec NoDataParam(const char* name, short width, short height) {
  TParamSpec row;
  row.type = PF_Param_NO_DATA;
  row.name = name;
  row.uiWidth = width;
  row.uiHeight = height;
  return row;
}

constexpr TParamSpec GroupStartParam(const char* name) {
  TParamSpec row;
  row.type = PF_Param_GROUP_START;
  row.name = name;
  return row;
}

constexpr TParamSpec GroupEndParam() {
  TParamSpec row;
  row.type = PF_Param_GROUP_END;
  return row;
}

constexpr TParamSpec PathParam(const char* name) {
  TParamSpec row;
  row.type = PF_Param_PATH;
  row.name = name;
  return row;
}

constexpr TParamSpec PopupParam(const char* name, short numChoices, short dflt, const char* choices) {
  TParamSpec row;
  row.type = PF_Param_POPUP;
  row.name = name;
  row.numChoices = numChoices;
  row.dflt = dflt;
  row.choices = choices;
  return row;
}

constexpr TParamSpec PointParam(const char* name, double x, double y) {
  TParamSpec row;
  row.type = PF_Param_POINT;
  row.name = name;
  row.dflt = x;
  row.dfltY = y;
  row.valueX = x;
  row.valueY = y;
  return row;
}

constexpr TParamSpec AngleParam(const char* name, double degrees) {
  TParamSpec row;
  row.type = PF_Param_ANGLE;
  row.name = name;
  row.dflt = degrees;
  return row;
}

constexpr TParamSpec FixSliderParam(const char* name, double validMin, double validMax, double sliderMin,
                                    double sliderMax, double dflt) {
  TParamSpec row;
  row.type = PF_Param_FIX_SLIDER;
  row.name = name;
  row.validMin = validMin;
  row.validMax = validMax;
  row.sliderMin = sliderMin;
  row.sliderMax = sliderMax;
  row.dflt = dflt;
  return row;
}

constexpr TParamSpec SliderParam(const char* name, double validMin, double validMax, double sliderMin,
                                 double sliderMax, double dflt) {
  TParamSpec row = FixSliderParam(name, validMin, validMax, sliderMin, sliderMax, dflt);
  row.type = PF_Param_SLIDER;
  return row;
}

constexpr TParamSpec CheckboxParam(const char* name, bool dflt) {
  TParamSpec row;
  row.type = PF_Param_CHECKBOX;
  row.name = name;
  row.dflt = dflt ? 1 : 0;
  return row;
}

constexpr TParamSpec ColorParam(const char* name, unsigned char red, unsigned char green, unsigned char blue) {
  TParamSpec row;
  row.type = PF_Param_COLOR;
  row.name = name;
  row.color = PF_Pixel{0, red, green, blue};
  return row;
}

// Fills def from one row as the parameter setup does: only the fields of the
// row's type are written, the rest of the record is left as it is.
void FillParamDef(PF_InData* in_data, const TParamSpec& row, PF_ParamDef& def);

// Adds rows[0..count-1] in order with add_param(effect_ref, -1, def), reusing
// one record. Returns the first non-zero add_param result, else 0.
PF_Err AddParams(PF_InData* in_data, const TParamSpec* rows, int count);
