/*
 * Builds both sides' note objects from their chart rows. produce runs the steps in this order:
 * collect build records, link gold notes across the sides, create one object per record, link
 * chains per slot, fill the info records, place them, pass the records to the objects, then assign
 * images. fNotes, fChains and fInfos carry data between the steps and are emptied when produce
 * ends. Player 1's records are filled before player 2's, because player 2's judge-sound flags look
 * up player 1's sorted times. Image handles come from graphicInitialize, which loads the images
 * and must run before setGraphic uses them.
 */
#include "playmode/object/CObjProductor.h"

#include <algorithm>
#include <cstdint>
#include <exception>

#include "platform/kit/KitDraw.h"
#include "playmode/PlayerColourSides.h"
#include "playmode/object/CGoldObject.h"
#include "playmode/object/CLongObject.h"
#include "playmode/object/CNormalLongObject.h"
#include "playmode/object/CNormalNotLongObject.h"
#include "playmode/object/CTopLongObject.h"
#include "playmode/object/CTopNotLongObject.h"
#include "playmode/object/GoldLinks.h"
#include "playmode/object/PlayFieldGeometry.h"
#include "playmode/object/WallPoints.h"
#include "utility/DebugLog.h"
#include "utility/ErrorMessage.h"
#include "utility/ScaledDrawing.h"

