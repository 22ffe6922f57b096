/*
 * Keeps a per-object flag so that the shared error screen shows at most one message.
 */
#include "playmode/converter/CChartFaultNotice.h"

#include "utility/ErrorMessage.h"

namespace playmode {

void CChartFaultNotice::show(const std::string& message) {
  if (fShown) {
    return;
  }
  fShown = true;
  showErrorMessage(message);
}

}  // namespace playmode
