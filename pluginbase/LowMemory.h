// An allocation of the plug-in that failed during the current command. Each
// part goes on without what it could not allocate (an empty image, no mask,
// no ray), and the entry point then answers the command with the host's
// out-of-memory error, so that nothing drawn short is taken for a whole
// result.
#pragma once

extern unsigned char _LowMemory;

// Notes the failure; the entry point clears the note before each command.
inline void NoteLowMemory() { _LowMemory = 1; }
