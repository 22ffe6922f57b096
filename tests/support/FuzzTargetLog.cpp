// Linked into every fuzz target: the program's log goes nowhere. The code under test may log a line for each input,
// and a few minutes of fuzzing would otherwise write hundreds of megabytes of "DEBUGLOG.txt".
#include "utility/DebugLog.h"

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  setDebugLogTarget(DebugLogTarget::Nowhere);
  return 0;
}
