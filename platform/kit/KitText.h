// The game kit's text: fonts through SDL2_ttf with a Japanese face found through fontconfig.
// Every text is CP932 bytes, converted for the font; (x, y) is the text's top-left; rendered strings are cached.
// A trailing lone lead byte is dropped; bad bytes never fail or hang a draw.
#pragma once

#include <string>
#include <vector>

// Any thread, waits. face null = the default face; size = pixel height; thickness = weight (approximate).
int CreateFontToHandle(const char* face, int size, int thickness, int fontType, int charSet, int edgeSize,
                       int italic);
// Any thread, waits. Exactly the width DrawStringWithFont draws. -1 for a bad font.
int GetStringWidth(const char* text, int byteLength, int font);
// Any thread, waits once for all. The widths of many texts at once, as GetStringWidth gives each (-1 for every text
// with a bad font), written to `widths[0..texts.size())`; no round trip to the platform thread per text. 0; -1 for
// a null array.
int GetStringWidths(const std::vector<std::string>& texts, int font, int* widths);
// Any thread, cmd. Edge colour 0 and horizontal writing are the only ones used.
int DrawStringWithFont(int x, int y, const char* text, unsigned int colour, int font, unsigned int edgeColour,
                       int vertical);
// Any thread, cmd. Glyphs scaled from the top-left.
int DrawStringWithFontScaled(int x, int y, const char* text, unsigned int colour, int font, double xScale,
                             double yScale);
// Any thread, cmd. The default font at VosSetFontSize's size; the text is literal.
int DrawStringDefaultFont(int x, int y, const char* text, unsigned int colour, unsigned int edgeColour);
// Any thread, cmd. printf, then as DrawStringDefaultFont.
int DrawFormatStringDefaultFont(int x, int y, unsigned int colour, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
// Any thread, cmd. Appends the text literally as a line of the on-screen log drawn over every presented frame.
int PrintToScreenLog(const char* text);
// Any thread, cmd. Empties the on-screen log: the frames presented from then on show none of its lines.
int ClearScreenLog();