namespace playmode {

namespace {

using object::CObject;
using object::CObjInfo;

// The messages shown to the user for a failed build and for a caught exception.
constexpr const char* kBuildError = "譜面作成中にエラーが発生しました。";
constexpr const char* kBuildException = "譜面作成中に例外が発生しました。";
// A player-2 note is silent when a player-1 note sounds within this distance.
constexpr int kSoundTolerance = 2;
// Side length of the square screens that hold the turned copies.
constexpr int kTurnedCopySize = 64;

int otherSide(int side) { return 1 - side; }
int playerOf(int side) { return side + 1; }
// Whether a time of the sorted list lies closer to `time` than kSoundTolerance.
bool anyNear(const std::vector<int>& sorted, int time) {
  // 64-bit bounds keep time ± 1 from overflowing at the int limits. Worked example: time 1000 with
  // the list {998, 1001} searches from 999, finds 1001, and 1001 ≤ 1001 gives true.
  const std::int64_t from = std::int64_t{time} - (kSoundTolerance - 1);
  const auto first = std::lower_bound(sorted.begin(), sorted.end(), from,
                                      [](int t, std::int64_t bound) { return t < bound; });
  return first != sorted.end() && *first <= std::int64_t{time} + (kSoundTolerance - 1);
}

// Percent of the other side's gold notes that fills a JR gauge: fewer notes, a larger share.
int jrPercent(int objectNum) {
  // Worked example: 300 notes per side gives 4 percent.
  if (objectNum <= 200) return 5;
  return objectNum <= 400 ? 4 : 3;
}

}  // namespace

CObjProductor& CObjProductor::getInstance() {
  // A function-local static: it is created on first use and destroyed at program exit, and that
  // destruction deletes any notes still held.
  static CObjProductor instance;
  return instance;
}

CObjProductor::~CObjProductor() { destroyObjects(); }

int CObjProductor::reset() { return 0; }

int CObjProductor::destroyObjects() {
  for (int side = 0; side < 2; ++side) {
    // The lists own their objects; each is deleted exactly once here and then the pointers are
    // dropped.
    for (CObject* note : list(side)) delete note;
    list(side).clear();
  }
  return 0;
}

// ---- building ----

int CObjProductor::produce(const TimeSlotList& rows1P, const TimeSlotList& rows2P, int objectNumber,
                           ConversionCancel cancel) {
  // Every side must yield exactly this many notes (see collectNotes).
  objectNum = objectNumber;
  fCancel = std::move(cancel);
  // Stays 1 if runSteps throws.
  int result = 1;
  try {
    result = runSteps(rows1P, rows2P);
  } catch (const std::exception& error) {
    LOG_WRN("objCreateErr index = %d objectNum = %d player = %d File = %s Line = %d",
            static_cast<int>(fObjList1P.size() + fObjList2P.size()), objectNum, 0, VK_SOURCE_PATH, __LINE__);
    writeDebugLog("%s\n", error.what());
    showErrorMessage(kBuildException);
  }
  // These are cleared on success, failure, cancel and exception alike, while the built objects
  // stay in the lists.
  for (int side = 0; side < 2; ++side) {  // the build records live for one build only
    fNotes[side] = {};
    fChains[side] = {};
    fInfos[side] = {};
  }
  fHitTimes1P = {};
  fLongEndTimes1P = {};
  fCancel = {};
  return result;
}

int CObjProductor::runSteps(const TimeSlotList& rows1P, const TimeSlotList& rows2P) {
  writeDebugLog("createObjInstance\n");
  if (int failed = createObjInstance(rows1P, rows2P)) return failed;
  writeDebugLog("setChainInfo\n");
  if (int failed = setChainInfo()) return failed;
  writeDebugLog("setVar\n");
  if (int failed = setVar()) return failed;
  // Cancel is checked again before images are assigned, after setVar's own checks.
  if (fCancel.requested()) return 1;
  writeDebugLog("setGraphic\n");
  return setGraphic();
}

int CObjProductor::createObjInstance(const TimeSlotList& rows1P, const TimeSlotList& rows2P) {
  if (int failed = collectNotes(0, rows1P)) return failed;
  if (int failed = collectNotes(1, rows2P)) return failed;
  // Each side's reference count is computed from the value returned by linking the other side.
  // With 5 percent and a returned 39, the count is 5 * 40 / 100 = 2; the 64-bit product avoids
  // overflow.
  const int highestGold2P = GoldLinks::link(fNotes[1], fNotes[0], fCancel);
  const int highestGold1P = GoldLinks::link(fNotes[0], fNotes[1], fCancel);
  if (fCancel.requested()) {
    return 1;
  }
  const int percent = jrPercent(objectNum);
  fJrReference1P = static_cast<int>(static_cast<std::int64_t>(percent) * (highestGold2P + 1) / 100);
  fJrReference2P = static_cast<int>(static_cast<std::int64_t>(percent) * (highestGold1P + 1) / 100);
  // Objects must exist before setChainInfo, which stores pointers to them.
  createObjects(0);
  createObjects(1);
  return 0;
}

int CObjProductor::collectNotes(int side, const TimeSlotList& rows) {
  std::vector<CObjNote>& notes = fNotes[side];
  notes.clear();
  // The reservation is capped by the most notes the rows can hold, so a large or negative
  // objectNum does not over-reserve.
  notes.reserve(static_cast<std::size_t>(std::clamp<std::int64_t>(
      objectNum, 0, static_cast<std::int64_t>(rows.size()) * static_cast<std::int64_t>(CTimeSlot::kChannelCount))));
  for (const CTimeSlot& row : rows) {
    for (int slot = 0; slot < static_cast<int>(CTimeSlot::kChannelCount); ++slot) {
      if (!row.fChannelObj[slot].hasObject()) continue;
      // Checked before the push, so the list never grows past objectNum.
      if (static_cast<std::int64_t>(notes.size()) >= objectNum) {
        LOG_WRN("objCreateErr objIndex = %d objectNum = %d player = %d", static_cast<int>(notes.size()), objectNum,
                playerOf(side));
        showErrorMessage(kBuildError);
        return 1;
      }
      notes.push_back(CObjNote::fromSlot(row, slot));
    }
  }
  // Rows with fewer used slots than objectNum fail as well.
  if (static_cast<std::int64_t>(notes.size()) != objectNum) {
    LOG_WRN("objCreateErr2 objIndex = %d objectNum = %d player = %d", static_cast<int>(notes.size()), objectNum,
            playerOf(side));
    showErrorMessage(kBuildError);
    return 1;
  }
  return 0;
}

void CObjProductor::createObjects(int side) {
  for (const CObjNote& note : fNotes[side]) {
    CObject* object = nullptr;
    // Gold is checked first, so a gold note becomes a CGoldObject even when it is a top or long
    // note.
    if (note.fIsGold) {
      object = new object::CGoldObject(fReflecEffect, note.fVertical, note.fSlot);
    } else if (note.fIsTop) {
      // Top objects are given neither the fixed-line flag nor the slot.
      object = note.fIsLong ? static_cast<CObject*>(new object::CTopLongObject(fReflecEffect))
                            : new object::CTopNotLongObject(fReflecEffect);
    } else if (note.fIsLong) {
      object = new object::CNormalLongObject(fReflecEffect, note.fVertical, note.fSlot);
    } else {
      object = new object::CNormalNotLongObject(fReflecEffect, note.fVertical, note.fSlot);
    }
    list(side).push_back(object);
  }
}

// ---- chains ----

int CObjProductor::setChainInfo() {
  chainSide(0);
  chainSide(1);
  return 0;
}

// A chained note links to the previous note of the same slot of its side, whatever lies between them in time.
void CObjProductor::chainSide(int side) {
  const std::vector<CObjNote>& notes = fNotes[side];
  std::vector<CObjChain>& chains = fChains[side];
  const std::vector<CObject*>& objects = list(side);
  // Each record starts with no links; only chained notes that have an earlier note in the same
  // slot get linked.
  chains.assign(notes.size(), CObjChain{});
  std::array<int, CTimeSlot::kChannelCount> lastInSlot;
  lastInSlot.fill(-1);
  for (std::size_t i = 0; i < notes.size(); ++i) {
    const int slot = notes[i].fSlot;
    const int previous = lastInSlot[slot];
    // Worked example: slot 3 has notes 2, 5 and 9, and 5 and 9 are chained. Note 5 gets prev 2,
    // and 2 becomes the root; note 9 gets prev 5 and root 2, and the root's last becomes 9.
    if (notes[i].fChained && previous != -1) {
      chains[i].fPrev = objects[previous];
      chains[i].fPrevIndex = previous;
      // An unchained predecessor starts a new chain and becomes its own root.
      if (chains[previous].fPrev == nullptr) {
        chains[previous].fRoot = objects[previous];
        chains[previous].fRootIndex = previous;
      }
      chains[i].fRoot = chains[previous].fRoot;
      chains[i].fRootIndex = chains[previous].fRootIndex;
      chains[chains[i].fRootIndex].fLast = objects[i];
      chains[chains[i].fRootIndex].fLastIndex = static_cast<int>(i);
    }
    // Any note, chained or not, becomes the link target for the next chained note in its slot.
    lastInSlot[slot] = static_cast<int>(i);
  }
  // The second pass sets next links and copies the root's final last note to every chain member;
  // in the example, 2 gets next 5, 5 gets next 9, and 5 and 9 get last 9.
  for (std::size_t j = 0; j < notes.size(); ++j) {
    if (chains[j].fPrev == nullptr) continue;
    chains[chains[j].fPrevIndex].fNext = objects[j];
    chains[chains[j].fPrevIndex].fNextIndex = static_cast<int>(j);
    chains[j].fLast = chains[chains[j].fRootIndex].fLast;
    chains[j].fLastIndex = chains[chains[j].fRootIndex].fLastIndex;
  }
}

// ---- records and filling ----

int CObjProductor::setVar() {
  for (int side = 0; side < 2; ++side) {  // player 1 first: player 2's sound flags read player 1's records
    fInfos[side].assign(fNotes[side].size(), CObjInfo{});
    for (std::size_t i = 0; i < fNotes[side].size(); ++i) {
      // Cancel is polled while the records are filled; a cancel returns 1.
      if (fCancel.requestedNowAndThen()) return 1;
      if (int failed = fillInfo(side, static_cast<int>(i))) return failed;
    }
    // Player 1's times are sorted before any player 2 record reads them.
    if (side == 0) collectSoundTimes1P();
  }
  if (fCancel.requested()) return 1;
  writeDebugLog("setPosVar\n");
  // Placement needs every record of both sides filled first.
  if (setPosVar(fInfos, fNotes, fChains) != 0) return 1;
  for (int side = 0; side < 2; ++side) {
    for (std::size_t i = 0; i < fInfos[side].size(); ++i) {
      if (fCancel.requestedNowAndThen()) return 1;
      CObject* note = list(side)[i];
      // Each object reads its finished record; the first refusal stops the build.
      if (!note->setVar(fInfos[side][i])) {
        LOG_WRN("long: %d top: %d objIndex: %d", note->isLong() ? 1 : 0, note->isTop() ? 1 : 0, static_cast<int>(i));
        return 1;
      }
    }
  }
  return 0;
}

int CObjProductor::fillInfo(int side, int i) {
  const CObjNote& note = fNotes[side][i];
  const CObjChain& chain = fChains[side][i];
  const std::vector<CObject*>& own = list(side);
  const std::vector<CObject*>& other = list(otherSide(side));
  CObjInfo& info = fInfos[side][i];
  info.index = i;
  info.player = playerOf(side);
  info.createTime = note.fAppearTime;
  info.targetTime = note.fHitTime;
  if (note.fGoldIndex != -1) {
    // A linked note that is not a gold object counts as a build error.
    info.fDerivationPointer = other[note.fGoldIndex]->asGold();
    if (info.fDerivationPointer == nullptr) {
      LOG_WRN("objCreateErr CObjInfo_i = %d index = %d objectNum = %d sizeNote = %d sizeInfo = %d player = %d", i,
              note.fGoldIndex, objectNum, static_cast<int>(fNotes[side].size()),
              static_cast<int>(fInfos[side].size()), playerOf(side));
      showErrorMessage(kBuildError);
      return 1;
    }
  }
  for (int derived : note.fDerivedIndex) info.fDerivationList.push_back(other[derived]);
  // The sum is formed in 64 bits before the cast to int.
  if (note.fIsLong) info.fEndTime = static_cast<int>(static_cast<std::int64_t>(note.fHitTime) + note.fSlotValue);
  info.concNum = note.fObjNum;
  info.fConcurrent = note.fObjNum >= 2;
  info.prevChainObj = chain.fPrev;
  info.nextChainObj = chain.fNext;
  info.rootChainObj = chain.fRoot;
  info.lastChainObj = chain.fLast;
  if (i > 0) info.prevIndexObj = own[i - 1];
  // Compared with objectNum, which equals the list size after collectNotes succeeds.
  if (i < objectNum - 1) info.nextIndexObj = own[i + 1];
  setJudgeSounds(side, i);
  return 0;
}

// Player 1's hit times, and the end times of its long notes, in time order: player 2's sound flags look them up.
void CObjProductor::collectSoundTimes1P() {
  fHitTimes1P.clear();
  fLongEndTimes1P.clear();
  // Reads only player 1's records and must follow their filling.
  for (std::size_t i = 0; i < fInfos[0].size(); ++i) {
    fHitTimes1P.push_back(fInfos[0][i].targetTime);
    if (fNotes[0][i].fIsLong) fLongEndTimes1P.push_back(fInfos[0][i].fEndTime);
  }
  std::sort(fHitTimes1P.begin(), fHitTimes1P.end());
  std::sort(fLongEndTimes1P.begin(), fLongEndTimes1P.end());
}

// When both sides have a note at the same instant only player 1's sounds.
void CObjProductor::setJudgeSounds(int side, int i) {
  CObjInfo& info = fInfos[side][i];
  if (side == 0) {
    info.fJudgeSound = true;
    info.fEndJudgeSound = true;
    return;
  }
  // A player 2 hit is silent when a player 1 hit lies within one unit of it.
  info.fJudgeSound = !anyNear(fHitTimes1P, info.targetTime);
  if (!fNotes[side][i].fIsLong) return;
  // A player 2 long end is silent when it is near a player 1 hit or a player 1 long end. For
  // non-long player 2 notes this flag keeps its default.
  info.fEndJudgeSound = !anyNear(fHitTimes1P, info.fEndTime) && !anyNear(fLongEndTimes1P, info.fEndTime);
}

// ---- images ----

int CObjProductor::setGraphic() {
  for (int side = 0; side < 2; ++side) {
    // The colour is chosen per side from the global colour flags.
    const bool blue = (side == 0 ? g_player1Blue : g_player2Blue) != 0;
    const NoteImages& images = fImages[blue ? 1 : 0];
    const bool turned = side == 1;
    const std::vector<CObject*>& notes = list(side);
    // Never reads past objectNum, or past the list when it is shorter.
    const std::size_t count = std::min<std::size_t>(notes.size(), static_cast<std::size_t>(std::max(objectNum, 0)));
    for (std::size_t i = 0; i < count; ++i) {
      CObject* note = notes[i];
      int image = 0;
      if (note->isGold()) {
        image = note->isVertical() ? (turned ? images.turnedFixedGold : images.fixedGold)
                                   : (turned ? images.turnedGold : images.gold);
      } else if (note->isTop()) {
        // Top notes use the same image on both sides.
        image = images.top;
      } else {
        image = note->isVertical() ? (turned ? images.turnedFixedNormal : images.fixedNormal)
                                   : (turned ? images.turnedNormal : images.normal);
      }
      note->setGraphic(image, images.chain, images.jr, fConcImage);
      if (object::CLongObject* longNote = note->asLong()) {
        const LongNoteImages& set =
            note->isTop() ? images.topLong : (note->isVertical() ? images.fixedLong : images.longNote);
        longNote->setLongGraphic(set.head, set.tail, set.body, fHoldLights);
      }
    }
  }
  return 0;
}

int CObjProductor::graphicInitialize() {
  // Loading must come first: the turned copies read the loaded handles.
  if (loadImages() != 0) return 1;
  makeTurnedCopies();
  return 0;
}

int CObjProductor::loadImages() {
  NoteImages& red = fImages[0];
  NoteImages& blue = fImages[1];
  const struct {
    const char* path;
    int* handle;
  } files[kNoteImageFiles] = {
      {"vostel/note_red_gold2_64.png", &red.gold},
      {"vostel/note_blue_gold2_64.png", &blue.gold},
      {"vostel/note_red_normal2_64.png", &red.normal},
      {"vostel/note_blue_normal2_64.png", &blue.normal},
      {"vostel/note_red_top2_64.png", &red.top},
      {"vostel/note_blue_top2_64.png", &blue.top},
      {"vostel/Long/note_red_long_64.png", &red.longNote.head},
      {"vostel/Long/note_red_long_end_64.png", &red.longNote.tail},
      {"vostel/Long/note_red_long_light_64.png", &red.longNote.body},
      {"vostel/Long/note_blue_long_64.png", &blue.longNote.head},
      {"vostel/Long/note_blue_long_end_64.png", &blue.longNote.tail},
      {"vostel/Long/note_blue_long_light_64.png", &blue.longNote.body},
      {"vostel/Long/note_red_top_long_64.png", &red.topLong.head},
      {"vostel/Long/note_top_long_end_64.png", &red.topLong.tail},
      {"vostel/Long/note_top_long_light_64.png", &red.topLong.body},
      {"vostel/Long/note_blue_top_long_64.png", &blue.topLong.head},
      {"vostel/Long/note_long_end_light_64.png", &fHoldLights.endLight},
      {"vostel/Long/long_just.png", &fHoldLights.just},
      {"vostel/Long/long_great.png", &fHoldLights.great},
      {"vostel/Long/long_good.png", &fHoldLights.good},
      {"vostel/note_red_vertical_gold.png", &red.fixedGold},
      {"vostel/note_blue_vertical_gold.png", &blue.fixedGold},
      {"vostel/note_red_vertical_normal.png", &red.fixedNormal},
      {"vostel/note_blue_vertical_normal.png", &blue.fixedNormal},
      {"vostel/Long/note_red_vertical_long.png", &red.fixedLong.head},
      {"vostel/Long/note_blue_vertical_long.png", &blue.fixedLong.head},
      {"vostel/chain_red.png", &red.chain},
      {"vostel/chain_blue.png", &blue.chain},
      {"vostel/JR_red.png", &red.jr},
      {"vostel/JR_blue.png", &blue.jr},
      {"vostel/conc.png", &fConcImage},
  };
  for (const auto& file : files) {
    *file.handle = loadScaledImage(file.path);
    // Stops at the first missing file; handles loaded before it keep their values.
    if (*file.handle == -1) return 1;
  }
  // The blue top long set shares the red one's tail end and body; the fixed-line long sets take their colour's
  // tail end and body.
  blue.topLong.tail = red.topLong.tail;
  blue.topLong.body = red.topLong.body;
  for (NoteImages* colour : {&red, &blue}) {
    colour->fixedLong.tail = colour->longNote.tail;
    colour->fixedLong.body = colour->longNote.body;
  }
  return 0;
}

// Player 2's lane notes fly downwards: their images are turned half round once, into copies kept for the run.
void CObjProductor::makeTurnedCopies() {
  struct Copy {
    int* turned;
    int source;
  };
  NoteImages& red = fImages[0];
  NoteImages& blue = fImages[1];
  // The source handles are copied into the table here, so loadImages must already have run.
  const Copy copies[] = {
      {&red.turnedGold, red.gold},           {&blue.turnedGold, blue.gold},
      {&red.turnedNormal, red.normal},       {&blue.turnedNormal, blue.normal},
      {&red.turnedFixedGold, red.fixedGold}, {&blue.turnedFixedGold, blue.fixedGold},
      {&red.turnedFixedNormal, red.fixedNormal}, {&blue.turnedFixedNormal, blue.fixedNormal},
  };
  // The two creation options are on only while the copy screens are made, and are reset
  // afterwards.
  SetImageCreateOptionB(1);
  SetImageCreateOptionA(1);
  for (const Copy& copy : copies) *copy.turned = makeScaledScreen(kTurnedCopySize, kTurnedCopySize);
  SetImageCreateOptionA(0);
  SetImageCreateOptionB(0);
  for (const Copy& copy : copies) {
    SetDrawScreen(*copy.turned);
    ClearDrawTarget();
    // Draws the source centred on the copy screen, turned by kHalfTurn.
    drawScaledImageRotated(kTurnedCopySize / 2, kTurnedCopySize / 2, 1.0, object::kHalfTurn, copy.source);
    PresentScreen();
  }
  // Restores drawing to the back screen after the copies.
  SetDrawScreen(kBackScreen);
}

// ---- wall points ----

object::ObjPoint CObjProductor::calcReflecPosType1(int startX, int judgeX, int direction, int player) {
  // Wall points are worked out by WallPoints; these three calls keep them reachable through the
  // builder.
  return WallPoints::oneReflection(startX, judgeX, direction, player);
}

std::array<object::ObjPoint, 2> CObjProductor::calcReflecPosType2(int judgeX, int direction, int player) {
  return WallPoints::twoReflections(judgeX, direction, player);
}

object::ObjPoint CObjProductor::calcTopReflecPos(int startX, int judgeX, int direction, int player) {
  return WallPoints::topReflection(startX, judgeX, direction, player);
}

}  // namespace playmode
