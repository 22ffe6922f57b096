// The note builder: turns the two sides' chart rows of a play into the two lists of note objects that the display
// loop, the judge and the auto player work on, deciding each note's class, gold links across the sides, chain
// links, judge-sound flags, images and (through the placement) its points; and each side's JR reference count.
// Loads the note images once at start-up. Runs on the main thread, before the play threads start or after they end.
#pragma once

#include <array>
#include <vector>

#include "playmode/converter/CTimeSlot.h"
#include "playmode/converter/ConversionCancel.h"
#include "playmode/object/CObjChain.h"
#include "playmode/object/CObjInfo.h"
#include "playmode/object/CObjNote.h"
#include "playmode/object/CObject.h"
#include "playmode/object/HoldLightImages.h"
#include "playmode/object/IReflecEffect.h"
#include "playmode/object/NoteImages.h"

namespace playmode {

class CObjProductor {
 public:
  static constexpr int kNoteImageFiles = 31;

  // The game's one builder.
  static CObjProductor& getInstance();
  CObjProductor() = default;
  ~CObjProductor();
  CObjProductor(const CObjProductor&) = delete;
  CObjProductor& operator=(const CObjProductor&) = delete;

  // Loads the note images and makes player 2's turned copies. 0; 1 when an image is missing.
  int graphicInitialize();
  // 0.
  int reset();
  // Builds both sides' notes, objectNum per side. 0; 1 when it failed (the user has seen a message) or `cancel`
  // stopped it (asked between the steps and every few dozen notes; one log line, no message); notes made so far
  // stay in the lists until destroyObjects.
  int produce(const TimeSlotList& rows1P, const TimeSlotList& rows2P, int objectNum, ConversionCancel cancel = {});
  // Deletes every note of both lists. 0.
  int destroyObjects();
  // The wall-flash display that notes built from now on report their bounces to (none: no flashes).
  void bindReflecEffect(object::IReflecEffect* reflecEffect) { fReflecEffect = reflecEffect; }

  // Placement of both sides' records (start, judge and wall points, directions). 0; 1 when it failed.
  int setPosVar(std::array<std::vector<object::CObjInfo>, 2>& infos, const std::array<std::vector<CObjNote>, 2>& notes,
                const std::array<std::vector<CObjChain>, 2>& chains);
  static object::ObjPoint calcReflecPosType1(int startX, int judgeX, int direction, int player);
  static std::array<object::ObjPoint, 2> calcReflecPosType2(int judgeX, int direction, int player);
  static object::ObjPoint calcTopReflecPos(int startX, int judgeX, int direction, int player);

  std::vector<object::CObject*> fObjList1P;
  std::vector<object::CObject*> fObjList2P;
  int objectNum = 0;
  int fJrReference1P = 0;
  int fJrReference2P = 0;

 private:
  std::vector<object::CObject*>& list(int side) { return side == 0 ? fObjList1P : fObjList2P; }
  int runSteps(const TimeSlotList& rows1P, const TimeSlotList& rows2P);
  int createObjInstance(const TimeSlotList& rows1P, const TimeSlotList& rows2P);
  int collectNotes(int side, const TimeSlotList& rows);
  void createObjects(int side);
  int setChainInfo();
  void chainSide(int side);
  int setVar();
  int fillInfo(int side, int i);
  void collectSoundTimes1P();
  void setJudgeSounds(int side, int i);
  int setGraphic();
  int placeSide(int side, std::array<std::vector<object::CObjInfo>, 2>& infos,
                const std::array<std::vector<CObjNote>, 2>& notes, const std::array<std::vector<CObjChain>, 2>& chains);
  void setStartAndWalls(int side, int i, std::array<std::vector<object::CObjInfo>, 2>& infos,
                        const std::array<std::vector<CObjNote>, 2>& notes,
                        const std::array<std::vector<CObjChain>, 2>& chains);
  int loadImages();
  void makeTurnedCopies();

  object::IReflecEffect* fReflecEffect = nullptr;
  std::array<NoteImages, 2> fImages;  // red, blue
  object::HoldLightImages fHoldLights;
  int fConcImage = -1;
  // Per play, while produce runs.
  std::array<std::vector<CObjNote>, 2> fNotes;
  std::array<std::vector<CObjChain>, 2> fChains;
  std::array<std::vector<object::CObjInfo>, 2> fInfos;
  std::vector<int> fHitTimes1P;      // sorted
  std::vector<int> fLongEndTimes1P;  // sorted
  ConversionCancel fCancel;
};

}  // namespace playmode
