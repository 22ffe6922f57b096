// Converted rows held against a record, so that a change that moves any time by one bit, or alters any slot or count
// of a chart fixture, fails a test. The record (golden/converted-rows.txt) keeps one line per conversion: note count,
// music start, then for each side the row count and a digest of an exact dump of its rows, then the conversion's
// name. A conversion whose output is meant to change gets its new line from the failure message.
#pragma once

#include <string>

#include "playmode/converter/ConverterFixture.h"

namespace playmode {

// Every field of every row: times as hexadecimal floating-point numbers (exact), the note count, and each slot that
// holds anything with its value and its chained and fixed-lane marks; one line per row.
std::string exactDump(const TimeSlotList& rows);

// Expects the converted conversion to give the line recorded under the name.
void expectRecordedRows(const std::string& name, const Conversion& conversion);

}  // namespace playmode
