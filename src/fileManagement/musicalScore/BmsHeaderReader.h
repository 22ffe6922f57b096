// Reads the header of a chart of the BMS family: the texts, play level and difficulty the chart list, the result
// screen and the converters need before a play, and the name of a separate blue-side file. The body is left to the
// converter. A file that declares itself the blue side of a pair ("#BLUEFLAG") is not a chart of its own.
#pragma once

#include <istream>
#include <optional>
#include <string>

#include "fileManagement/musicalScore/ChartHeaderFields.h"

namespace fileManagement::musicalScore {

struct BmsHeader {
  ChartHeaderFields fields;
  std::string blueFileName;  // the "#BLUEDATAFILE" value, relative to the chart's folder; empty for none
};

// Empty for the blue-side file of a pair. A stream that cannot be read gives the start values. Lines and texts are
// kept within the limits of ChartLineReader and ChartHeaderFields; fields.textCut tells when something was cut.
std::optional<BmsHeader> readBmsHeader(std::istream& chart);

}  // namespace fileManagement::musicalScore
