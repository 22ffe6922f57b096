// What the rest of the kit needs of its sound part: handle ownership, deletion and shutdown.
#pragma once

// True for a handle in the kit sound range (whether or not it is still loaded).
bool KitSoundOwnsHandle(int handle);
// Used by DeleteKitHandle: stops and frees a kit sound. 0; -1.
int KitSoundDeleteHandle(int handle);
// Closes the mixer and frees every sound; called by ShutdownKit.
void KitSoundShutdown();
