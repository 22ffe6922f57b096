// PresentScreen: shows the back buffer and paces the caller at about 60 Hz on the kit's clock.
#include "platform/kit/KitClock.h"
#include "platform/kit/KitDraw.h"
#include "platform/kit/KitState.h"
#include "platform/kit/KitWindowState.h"
#include "platform/kit/PlatformLoop.h"
#include "platform/kit/Renderer.h"
#include "platform/kit/ScreenLog.h"

namespace {
constexpr std::int64_t kFrameMicros = 1'000'000 / 60;
}

int PresentScreen() {
  if (!kit::KitState::instance().usable()) return -1;
  kit::PlatformLoop::instance().call([] {
    kit::Renderer& renderer = kit::Renderer::instance();
    renderer.observe("PresentScreen");
    // Rasterising the frame takes milliseconds: events are read meanwhile.
    kit::PlatformLoop::instance().runAside([&renderer] { renderer.flushedBackBuffer(); });
    const raster::Surface& frame = kit::ScreenLog::instance().compose(renderer.flushedBackBuffer());
    kit::KitWindowState::instance().present(frame);
  });
  kit::KitClock& clock = kit::KitClock::instance();
  std::int64_t now = clock.nowMicros();
  clock.sleepUntilMicros((now / kFrameMicros + 1) * kFrameMicros);
  return 0;
}
