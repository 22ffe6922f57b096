// Where a window goes and how large it is so that all of it, the frame the window manager draws around it included,
// lies within the desktop's usable area. Pure arithmetic on rectangles: the kit's window state feeds it SDL's figures.
#pragma once

namespace kit {

struct WindowRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// The frame's thickness on each side, in desktop pixels (the title bar is usually the top one).
struct FrameBorders {
  int top = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;
};

// The client area of `requested` (position and size of the area the game draws in, frame not included) scaled
// down, keeping its aspect, until it and its frame fit in `usable`, then moved the least needed to put the whole
// frame inside. A size that fits keeps its pixels. Unchanged when the desktop leaves no room at all beside the
// frame (unknown or absurd figures): nothing can be fitted then.
WindowRect fitFramedWindow(const WindowRect& usable, const FrameBorders& borders, const WindowRect& requested);

}  // namespace kit
