// What makes one plug-in of the family different from the others. Each main
// module defines _Plugin; the shell reads it wherever the plug-ins differ, so
// that no shared function is ever copied to vary it. The switches of the
// lower layers are the plug-in's TPluginVariant (PluginVariant.h).
#pragma once

#include <cstdint>

#include "ParamTable.h"
#include "platform/EffectInterface.h"

enum class TSequenceKind : uint8_t {
  Particles,  // TParticleSeqData: the particle store, then the browsers
  Wizards,    // TWizardSeqData: the browsers alone
};

typedef PF_Err (*TRenderFunc)(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                              PF_LayerDef* output);
typedef PF_Err (*THandleChangedParamFunc)(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                                          PF_LayerDef* output, int index);

struct TPluginDescriptor {
  const char* name;            // last component of the bundle identifier
  const char* bundleFileName;  // PLUGINNAME, e.g. "Meteorine.plugin"
  const char* presetFolder;    // e.g. "Pelluvia/"
  const char* presetListFile;  // e.g. "Pelluvia.prs"
  const char* bannerFile;      // e.g. "banners_pelluvia.bmp"

  const TParamSpec* params;  // the rows of indices 1 .. paramCount - 1
  int paramCount;            // num_params, the input layer included

  TSequenceKind sequenceKind;
  int wizardCount;
  const char* const* wizardSections;  // preset-list section of each browser
  const int* wizardParams;            // the custom control showing each browser

  TRenderFunc render;
  THandleChangedParamFunc handleChangedParam;
  void (*globalSetupExtra)();  // after the common global setup; may be null
};

extern const TPluginDescriptor _Plugin;
