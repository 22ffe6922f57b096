// Debug builds: a kit operation that must run on the system's main thread says so once, naming the fix, when it is
// called from another thread. Release builds (NDEBUG) check nothing.
#pragma once

namespace kit {

#ifdef NDEBUG
inline void expectMainThread(const char*) {}
#else
// Any thread, now. Between DxLib_Init and ShutdownKit, on a thread other than the one that called DxLib_Init:
// one line in the kit's error log per operation name, the first time only. Never fails the call.
void expectMainThread(const char* operation);
#endif

}  // namespace kit
