// The chart list of the music select screen: a fixed background, the information panel of the selected chart and
// a grid of chart cells in three rows that scrolls sideways by drag and by a flick that slows down, a tap selecting
// a cell, and the list's four buttons. Logical 720 x 1280 units throughout.
//
// Threads: frames run on the main thread; the gestures come from the screen's listener, on the main thread for
// touch and on the mouse polling thread for the mouse. One re-entrant lock guards the selection, the scroll and
// flick state and the display order with the sort mode (the entry manager's dispObjList and sortmode): a frame
// holds it throughout, every gesture and every reader from another thread takes it.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

#include "fileManagement/musicalScore/CPlayDataRecord.h"
#include "selectMusic/ButtonAction.h"
#include "selectMusic/CMusicScoreObj.h"

namespace utility::button {
class CButtonManager;
}

namespace musicSelect {

class CMusicScoreInfoObjManager;

class CMusicScoreInfoDisplay {
 public:
  // The images a frame draws, -1 until initialize.
  struct Images {
    std::int32_t backScreen = -1;  // background composed once, 720 x 1280
    std::int32_t top = -1;
    std::int32_t bottom = -1;
    std::int32_t back = -1;
    std::int32_t bottomInfo = -1;
    std::int32_t maskBack = -1;  // required, never drawn
    std::int32_t leftEdge = -1;  // strips of the background beside the grid, drawn over the cells
    std::int32_t rightEdge = -1;
    std::int32_t touchEffect = -1;  // required, never drawn
    std::array<std::int32_t, CMusicScoreObj::kLevelGlyphsPerRow * CMusicScoreObj::kDifficultyCount> levelNum{};
    std::array<std::int32_t, CMusicScoreObj::kDifficultyCount> levelKind{};
  };

  // Over the program's entry manager and button manager.
  CMusicScoreInfoDisplay();
  // Over managers of one's own (tests, benchmarks); both outlive the display.
  CMusicScoreInfoDisplay(CMusicScoreInfoObjManager& objManager, utility::button::CButtonManager& buttonManager);
  ~CMusicScoreInfoDisplay();
  CMusicScoreInfoDisplay(const CMusicScoreInfoDisplay&) = delete;
  CMusicScoreInfoDisplay& operator=(const CMusicScoreInfoDisplay&) = delete;

  // Main thread, once at start-up: images, the composed background, the buttons, then the chart entries.
  // 0 ready; 1 an image is missing; 3 a button cannot be registered; else the entry manager's code.
  int initialize();

  // Main thread. One whole frame at the kit's clock, then PresentScreen (which waits for the next refresh).
  // False when the panel or the grid fails (neither does).
  bool draw();
  // One frame at `now` (kit milliseconds) into the current draw target, not presented.
  bool drawFrame(int now);
  // The two halves of a frame; the caller holds the lock (drawFrame does). Always true.
  bool drawSelectedObjInfo();
  bool drawScoreInfoObj(int now);

  // Gestures in logical units, from the listener. Start, move and flick act only inside the grid, and move and
  // flick only within a gesture that started there; the listener ends each gesture after its release with
  // notifyTouchEnd. speedX is the flick vector's x part in window pixels per second, applied unconverted.
  bool notifyTouchStart(int x, int y);
  bool notifyTouchMove(int x, int y);
  bool notifyFlick(int x, int y, int speedX);
  bool notifyDecide(int x, int y);
  void notifyTouchEnd();

  // Appends a copy of the button-action list. False (logged) when memory runs out.
  bool getButtonActionList(std::vector<ButtonAction>& list);
  // The display index of the cell under a position; false outside the grid or beyond the last cell.
  bool getDispIndex(int& index, int x, int y);
  // The scroll position at `now` with a running flick applied; a flick whose speed has run out stops here.
  int calcScrollPos(int now);
  // The lowest scroll position for the current number of entries: min(0, 480 - 200 * floor(n / 3)).
  int getMinScrollPos();

  // For the screen, from any thread, under the lock.
  std::int32_t getSelectedMusicalScoreId();
  std::int32_t getSortMode();
  // Applies a sort mode (an unknown one is logged and stored, the order kept).
  bool setSortMode(std::int32_t mode);
  // Steps the sort mode by `step` modulo the number of modes (1 the next, 4 the previous) and applies it.
  bool stepSortMode(std::int32_t step);

  const Images& images() const { return fImages; }

 private:
  int loadImages();
  void composeBackground();
  int registerButtons();
  // A plain button with the image at path; 1 when the image is missing, 3 when it cannot be registered.
  int registerButton(const char* path, int x, int y, std::int32_t action);
  int registerSortPullDown();
  // Measures the selected chart's three panel texts once per selection.
  void fitPanelTexts();
  void drawPlayData(const fileManagement::musicalScore::CPlayDataRecord& best);

  std::int32_t fSelectedMusicalScoreId = 0;
  std::int32_t fLastDecidedMusicalScoreId = 0;
  std::int32_t fScrollPos = 0;
  std::vector<ButtonAction> fButtonActionList;
  std::int32_t fFlickStartTime = 0;
  std::int32_t fFlickSpeed = 0;  // pixels per second; 0 = no flick
  std::int32_t fScrollStartPos = 0;
  std::int32_t fTouchStartX = 0;
  bool fGestureFromGrid = false;  // the current gesture started inside the grid
  Images fImages;
  std::int32_t fFont = -1;
  unsigned int fTextColour = 0;
  // Panel texts (title, artist, object creator) squeezed to 175 pixels, measured for fPanelFittedId.
  std::int32_t fPanelFittedId = -1;
  std::array<double, 3> fPanelScaleX{1.0, 1.0, 1.0};
  // The panel finds no chart to show only when no chart was found at all, which stays so for the run (the charts
  // are found once, at start-up): the log says so once, not at every frame (about 150 KB in 30 s).
  bool fNoChartLogged = false;
  std::recursive_mutex fMutex;
  CMusicScoreInfoObjManager* fObjManager = nullptr;
  utility::button::CButtonManager* fButtonManager = nullptr;
};

}  // namespace musicSelect
