// Per-instance state kept in the host's sequence-data handle.
#pragma once

#include <cstdint>

#include "Wizard.h"
#include "platform/EffectInterface.h"

class TParticle;

struct TParticleStore {
  TParticle* particles;  // capacity records from NewPtr; null until the first render
  int32_t capacity;
  int32_t liveCount;  // live particles fill slots 0 .. liveCount - 1 in emission order
  int32_t step;       // render calls since the last reset
  float carry;        // fractional emission carried to the next step
};

struct TWizardSeqData {
  int32_t wizardCount;
  CWizard* wizards;
};

struct TParticleSeqData {
  TParticleStore store;
  TWizardSeqData browsers;
};

PF_Err SequenceSetup(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[], PF_LayerDef* output);
PF_Err SequenceSetdown(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[], PF_LayerDef* output);

// Locks a sequence handle through the host's callback, or the Memory Manager
// when the host gives none, and returns its block. A null handle is never
// locked and gives null.
void* LockSequenceHandle(PF_InData* in_data, PF_Handle handle);
void UnlockSequenceHandle(PF_InData* in_data, PF_Handle handle);

// The browsers of a locked record of this plug-in's kind.
TWizardSeqData* WizardSeqData(void* record);
