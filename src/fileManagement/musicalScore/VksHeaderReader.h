// Reads the header of a chart in the system's own format: the "#" keys before the line "<DATA>", with the
// difficulty given by name and "#SCORETYPE" telling whether the file carries a part of its own for the blue side.
#pragma once

#include <istream>

#include "fileManagement/musicalScore/ChartHeaderFields.h"

namespace fileManagement::musicalScore {

struct VksHeader {
  ChartHeaderFields fields;
  std::int32_t scoreType = 0;  // not 0: the blue side has its own part

  bool hasBluePart() const { return scoreType != 0; }
};

// A stream that cannot be read gives the start values. Lines and texts are kept within the limits of ChartLineReader
// and ChartHeaderFields; fields.textCut tells when something was cut.
VksHeader readVksHeader(std::istream& chart);

}  // namespace fileManagement::musicalScore
