/*
 * Runs one visit of the music select screen around CDisplayAdmin's display loop. initialize binds
 * the display singleton and sets up the displays, then the sounds, stopping at the first nonzero
 * code. executeSelectMusicMode brackets the loop with enterScreen and leaveScreen, so the listener
 * and music are undone even when the loop fails. initialize must come first, because fDisplayAdmin
 * is null until then.
 */
#include "selectMusic/CSelectMusicUI.h"

#include "selectMusic/CDisplayAdmin.h"
#include "selectMusic/CSelectMusicSound.h"
#include "selectMusic/SelectTouchListener.h"
#include "userInputManagement/CUserInputStatusTransmitter.h"
#include "utility/DebugLog.h"

namespace musicSelect {

namespace {
using userInputManagement::CUserInputStatusTransmitter;
constexpr const char* kExecuteName = "musicSelect::CSelectMusicUI::executeSelectMusicMode";
constexpr const char* kInitializeName = "SelectMusicUI initialize";
}  // namespace

CSelectMusicUI& CSelectMusicUI::getInstance() {
  static CSelectMusicUI instance;
  return instance;
}

CSelectMusicUI::CSelectMusicUI() {
  writeDebugLog("SelectMusicUI constructor enter.\n");
  writeDebugLog("SelectMusicUI constructor exit.\n");
}

CSelectMusicUI::~CSelectMusicUI() {
  writeDebugLog("SelectMusicUI destructor enter.\n");
  writeDebugLog("SelectMusicUI destructor exit.\n");
}

int CSelectMusicUI::initialize() {
  writeDebugLog("%s: enter.\n", kInitializeName);
  fDisplayAdmin = &CDisplayAdmin::getInstance();
  // A display failure returns before the sounds are touched, so the sound instance keeps no
  // interface.
  if (const int code = fDisplayAdmin->initialize(); code != 0) return code;
  if (const int code = CSelectMusicSound::getInstance().initialize(); code != 0) return code;
  writeDebugLog("%s: exit.\n", kInitializeName);
  return 0;
}

int CSelectMusicUI::executeSelectMusicMode(int* nextMode, int* musicalScoreId) {
  writeDebugLog("%s: enter.\n", kExecuteName);
  enterScreen();
  // The two pointers are dereferenced unchecked, so callers must pass valid ones; the loop writes
  // through them only when it chooses.
  const bool ok = fDisplayAdmin->execute(*nextMode, *musicalScoreId);
  leaveScreen();
  // The failure is returned only after leaveScreen has run.
  if (!ok) return kLoopFailed;
  writeDebugLog("%s: exit.\n", kExecuteName);
  return 0;
}

void CSelectMusicUI::enterScreen() {
  // The flags are cleared first: a tap while the music starts (the kit's sound waits 100 ms) still counts.
  fDisplayAdmin->enterScreen();
  CUserInputStatusTransmitter::getInstance().fListener = &onSelectTouch;
  CSelectMusicSound::getInstance().playSelectMusic();
}

void CSelectMusicUI::leaveScreen() {
  // Another screen's listener, installed meanwhile, stays.
  CUserInputStatusTransmitter::Listener own = &onSelectTouch;
  // On a mismatch, compare_exchange_strong overwrites own with the current listener; own is not
  // read afterwards.
  CUserInputStatusTransmitter::getInstance().fListener.compare_exchange_strong(own, nullptr);
  CSelectMusicSound::getInstance().stopSelectMusic();
  fDisplayAdmin->leaveScreen();
}

}  // namespace musicSelect
