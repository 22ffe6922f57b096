// A gold note: a single lane note whose end launches notes of the other side. Hit, they fly from where it was hit
// with their prepared wall reflection; missed, they fly straight from where it was.
#pragma once

#include <vector>

#include "playmode/object/CNotLongObject.h"

namespace playmode::object {

class CGoldObject : public CNotLongObject {
 public:
  CGoldObject(IReflecEffect* reflecEffect, bool vertical, int laneSlot);
  ~CGoldObject() override;

  bool isTop() const override { return false; }
  bool isGold() const override { return true; }
  CGoldObject* asGold() override { return this; }
  const std::vector<CObject*>* getDerivationList() const override { return &fDerivationList; }

  // Finishes the note (its vanish point is not kept) and starts every derived note from (x, y), in list order.
  // 0 (logged, error screen handed to the drawing thread) when it launches nothing.
  int vanish(int time, int x, int y, bool touched, int resultKind) override;
  // Refuses a record without derived notes.
  int setSubVar(const CObjInfo& info) override;

 private:
  std::vector<CObject*> fDerivationList;
};

}  // namespace playmode::object
