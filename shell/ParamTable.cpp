/*
 * Converts table rows to host parameter records and registers them in order. AddParams passes one
 * record through FillParamDef for every row, so what a row leaves unset comes from the rows before
 * it, and the order of rows and their clearBefore marks affect the result.
 */
#include "ParamTable.h"

#include <cstring>

namespace {

// Converts to 16.16 fixed point, dropping the rest toward zero: 1.5 becomes 98304 and 0.1 becomes
// 6553. Values must stay below 32768 in size to fit.
PF_Fixed ToFixed(double v) { return static_cast<PF_Fixed>(v * 65536.0); }

// Names longer than the record's field are cut, never written past it.
void CopyName(PF_InData* in_data, const char* name, PF_ParamDef& def) {
  char bounded[sizeof def.name];
  // The host's strcpy takes no length, so the name is cut first. strncpy adds no terminator to a
  // name that fills its limit, hence the explicit zero; for shorter names it pads with zeros, so
  // the memcpy below copies no undefined bytes.
  std::strncpy(bounded, name ? name : "", sizeof bounded - 1);
  bounded[sizeof bounded - 1] = 0;
  if (in_data->utils && in_data->utils->ansi.strcpy)
    in_data->utils->ansi.strcpy(def.name, bounded);
  else
    std::memcpy(def.name, bounded, sizeof bounded);
}

}  // namespace

void FillParamDef(PF_InData* in_data, const TParamSpec& row, PF_ParamDef& def) {
  // Clearing must come first, or it would wipe the fields set below.
  if (row.clearBefore) std::memset(&def, 0, sizeof def);
  def.param_type = row.type;
  // A group end without clearBefore keeps the previous row's name in the record.
  if (row.type != PF_Param_GROUP_END) CopyName(in_data, row.name, def);
  if (row.setsFlags) def.flags = row.flags;
  switch (row.type) {
    case PF_Param_NO_DATA:
      // No other case writes ui_flags, so the next row has to clear the record if it should not
      // inherit this.
      def.ui_flags = PF_PUI_CONTROL;
      def.ui_width = row.uiWidth;
      def.ui_height = row.uiHeight;
      break;
    case PF_Param_POPUP:
      def.u.pd.value = static_cast<A_long>(row.dflt);
      def.u.pd.num_choices = row.numChoices;
      def.u.pd.dephault = static_cast<A_short>(row.dflt);
      // Only the pointer is stored, so the choices text must outlive the add_param call.
      def.u.pd.u.namesptr = row.choices;
      break;
    case PF_Param_POINT:
      // Value and default are separate for points, as WithPointValue can set a starting value
      // apart from the default.
      def.u.td.x_value = ToFixed(row.valueX);
      def.u.td.y_value = ToFixed(row.valueY);
      def.u.td.x_dephault = ToFixed(row.dflt);
      def.u.td.y_dephault = ToFixed(row.dfltY);
      def.u.td.restrict_bounds = 0;
      break;
    case PF_Param_ANGLE:
      def.u.ad.value = ToFixed(row.dflt);
      def.u.ad.dephault = ToFixed(row.dflt);
      break;
    case PF_Param_FIX_SLIDER:
      // Limits and default share the 16.16 form: a default of 25 is stored as 1638400.
      def.u.fd.value = ToFixed(row.dflt);
      def.u.fd.valid_min = ToFixed(row.validMin);
      def.u.fd.valid_max = ToFixed(row.validMax);
      def.u.fd.slider_min = ToFixed(row.sliderMin);
      def.u.fd.slider_max = ToFixed(row.sliderMax);
      def.u.fd.dephault = ToFixed(row.dflt);
      def.u.fd.precision = 2;
      def.u.fd.display_flags = 0;
      break;
    case PF_Param_SLIDER:
      // Plain sliders hold whole numbers, so a fraction in the row is cut: 7.9 becomes 7.
      def.u.sd.value = static_cast<A_long>(row.dflt);
      def.u.sd.valid_min = static_cast<A_long>(row.validMin);
      def.u.sd.valid_max = static_cast<A_long>(row.validMax);
      def.u.sd.slider_min = static_cast<A_long>(row.sliderMin);
      def.u.sd.slider_max = static_cast<A_long>(row.sliderMax);
      def.u.sd.dephault = static_cast<A_long>(row.dflt);
      break;
    case PF_Param_CHECKBOX:
      def.u.bd.value = static_cast<PF_Boolean>(row.dflt);
      def.u.bd.dephault = static_cast<PF_Boolean>(row.dflt);
      def.u.bd.u.nameptr = "";
      break;
    case PF_Param_COLOR:
      def.u.cd.value = row.color;
      def.u.cd.dephault = row.color;
      break;
    case PF_Param_PATH:
      def.u.path_d.path_id = 0;
      def.u.path_d.dephault = 0;
      break;
    default:  // groups carry their name alone
      break;
  }
}

PF_Err AddParams(PF_InData* in_data, const TParamSpec* rows, int count) {
  PF_ParamDef def;
  // Gives the first row a zeroed record even if it does not ask for one.
  std::memset(&def, 0, sizeof def);
  for (int i = 0; i < count; ++i) {
    FillParamDef(in_data, rows[i], def);
    // Index -1 appends at the end, so row order fixes the parameter indices. After an error the
    // rows already added stay added.
    PF_Err err = in_data->inter.add_param(in_data->effect_ref, -1, &def);
    if (err != PF_Err_NONE) return err;
  }
  return PF_Err_NONE;
}
