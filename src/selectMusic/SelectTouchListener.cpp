#include "selectMusic/SelectTouchListener.h"

#include <cstdint>
#include <vector>

#include "platform/kit/KitInput.h"
#include "selectMusic/CDisplayAdmin.h"
#include "selectMusic/ReleaseGesture.h"
#include "utility/button/CButtonManager.h"
#include "utility/button/CButtonPullDown.h"

namespace musicSelect {

namespace {

using userInputManagement::CUserInputStatusTransmitter;
using userInputManagement::UserInputStatus;
using utility::button::CButtonManager;

// A mouse flick moves the list at a quarter of its measured speed.
constexpr std::int32_t kMouseFlickDivisor = 4;

constexpr std::size_t kNoSlot = SIZE_MAX;
// The input slot whose down closed the open pull-down list, until that touch or click ends: its moves and its
// release, over the grid that the list's rows cover, are no gesture of the list. Only the listener reads and writes
// it, always under the transmitter's mutex.
std::size_t g_closingSlot = kNoSlot;

// True for the moves and the release of the touch that closed the list. A down in its slot is a new touch: the
// release of the closing one goes unseen when touches hid the mouse meanwhile.
bool isClosingTouch(std::size_t slot, const UserInputStatus& input) {
  if (slot != g_closingSlot) return false;
  if (input.state == UserInputStatus::kDown) {
    g_closingSlot = kNoSlot;
    return false;
  }
  if (input.state == UserInputStatus::kUp) g_closingSlot = kNoSlot;
  return true;
}

void carryOut(const ButtonAction& entry, CDisplayAdmin& admin, CButtonManager& buttons) {
  switch (entry.action) {
    case ButtonAction::kGoToMenu:
      admin.requestGoMenu();
      break;
    case ButtonAction::kDecide:
      admin.requestDecide();
      break;
    case ButtonAction::kOpenOverlay:
      admin.requestOverlay();
      break;
    case ButtonAction::kSort:
      onSortSelected(buttons.getButton(entry.buttonId));
      break;
    case ButtonAction::kCloseOverlay:
    case ButtonAction::kFullScreen:
    case ButtonAction::kOutputPlay:
    case ButtonAction::kAuto:
      admin.takeOverlayButton(entry);
      break;
    default:
      break;
  }
}

void passGesture(const UserInputStatus& input, std::int32_t flickX, CDisplayAdmin& admin) {
  switch (input.state) {
    case UserInputStatus::kUp: {
      const ReleaseGesture gesture = classifyRelease(GetNowMilliseconds(), input.downTime, flickX, input.flickVy);
      if (gesture.decide) admin.notifyDecide(input.x, input.y);
      if (gesture.flick) admin.notifyFlick(input.x, input.y, flickX);
      admin.notifyTouchEnd();
      break;
    }
    case UserInputStatus::kDown:
      admin.notifyTouchStart(input.x, input.y);
      break;
    case UserInputStatus::kMove:
      admin.notifyTouchMove(input.x, input.y);
      break;
    default:
      break;
  }
}

}  // namespace

void onSelectTouch(CUserInputStatusTransmitter& transmitter) {
  std::size_t slot = 0;
  while (slot < transmitter.fStatusList.size() && !transmitter.fStatusList[slot].active) ++slot;
  if (slot == transmitter.fStatusList.size()) return;
  const UserInputStatus& input = transmitter.fStatusList[slot];
  const std::int32_t flickX =
      slot == CUserInputStatusTransmitter::kMouseSlot ? input.flickVx / kMouseFlickDivisor : input.flickVx;

  CDisplayAdmin& admin = CDisplayAdmin::getInstance();
  std::vector<ButtonAction> actions;
  if (!admin.getButtonActionList(actions)) return;
  CButtonManager& buttons = CButtonManager::getInstance();
  // While an open pull-down list holds the capture, every input goes to it alone; the rest of the touch that closes
  // it goes nowhere.
  const int captured = buttons.getCapturedId();
  if (captured == -1 && isClosingTouch(slot, input)) return;
  for (const ButtonAction& entry : actions) {
    if (captured != -1 && entry.buttonId != captured) continue;
    if (buttons.judgeTouch(entry.buttonId, input.state, input.x, input.y) == utility::button::kManagerAccepted) {
      carryOut(entry, admin, buttons);
    }
  }
  if (captured != -1) {
    if (input.state == UserInputStatus::kDown && buttons.getCapturedId() == -1) g_closingSlot = slot;
    return;
  }
  // A touch that a button took is a gesture on the list too; the list acts only inside its grid.
  passGesture(input, flickX, admin);
}

void onSortSelected(utility::button::CButtonObject* button) {
  utility::button::CButtonPullDown* pullDown = button != nullptr ? button->asPullDown() : nullptr;
  if (pullDown == nullptr) return;
  CDisplayAdmin::getInstance().setSortMode(pullDown->getSelectedIndex());
}

}  // namespace musicSelect
