// The program's one log, "DEBUGLOG.txt" in the working folder. Every entry is appended from any thread under one
// process-wide mutex; the first entry of a run empties the file and heads it with the version and the system. The
// file stays open between entries (cheap enough for a line every frame) and each entry is flushed to the system at
// once, so the log is whole up to the last entry even when the program ends abruptly.
#pragma once

#include <cstdarg>
#include <cstdio>

#include "utility/SourcePath.h"

// printf-style; writes exactly the formatted text (callers end their lines with "\n"). When the log cannot be
// written (no space, a file-size limit), standard error says so once, until the log can be written again.
void writeDebugLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
// False when the entry could not be written to the log.
bool writeDebugLogV(const char* format, std::va_list values);

// Writes the operating-system line ("OS: <system> <release>\n") to an open file.
void writeOsName(std::FILE* file);
// Operating-system generation 0..5; every system this build runs on counts as the newest generation, 5.
int getOsVersionCode();

// "[<tag>]<source>:<line>:<message>\n": the message may hold printf conversions, filled from the values. Text from
// outside the program only ever goes in as a value.
void writeTaggedLog(const char* tag, const char* source, int line, const char* message, ...);

// As writeTaggedLog, and the line goes to standard error instead when the log cannot be written: for failures
// the user must be able to learn of (a settings or play-data file that could not be written).
void writeFailureLog(const char* source, int line, const char* message, ...);

#define LOG_WRN(...) writeTaggedLog("WRN", VK_SOURCE_PATH, __LINE__, __VA_ARGS__)
#define LOG_FAILURE(...) writeFailureLog(VK_SOURCE_PATH, __LINE__, __VA_ARGS__)
#define LOG_INF(...) writeTaggedLog("INF", VK_SOURCE_PATH, __LINE__, __VA_ARGS__)

// Makes the next entry start a new log, as the first entry of a run does, and lets go of the open file. For tests.
void restartDebugLog();
