// The chain links of one note found while building: the previous and next note of its slot's chain and the chain's
// first and last note, as objects and as indices (-1 for none).
#pragma once

namespace playmode {

namespace object {
class CObject;
}

struct CObjChain {
  object::CObject* fPrev = nullptr;
  object::CObject* fNext = nullptr;
  object::CObject* fRoot = nullptr;
  object::CObject* fLast = nullptr;
  int fPrevIndex = -1;
  int fNextIndex = -1;
  int fRootIndex = -1;
  int fLastIndex = -1;
};

}  // namespace playmode
