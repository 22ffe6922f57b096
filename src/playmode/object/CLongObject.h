// A long (hold) note: a head that flies like a single note, a body that grows behind it up to a fixed length and
// a tail end. The judge starts and breaks the hold; a held head stays at its judge point while the body shrinks to
// nothing at the end time; a broken note drifts on, fades and finishes itself as a miss 400 ms after the break.
#pragma once

#include <atomic>

#include "playmode/object/CObject.h"
#include "playmode/object/HoldLightImages.h"

namespace playmode::object {

class CLongObject : public CObject {
 public:
  static constexpr int kBrokenLifetime = 400;  // ms a broken note stays before it finishes as a miss
  static constexpr int kGrowingBodyLimit = 257;

  bool isLong() const override { return true; }
  CLongObject* asLong() override { return this; }
  int getStartJudge() const { return fStartJudge; }

  // Refuses a record whose end time is before its target time.
  int setSubVar(const CObjInfo& info) override;
  // Head, tail end and body images and the shared hold lights; the note's size becomes that of its head.
  int setLongGraphic(int headImage, int tailImage, int bodyImage, const HoldLightImages& holdLights);
  // Draws the body, the tail end and the head, before any note is drawn.
  void drawBody();

  // The judge: the hold begins at `time` with the start judgement; the head stays where it is now.
  void beginHold(int time, int startJudge);
  // The judge: the hold breaks at `time`.
  void breakHold(int time);
  bool isHolding() const { return fHolding.load(std::memory_order_acquire); }
  bool isBroken() const { return fBroken.load(std::memory_order_acquire); }
  bool hasEndJudgeSound() const { return fEndJudgeSound; }

  ObjPoint getTailPos() const { return fTailPos.load(); }
  int getBodyLength() const { return fBodyLength; }
  int getHoldEffectFrame() const { return fHoldEffectFrame; }

  int fEndTime = UNSET_VALUE;  // not earlier than the target time; read directly by the display loop
  RelaxedAtomic<int> fHoldStartTime{kUnsetHoldTime};
  RelaxedAtomic<int> fBreakTime{kUnsetHoldTime};
  RelaxedAtomic<int> fBodyLengthAtHold{0};
  RelaxedAtomic<int> fBodyLengthAtBreak{0};
  AtomicPoint fHoldPos{{UNSET_VALUE, UNSET_VALUE}};

 protected:
  using CObject::CObject;

  void moveTo(int time) override;
  void drawActive() override;

 private:
  void updateSegmentStart();
  ObjPoint behindHead(ObjPoint head, int bodyLength, int length) const;
  void moveHeld(int time, int length);
  void moveBroken(int time, int length);
  void growOrFollow(int time, int length);
  void setBrokenBlend() const;
  void drawHead() const;
  void drawHoldLights();

  int fHeadImage = -1;
  int fTailImage = -1;
  int fBodyImage = -1;
  HoldLightImages fHoldLights;
  AtomicPoint fTailPos{{-1, -1}};
  RelaxedAtomic<int> fBodyLength{0};
  std::atomic<bool> fHolding{false};
  std::atomic<bool> fBroken{false};
  RelaxedAtomic<int> fSegStartTime{kUnsetHoldTime};
  AtomicPoint fSegStartPos{{UNSET_VALUE, UNSET_VALUE}};
  RelaxedAtomic<int> fHoldEffectFrame{0};
  RelaxedAtomic<int> fStartJudge{kNotJudged};
  bool fEndJudgeSound = true;
};

}  // namespace playmode::object
