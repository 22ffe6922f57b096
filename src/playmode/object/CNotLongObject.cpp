#include "playmode/object/CNotLongObject.h"

#include "platform/kit/KitDraw.h"

namespace playmode::object {

void CNotLongObject::moveTo(int time) {
  followPathTo(time);
  // Lane notes are drawn upright; top notes and notes sent by JR face their direction of flight.
  if (isTop() || getState() == kSentByJr) turnToMoveVec();
}

void CNotLongObject::drawActive() {
  const bool fading = beginFadeIn();
  drawConcurrenceMark();
  drawNoteImage();
  drawChainLink();
  if (fading) SetDrawBlend(kBlendAlpha, 255);
  drawJrMark();
}

}  // namespace playmode::object
