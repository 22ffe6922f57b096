// Hooks through which the kit reaches the system's own layers below it (archive file layer, framed TCP layer)
// without platform/ including the system's code. Set once, before DxLib_Init, by the program's entry point.
#pragma once

#include "platform/kit/KitFile.h"

struct KitHooks {
  // Called inside DxLib_Init; returns the stream operations every file open goes through (null = loose files).
  const ArchiveStreamFunctions* (*initializeArchiveModule)() = nullptr;
  // Called inside ShutdownKit.
  void (*terminateArchiveModule)() = nullptr;
  // Forwarded from SetDXArchiveExtension and SetDXArchiveKeyString; return 0 or -1.
  int (*setArchiveExtension)(const char* extension) = nullptr;
  int (*setArchiveKeyString)(const char* key) = nullptr;
  // Called by PumpWindowMessages on the main thread, holding no kit lock. May block up to 2 s.
  int (*processNetworkMessages)(int waitFlag) = nullptr;
  // Called inside ShutdownKit.
  void (*terminateNetwork)() = nullptr;
};

// The kit's sound backend (platform/kitsound) registers itself here when it is linked in, so that the kit starts,
// stops and frees sounds without depending on it. Without one the kit has no sound handles.
struct KitSoundBackend {
  void (*start)();                 // inside DxLib_Init
  void (*shutdown)();              // inside ShutdownKit
  bool (*ownsHandle)(int handle);  // DeleteKitHandle: is it a sound handle (live or freed)?
  int (*deleteHandle)(int handle);  // DeleteKitHandle of a sound handle: 0; -1
};

// Any time, also during static initialisation. The backend must outlive the process.
void SetKitSoundBackend(const KitSoundBackend* backend);
// Any thread. The registered backend, or null.
const KitSoundBackend* GetKitSoundBackend();

// Any thread, before DxLib_Init. Replaces the whole set.
void SetKitHooks(const KitHooks& hooks);
const KitHooks& GetKitHooks();
