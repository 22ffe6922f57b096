// The game kit's drawing operations: images, render targets, blending, present.
//
// Every call may come from any thread; draws become commands executed in arrival order on the platform thread
// (a software rasteriser, identical headless and windowed). Calls that return a value wait for the answer.
// Coordinates are back-buffer pixels; angles radians, positive = clockwise on screen (y down).
// Draw target, blend and the two image-creation options are process-wide state shared by all threads.
//
// [X] trans 1 draws with the image's alpha, 0 opaque     [X] SetDrawBlend param clamped to 0..255
// [X] render targets with alpha start and clear transparent; copies into them keep source pixels exactly
// [X] back buffer keeps its content across PresentScreen  [X] stretched draws with x2 < x1 draw mirrored
// [X] bilinear (SetDrawMode 1) or nearest sampling        [ ] blend modes other than alpha: never used
#pragma once

#include "platform/kit/KitImageTypes.h"

constexpr int kBackScreen = -2;          // SetDrawScreen target of the back buffer
constexpr int kBlendNone = 0;            // SetDrawBlend modes
constexpr int kBlendAlpha = 1;
constexpr int kFilterGauss = 1;          // FilterImage filters
constexpr int kDrawModeNearest = 0;      // SetDrawMode modes
constexpr int kDrawModeBilinear = 1;

// Any thread, now. 0x00RRGGBB.
unsigned int MakeColorValue(int r, int g, int b);

// Any thread, cmd. Later draws multiply their alpha by param/255 (param clamped to 0..255); mode kBlendNone = 255.
int SetDrawBlend(int mode, int param);
// Any thread, cmd. Back buffer: opaque black; alpha render target: transparent; opaque one: black.
int ClearDrawTarget();
// Any thread. Shows the back buffer scaled to the window and returns at the next ~60 Hz tick. With an off-screen
// target selected, that target is left untouched. 0; -1 after ShutdownKit.
int PresentScreen();
// Any thread, cmd. kBackScreen or a render-target image. 0; -1 for a handle that is not a render target.
int SetDrawScreen(int target);

// Any thread, cmd. Handle -1 draws nothing. trans 1 = with the image's alpha, 0 = opaque. 0; -1 bad handle.
int DrawImage(int x, int y, int image, int trans);
// Fills [x1, x2) x [y1, y2); x2 < x1 or y2 < y1 mirror the image.
int DrawImageStretched(int x1, int y1, int x2, int y2, int image, int trans);
// Image centre (w/2, h/2) placed at (cx, cy), uniform scale, angle in radians.
int DrawImageRotated(int cx, int cy, double scale, double angle, int image, int trans, int mirror);
// Image point (px, py) placed at (x, y); scale and rotation about it.
int DrawImageRotatedAboutPoint(int x, int y, int px, int py, double scale, double angle, int image, int trans,
                               int mirror);
// Scale (sx, sy) in image space about (px, py), then rotate about it; (px, py) placed at (x, y).
// sy 0 draws nothing; a negative scale mirrors.
int DrawImageRotatedXYScale(int x, int y, int px, int py, double sx, double sy, double angle, int image, int trans,
                            int mirror);

// Any thread, waits. Pixel size of an image, tile or sub-image. 0; -1 bad handle.
int GetImageSize(int image, int* width, int* height);
// Any thread, waits. A view of a rectangle of parent. New handle; -1.
int DeriveSubImage(int x, int y, int width, int height, int parent);
// Any thread, cmd. Copies [x1, x2) x [y1, y2) of the current target into image at (0, 0).
int CopyDrawTargetToImage(int x1, int y1, int x2, int y2, int image);
// Any thread, cmd. In-place Gaussian blur, sigma = strength / 100 pixels.
int FilterImage(int image, int filter, int width, int strength);
// Any thread, waits. Has alpha when `alpha` or an image-creation option is on (then starts transparent), else
// opaque black. -1 for a size <= 0.
int MakeRenderTargetImage(int width, int height, int alpha);
int SetImageCreateOptionA(int on);
int SetImageCreateOptionB(int on);

// Any thread, waits. PNG, BMP, JPEG through the file layer. Handle; -1.
int LoadImageFile(const char* path);
// Any thread, waits. As LoadImageFile, but kept at the size `fit` picks from the image's own size (read from the
// header before any pixel buffer; sides limited to 1..16384; a side of 0 refuses the image as TooLarge before it
// is decoded), resampled while it is decoded. *failure, when not null, says why it failed (None on success).
// Handle; -1.
int LoadImageFileFitted(const char* path, const KitImageFit& fit, KitImageFailure* failure);
// Any thread, waits. A new image: a whole loaded image's pixels resampled to width x height (averaged when
// shrinking, interpolated when growing). Render targets, tiles and sub-images give -1. Handle; -1.
int MakeResizedImage(int image, int width, int height);
// One decode cut into `total` tiles of tileW x tileH, left to right then top to bottom. 0; -1, handles untouched.
int LoadImageTiles(const char* path, int total, int tilesAcross, int tilesDown, int tileW, int tileH, int* handles);
// Loads and checks a mask file; the handle is never drawn. Handle; -1.
int LoadMaskImage(const char* path);
// Frees an image (pixels shared with tiles and sub-images are reference-counted) or a kit sound. 0; -1.
int DeleteKitHandle(int handle);
