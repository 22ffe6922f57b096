/*
 * Shows an error over a blurred copy of the current screen. Under one recursive lock, the message
 * is logged, the screen captured into the ErrorScreen's render target and blurred, the dialog (or
 * a red fallback) drawn, and the result presented. Control then passes to the sink when one is
 * set, otherwise to a wait for any key. setErrorMessageSink takes the same lock, so the sink
 * cannot change while a screen is between presenting and waiting. Because the lock is recursive, a
 * sink that shows another error on the same thread does not deadlock.
 */
#include "utility/ErrorMessage.h"

#include <mutex>

#include "platform/kit/KitDraw.h"
#include "platform/kit/KitInput.h"
#include "utility/DebugLog.h"
#include "utility/ErrorMessageProbe.h"
#include "utility/FileUtility.h"
#include "utility/ScaledDrawing.h"
#include "utility/ScopedMutexLock.h"

namespace {

constexpr const char* kDialogImagePath = "vostel/ErrorMes.png";
constexpr int kBlurWidth = 16;
constexpr int kBlurStrength = 600;
constexpr int kDialogCentreX = 360;
constexpr int kDialogCentreY = 640;
constexpr int kTextInsetX = 10;
constexpr int kTextInsetY = 50;
constexpr int kLineHeight = 20;

// Made on the first call and kept for the whole run; a dialog image that failed to load is not tried again.
struct ErrorScreen {
  int captureImage = -1;
  int dialogImage = -1;
  int dialogWidth = 0;
  int dialogHeight = 0;
  unsigned int textColour = 0;

  ErrorScreen()
      : captureImage(MakeRenderTargetImage(g_windowWidth, g_windowHeight, 0)),
        dialogImage(loadScaledImage(kDialogImagePath)),
        textColour(MakeColorValue(0, 0, 0)) {
    if (dialogImage != -1) {
      getLogicalImageSize(dialogImage, &dialogWidth, &dialogHeight);
    }
  }
};

std::recursive_mutex g_errorScreenMutex;
ErrorMessageSink g_sink = nullptr;

void drawDialog(const ErrorScreen& screen, const std::vector<std::string>& lines) {
  drawScaledImage(0, 0, screen.captureImage, 0);
  // Centres the dialog on the fixed point (360, 640); a 400×300 image gives left 160 and top 490,
  // and line i is drawn at y = 540 + 20·i.
  const int left = kDialogCentreX - screen.dialogWidth / 2;
  const int top = kDialogCentreY - screen.dialogHeight / 2;
  drawScaledImage(left, top, screen.dialogImage, 1);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    drawScaledText(left + kTextInsetX, top + kTextInsetY + kLineHeight * static_cast<int>(i), lines[i].c_str(),
                   screen.textColour);
  }
}

void drawFallback(const std::string& message) {
  const unsigned int red = MakeColorValue(255, 0, 0);
  drawScaledText(0, 0, message.c_str(), red);
  drawScaledText(0, kLineHeight, "Please Any Key", red);
}

}  // namespace

std::vector<std::string> splitMessageLines(const std::string& text) { return splitString(text, "\n"); }

void showErrorMessage(const std::string& message) {
  ScopedMutexLock lock(g_errorScreenMutex);
  // Built under the lock on the first call, so the capture target takes the window size at that
  // moment.
  static const ErrorScreen screen;
  const std::vector<std::string> lines = splitMessageLines(message);
  writeDebugLog("ErrMes:%s\n", message.c_str());
  captureScaledScreen(screen.captureImage);
  FilterImage(screen.captureImage, kFilterGauss, kBlurWidth, kBlurStrength);
  ClearDrawTarget();
  // Either image missing (-1) means the dialog cannot be composed, so the message is drawn as
  // plain red text instead.
  if (screen.dialogImage != -1 && screen.captureImage != -1) {
    drawDialog(screen, lines);
  } else {
    drawFallback(message);
  }
  PresentScreen();
  // The sink runs only after PresentScreen, so it sees the finished screen.
  if (g_sink != nullptr) {
    g_sink(message);
  } else {
    WaitAnyKey();
  }
}

void setErrorMessageSink(ErrorMessageSink sink) {
  ScopedMutexLock lock(g_errorScreenMutex);
  g_sink = sink;
}
