/*
 * Builds and tears down the record that lives in the host's sequence handle: an array of preset
 * browsers, preceded in particle plug-ins by a particle store. Setup allocates the handle, locks
 * it, fills the record and unlocks it; when memory runs short it gives the handle back and returns
 * memFullErr. Setdown frees what the record points to before the handle itself. The plug-in's
 * sequence kind decides the layout, so it must not change between the two calls.
 */
#include "SequenceData.h"

#include <new>

#include "BundlePaths.h"
#include "LowMemory.h"
#include "PluginDescriptor.h"
#include "platform/MemoryManager.h"

namespace {

size_t RecordSize() {
  return _Plugin.sequenceKind == TSequenceKind::Particles ? sizeof(TParticleSeqData) : sizeof(TWizardSeqData);
}

PF_UtilCallbacks* Utils(PF_InData* in_data) { return in_data ? in_data->utils : nullptr; }

// The choice is made for this one callback, so a handle returns to the allocator it came from when
// the host gives both the new and the dispose callback, or neither.
void DisposeSequenceHandle(PF_InData* in_data, PF_Handle handle) {
  PF_UtilCallbacks* utils = Utils(in_data);
  if (utils && utils->host_dispose_handle)
    utils->host_dispose_handle(handle);
  else
    DisposeHandle(handle);
}

}  // namespace

void* LockSequenceHandle(PF_InData* in_data, PF_Handle handle) {
  if (!handle) return nullptr;
  PF_UtilCallbacks* utils = Utils(in_data);
  if (utils && utils->host_lock_handle) return utils->host_lock_handle(handle);
  // The block of an unlocked handle may move, so its address is read after the lock.
  HLock(handle);
  return *handle;
}

void UnlockSequenceHandle(PF_InData* in_data, PF_Handle handle) {
  if (!handle) return;
  PF_UtilCallbacks* utils = Utils(in_data);
  if (utils && utils->host_unlock_handle)
    utils->host_unlock_handle(handle);
  else
    HUnlock(handle);
}

TWizardSeqData* WizardSeqData(void* record) {
  if (!record) return nullptr;
  // In a particle record the browsers come after the store; a plain cast would read the store's
  // fields as browsers.
  if (_Plugin.sequenceKind == TSequenceKind::Particles) return &static_cast<TParticleSeqData*>(record)->browsers;
  return static_cast<TWizardSeqData*>(record);
}

PF_Err SequenceSetup(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef*[], PF_LayerDef*) {
  PF_UtilCallbacks* utils = Utils(in_data);
  size_t size = RecordSize();
  PF_Handle handle = (utils && utils->host_new_handle) ? utils->host_new_handle(size)
                                                       : NewHandle(static_cast<Size>(size));
  out_data->sequence_data = handle;
  if (!handle) return memFullErr;
  void* record = LockSequenceHandle(in_data, handle);
  if (!record) {
    UnlockSequenceHandle(in_data, handle);
    DisposeSequenceHandle(in_data, handle);
    out_data->sequence_data = nullptr;
    return memFullErr;
  }
  if (_Plugin.sequenceKind == TSequenceKind::Particles) {
    TParticleStore& store = static_cast<TParticleSeqData*>(record)->store;
    store.particles = nullptr;
    store.capacity = 0;
    store.liveCount = 0;
    store.step = 0;
    store.carry = 0.0f;
  }
  TWizardSeqData* browsers = WizardSeqData(record);
  browsers->wizardCount = _Plugin.wizardCount;
  // The parentheses zero the fields not set below, such as the strip and arrow positions, which a
  // mouse call may read before the first draw.
  browsers->wizards = new (std::nothrow) CWizard[_Plugin.wizardCount]();
  if (!browsers->wizards) NoteLowMemory();
  for (int k = 0; browsers->wizards && k < _Plugin.wizardCount; ++k) {
    CWizard& wizard = browsers->wizards[k];
    wizard.active = 0;
    wizard.rightPressed = 0;
    wizard.leftPressed = 0;
    // 255 stands for no slot under the mouse, since 0 is the first slot.
    wizard.hot = 255;
    wizard.count = 0;
    // Construct deletes the old entries before it fills the browser, so this must be null by then.
    wizard.nails = nullptr;
    wizard.first = 0;
    wizard.offset = 0;
  }
  for (int k = 0; browsers->wizards && k < _Plugin.wizardCount; ++k)
    browsers->wizards[k].Construct(PlugDefDir, _Plugin.wizardSections[k]);
  UnlockSequenceHandle(in_data, handle);
  if (_LowMemory) {
    // A record short of a browser or a thumbnail is not kept: the host gets
    // the memory error and no handle, as when the handle itself failed.
    record = LockSequenceHandle(in_data, handle);
    // Disposing of the handle releases the block but runs no destructors, so the browsers are
    // deleted first.
    if (record) {
      delete[] WizardSeqData(record)->wizards;
      WizardSeqData(record)->wizards = nullptr;
    }
    UnlockSequenceHandle(in_data, handle);
    DisposeSequenceHandle(in_data, handle);
    out_data->sequence_data = nullptr;
    return memFullErr;
  }
  // The size of the record alone, without the arrays it points to.
  out_data->flat_sdata_size = static_cast<A_long>(size);
  return PF_Err_NONE;
}

PF_Err SequenceSetdown(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef*[], PF_LayerDef*) {
  if (!in_data->sequence_data) return PF_Err_NONE;
  void* record = LockSequenceHandle(in_data, out_data->sequence_data);
  if (record) {
    if (_Plugin.sequenceKind == TSequenceKind::Particles) {
      TParticleStore& store = static_cast<TParticleSeqData*>(record)->store;
      if (store.particles) DisposePtr(reinterpret_cast<Ptr>(store.particles));
      store.particles = nullptr;
      store.liveCount = 0;
      store.capacity = 0;
      store.step = 0;
      store.carry = 0.0f;
    }
    TWizardSeqData* browsers = WizardSeqData(record);
    delete[] browsers->wizards;  // destroys the browsers from the last to the first
    browsers->wizards = nullptr;
    browsers->wizardCount = 0;
  }
  UnlockSequenceHandle(in_data, out_data->sequence_data);
  DisposeSequenceHandle(in_data, in_data->sequence_data);
  out_data->sequence_data = nullptr;
  return PF_Err_NONE;
}
