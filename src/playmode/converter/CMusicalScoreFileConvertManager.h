// The conversion entry play mode calls before each play: finds the chart's record by chart id, converts the chart
// with the converter of its format into one list of rows per player, and decides from g_player1Blue which part of a
// two-part chart player 1 plays. Main thread; keeps no state. Error screens wait for a key. A conversion stops with
// false (one log line, no error screen) once `cancelled` says so; play mode's stops when the window is closed.
#pragma once

#include <cstdint>
#include <functional>

#include "fileManagement/musicalScore/CBmsFileInfo.h"
#include "fileManagement/musicalScore/CMusicalScoreFileInfoManager.h"
#include "fileManagement/musicalScore/CVksFileInfo.h"
#include "playmode/converter/CTimeSlot.h"

namespace playmode {

class CMusicalScoreFileConvertManager {
 public:
  // The caller passes two empty row lists, objNum 0 and musicStart 0. True when both lists were filled: objNum is
  // then the number of notes of one side (both sides hold as many) and musicStart the ms from the chart start at
  // which the song's music starts (-1 when a BMS chart names none; an own-format chart without one leaves it).
  // On false, rows already written stay in the lists for the caller to discard. This one stops when the window is
  // closed (see ClosedWindowWatch).
  static bool convert(std::int32_t chartId, TimeSlotList& rows1P, TimeSlotList& rows2P, std::int32_t& objNum,
                      std::int32_t& musicStart);
  // The same with the chart looked up in the given registry, stopped by `cancelled` (never when empty).
  static bool convert(const fileManagement::musicalScore::CMusicalScoreFileInfoManager& registry,
                      std::int32_t chartId, TimeSlotList& rows1P, TimeSlotList& rows2P, std::int32_t& objNum,
                      std::int32_t& musicStart, const std::function<bool()>& cancelled = {});

  static bool convertBms(const fileManagement::musicalScore::CBmsFileInfo& info, TimeSlotList& rows1P,
                         TimeSlotList& rows2P, std::int32_t& objNum, std::int32_t& musicStart,
                         const std::function<bool()>& cancelled = {});
  static bool convertVks(const fileManagement::musicalScore::CVksFileInfo& info, TimeSlotList& rows1P,
                         TimeSlotList& rows2P, std::int32_t& objNum, std::int32_t& musicStart,
                         const std::function<bool()>& cancelled = {});
};

}  // namespace playmode
