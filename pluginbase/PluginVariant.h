// The forms a shared function of the lower layers takes in one plug-in of the
// family. Each main module defines _PluginVariant beside its descriptor, so
// that the engine and the images read the switch without knowing the shell.
#pragma once

struct TPluginVariant {
  // Sheenlace, Beamcaster, Glintora and Lensaura log the entry of
  // TBmpColor::Construct; Meteorine does not.
  bool logsBmpConstruct;
  // The quad edge of ray profile 3: by _Rand > 0.5 (true) or by the parity
  // of one rand() call (false).
  bool quadEdgeByRand;
};

extern const TPluginVariant _PluginVariant;
