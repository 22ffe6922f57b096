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

// Any thread, before DxLib_Init. Replaces the whole set.
void SetKitHooks(const KitHooks& hooks);
const KitHooks& GetKitHooks();
