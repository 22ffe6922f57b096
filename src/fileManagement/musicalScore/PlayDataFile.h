// The play-data file of a chart: its best results as eleven "#key value" lines, enciphered as a whole with the
// cipher tool under the play-data key, beside the chart (its path without extension plus ".dat"). The reader fills
// a record at start-up; the result screen's save rewrites the file after a play. Both decipher and encipher in
// memory: the plain text never touches the disk.
//
// A file that exists but is cut short or damaged (any of its eleven lines missing or malformed) is never read as
// results: the chart starts from the defaults, and the file is kept until the next save moves it aside as a dated
// copy ("<name>.dat.<yyMMddhhmm>.bak"), so that no save ever overwrites results it could not read.
//
// The file is found in the letter case of the chart's name (Track.bms keeps Track.dat). A file of the same name in
// other letters (track.dat, left by a disk that ignores letter case) is the chart's too, read and replaced where it
// is, unless another chart of the folder has the chart's name in other letters (TRACK.bms): two such charts never
// share results, each keeps a file in its own letter case.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "fileManagement/musicalScore/CPlayDataRecord.h"

// The play-data key: 16 decimal digits, supplied with the program (program.ini), never logged.
extern const std::string& g_playDataKey;

namespace fileManagement::musicalScore {

// A chart's play-data file is named as the chart with this in place of the chart's extension.
constexpr std::string_view kPlayDataExtension = ".dat";

// A play-data file is a few hundred bytes; anything larger than this is not one and is not read into memory. The
// writer keeps within it: the title in the "#music" line is cut as the header readers cut texts.
constexpr std::size_t kMaxPlayDataFileBytes = 1 << 16;

// True when program.ini gave a well-formed play-data key. Without one no play-data file is read, moved or written:
// a file enciphered under the right key would read as damaged and be moved aside.
bool hasPlayDataKey();

// Fills the record (already at its defaults) from the play-data file at this path (system code page: the chart's
// path without extension, then kPlayDataExtension), found as said above. A missing, unreadable or damaged file
// leaves the defaults, with a log line; nothing is shown to the user. Without a play-data key the file is not opened
// and the record keeps its defaults, without a line per chart.
void readPlayData(CPlayDataRecord& record, const std::string& playDataPath, const std::string& title);

// Replaces the play-data file (found as said above, else created in the letter case of the path) with the record's
// values, after moving a file there that cannot be read as play data aside. False, logged (on standard error when
// the log cannot be written), when the file could not be written; the old file then stays whole. False without a
// play-data key, touching nothing.
bool writePlayData(const CPlayDataRecord& record, const std::string& playDataPath, const std::string& title);

// The plain text as written to disk, CR LF line ends.
std::string formatPlayDataText(const CPlayDataRecord& record, const std::string& title);
// The record a plain text holds, or nothing when one of the eleven lines is missing or its value cannot be read, or
// the text ends in a line without its line end (cut short); zero bytes after the last line end are the cipher's
// padding. Each key found in a line reads its value from that line (the "#music" line only names the chart);
// lines and keys come in any order, unknown lines are passed over.
std::optional<CPlayDataRecord> parsePlayDataText(std::string_view text);
// The record a play-data file's bytes hold under the play-data key, or nothing when they are no whole play-data
// file (see above; the cipher's whole blocks included).
std::optional<CPlayDataRecord> decodePlayDataFile(std::string_view fileBytes);

}  // namespace fileManagement::musicalScore
