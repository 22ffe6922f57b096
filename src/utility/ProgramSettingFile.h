// The file of values supplied with the program, "program.ini" beside "set.ini": one "KEY=value" per line, lines
// starting with "#" and blank lines ignored. Read once at start-up; the values are never logged.
#pragma once

#include <string_view>

#include "utility/ProgramValues.h"

extern ProgramValues g_programValues;

// Reads "program.ini" into g_programValues. A missing file, a missing or malformed value gives a log line naming
// the key (never the value) and leaves that value empty; false then, true when every value was read. An optional
// value (SOUND_DEVICE) may be missing without a log line.
bool readProgramSettingFile();
// True for a well-formed PLAY_DATA_KEY value: 16 decimal digits.
bool isPlayDataKey(std::string_view value);
// Takes the values of each well-formed line of such a text into `values`, as readProgramSettingFile does.
void readProgramSettingLines(std::string_view text, ProgramValues& values);
// Reads the one value of that key from "program.ini", checked as above; empty when missing or malformed. For the
// sound holder, which opens the sound card during static initialisation, before start-up reads the whole file.
std::string readProgramSettingValue(const char* key);
