// The program's one log, "DEBUGLOG.txt" in the working folder. Every entry is appended from any thread under one
// process-wide mutex; the first entry of a run empties the file and heads it with the version and the system. The
// file stays open between entries (cheap enough for a line every frame) and each entry is flushed to the system at
// once, so the log is whole up to the last entry even when the program ends abruptly.
#pragma once

#include <cstdarg>
#include <cstddef>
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

// Where entries go. Before main() has started the program, nothing may touch the disk (a file-size limit of 0 would
// end the process, since SIGXFSZ is ignored only from main() on): the entries of static initialisation are held in
// memory (up to kMaxHeldLogBytes, then counted) and written, in order, when the target becomes the file. Fuzz
// targets send them nowhere, since a line per input would fill the disk.
enum class DebugLogTarget { File, Memory, Nowhere };
constexpr std::size_t kMaxHeldLogBytes = 64 * 1024;
// Any thread. Switching from Memory to File writes what was held, under the run's heading.
void setDebugLogTarget(DebugLogTarget target);

// Any thread. Called on the logging thread at each entry, before it is written; null for none. For tests, which
// look at which threads log.
using DebugLogObserver = void (*)();
void setDebugLogObserver(DebugLogObserver observer);

// Makes the next entry start a new log, as the first entry of a run does, and lets go of the open file; entries go
// to the file, nothing is held. For tests.
void restartDebugLog();
