// Makes one allocation of the calling thread fail, as a full memory would, to show how a caller recovers from it.
#pragma once

// The next operator new of this thread throws std::bad_alloc; later ones succeed again.
void failNextAllocation();
