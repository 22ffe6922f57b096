// The play-data file of a chart: its best results as eleven "#key value" lines, enciphered as a whole with the
// cipher tool under the play-data key, beside the chart (its path without extension plus ".dat"). The reader fills a
// record at start-up; the result screen's save rewrites the file after a play.
#pragma once

#include <istream>
#include <string>

#include "fileManagement/musicalScore/CPlayDataRecord.h"

// The play-data key: 16 decimal digits, supplied with the program (program.ini), never logged.
extern const std::string& g_playDataKey;

namespace fileManagement::musicalScore {

// Fills the record (already at its defaults) from the play-data file at this path (system code page). A missing,
// unreadable or undecipherable file leaves the defaults, with a log line; nothing is shown to the user.
void readPlayData(CPlayDataRecord& record, const std::string& playDataPath, const std::string& title);

// Replaces the play-data file with the record's values. False when the file could not be written; the old file
// then stays whole.
bool writePlayData(const CPlayDataRecord& record, const std::string& playDataPath, const std::string& title);

// The plain text as written to disk, CR LF line ends.
std::string formatPlayDataText(const CPlayDataRecord& record, const std::string& title);
// Each known key found anywhere in a line reads its value from that line; lines and keys in any order; a value
// that is no number leaves the field as it was.
void parsePlayDataText(std::istream& text, CPlayDataRecord& record);

}  // namespace fileManagement::musicalScore
