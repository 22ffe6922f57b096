// The touch controls of the music select screen and its settings overlay: every button is a rectangle in logical
// units that judges one input at a time and draws itself; CButtonManager owns them and routes inputs by id.
#pragma once

#include <cstdint>
#include <string>

namespace utility::button {

class CButtonOnOff;
class CButtonPullDown;

// Results of judgeTouch.
enum ButtonResult {
  kButtonAccepted = 0,
  kButtonNotDown = 1,
  kButtonMissed = 2,
  kButtonTooSoon = 3,   // on/off switch: a DOWN within 100 ms of its last toggle
  kButtonListOpen = 4,  // pull-down: the list is (now) open
};

constexpr int kInputDown = 1;

class CButtonObject {
 public:
  CButtonObject(int x, int y, int id);
  virtual ~CButtonObject() = default;
  CButtonObject(const CButtonObject&) = delete;
  CButtonObject& operator=(const CButtonObject&) = delete;

  // False when a caption's width cannot be taken.
  virtual bool display() = 0;
  // One input in logical units; state 1 down, 2 move, 3 up.
  virtual int judgeTouch(int x, int y, int state) = 0;
  virtual CButtonOnOff* asOnOff() { return nullptr; }
  virtual CButtonPullDown* asPullDown() { return nullptr; }
  // Edges included.
  virtual bool hitTest(int x, int y, int left, int top, int right, int bottom) const;

  int getId() const { return fId; }
  int getWidth() const { return fWidth; }
  int getHeight() const { return fHeight; }

 protected:
  static constexpr int kCaptionHeight = 16;  // the shared font's size: captions are centred vertically on it
  static constexpr int kCentredCaptionMargin = 2;

  bool isOnButton(int x, int y) const { return hitTest(x, y, fX, fY, fX + fWidth, fY + fHeight); }
  // Sets the size from the image's logical size; tells the user (with the given text) and stays 0 x 0 when the
  // kit cannot tell it.
  static void takeImageSize(int image, const char* failureText, std::int32_t& width, std::int32_t& height);
  // The caption's width in logical units in the shared font; -1, logged (the line ended by failureLineEnd), when
  // it cannot be taken.
  static int measureCaption(const std::string& caption, const char* failureLineEnd);
  // Draws a measured caption whose top is `top`: as it is from fitX in fitColour when it fits in `room`, else from
  // squeezeX squeezed horizontally into `room` (never cut) in squeezeColour.
  static void drawCaption(const std::string& caption, int width, int top, int room, int fitX, int squeezeX,
                          unsigned int fitColour, unsigned int squeezeColour);
  // The caption of a plain button or a switch: centred vertically on the button, and horizontally when it fits in
  // the width less 2 on each side; else from x + 2, squeezed to that room. False when it cannot be measured.
  bool drawCentredCaption(const std::string& caption, unsigned int fitColour, unsigned int squeezeColour,
                          const char* failureLineEnd) const;
  static int captionFont();
  static unsigned int white();
  static unsigned int grey();

  std::int32_t fX;
  std::int32_t fY;
  std::int32_t fId;
  std::int32_t fWidth = 0;
  std::int32_t fHeight = 0;
};

}  // namespace utility::button
