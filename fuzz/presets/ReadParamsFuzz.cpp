// Arbitrary preset files applied to parameters of every value type.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "../support/MemoryFile.h"
#include "ReadParams.h"

namespace {

MemoryFile* gFile = nullptr;

// Accepts each update without acting on it, so the values ReadParams writes stay in the local
// definitions.
PF_Err NoUpdate(PF_ProgPtr, PF_ParamIndex, const PF_ParamDef*) { return PF_Err_NONE; }
const PF_ParamUtilsSuite1 kSuite = {NoUpdate};
// Hands out the same suite whatever name and version are asked for, and reports success with 0.
SPErr Acquire(const char*, A_long, const void** suite) {
  *suite = &kSuite;
  return 0;
}
SPErr Release(const char*, A_long) { return 0; }
SPBasicSuite gBasic = {Acquire, Release};

PF_ParamDef Def(PF_ParamType type, const char* name) {
  PF_ParamDef def{};
  def.param_type = type;
  // The definition starts zeroed and the copy stops one byte short, so the name is terminated even
  // if it fills the field.
  std::strncpy(def.name, name, sizeof def.name - 1);
  return def;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("QUORELITE_LOG", "/dev/null", 0);
  gFile = new MemoryFile;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!gFile->Fill(data, size)) return 0;
  std::vector<PF_ParamDef> defs = {Def(PF_Param_LAYER, ""),          Def(PF_Param_SLIDER, "Count"),
                                   Def(PF_Param_FIX_SLIDER, "Size"),  Def(PF_Param_ANGLE, "Angle"),
                                   Def(PF_Param_CHECKBOX, "Flip"),    Def(PF_Param_COLOR, "Color"),
                                   Def(PF_Param_POINT, "Start"),      Def(PF_Param_POPUP, "Type"),
                                   Def(PF_Param_FLOAT_SLIDER, "Gain"), Def(PF_Param_NO_DATA, "Information"),
                                   Def(PF_Param_GROUP_END, "")};
  // The pointers are taken once defs is complete; adding to defs afterwards could move its
  // elements and leave them dangling.
  std::vector<PF_ParamDef*> params;
  for (PF_ParamDef& def : defs) params.push_back(&def);
  // Both structures start zeroed; beyond the suite access and the layer size set below, ReadParams
  // gets nothing from the host.
  PF_InData in_data{};
  PF_OutData out_data{};
  in_data.pica_basicP = &gBasic;
  in_data.width = 16384;  // the largest layer: points at their largest
  in_data.height = 16384;
  ReadParams(gFile->Path().c_str(), static_cast<int>(params.size()), &in_data, &out_data, params.data());
  // These are globals of the reader, so anything left in them would carry over into the next
  // input.
  if (StrBuf || FileSize || CurStrPos) std::abort();  // every scan ends
  return 0;
}
