// The timeline operations of CVksConverter: bar lengths and tempo changes become the end time of every bar, and a
// bar and position become milliseconds from the chart start and the tempo in force there.
#include "playmode/converter/CVksConverter.h"

#include "playmode/converter/ChartTimeMath.h"
#include "utility/DebugLog.h"

namespace playmode {

namespace {

constexpr double kSecondsOfFourBeatsAtOneBpm = 240.0;
constexpr double kOrderTolerance = -0.00001;  // a stretch below this means the points are out of order

// Seconds from one point of a bar to a later position, at the point's tempo.
double stretchSeconds(const CVksBpmPoint& point, double end, double barLength) {
  return kSecondsOfFourBeatsAtOneBpm / point.fBpm * (end - point.fPosition) * barLength;
}

// Where the stretch of point k ends in a walk towards the position: at the position when k is the last point or the
// next point lies beyond it; at the next point otherwise.
bool stretchEndsAt(const std::vector<CVksBpmPoint>& points, std::size_t k, double position) {
  return k + 1 == points.size() || points[k + 1].fPosition > position;
}

double endSecondsBefore(const CVksBarList& bars, std::int32_t bar) {
  return bar == 0 ? 0.0 : bars.fBars[static_cast<std::size_t>(bar) - 1].fEndTime;
}

}  // namespace

bool CVksConverter::setBarLength(CVksBarList& bars, double length, std::int32_t bar) {
  if (bars.fBars.size() <= static_cast<std::size_t>(bar)) {
    bars.fBars.resize(static_cast<std::size_t>(bar) + 1);
  }
  bars.fBars[static_cast<std::size_t>(bar)].fLength = length;
  return true;
}

bool CVksConverter::addBpmChange(CVksBarList& bars, std::int32_t bar, double position, double bpm) {
  while (bars.fBars.size() <= static_cast<std::size_t>(bar)) {
    const std::size_t index = bars.fBars.size();
    bars.fBars.emplace_back();
    if (index == 0) {
      bars.fBars.back().fBpmPoints.push_back({0.0, bars.fDefaultBpm});
      continue;
    }
    const std::vector<CVksBpmPoint>& previous = bars.fBars[index - 1].fBpmPoints;
    if (previous.empty()) {
      LOG_WRN_WITHIN(fLogBudget, "prevBpmDataListSize == 0 inputIndex:%d barIndex:%d", static_cast<int>(index), bar);
      return false;
    }
    const double previousBpm = previous.back().fBpm;
    bars.fBars.back().fBpmPoints.push_back({0.0, previousBpm});
  }
  bars.fBars[static_cast<std::size_t>(bar)].fBpmPoints.push_back({position, bpm});
  return true;
}

bool CVksConverter::buildTimeList(CVksBarList& bars, std::int32_t barCount) {
  if (bars.fBars.size() < static_cast<std::size_t>(barCount)) {
    bars.fBars.resize(static_cast<std::size_t>(barCount));
  }
  for (std::size_t index = 0; index < bars.fBars.size(); ++index) {
    std::vector<CVksBpmPoint>& points = bars.fBars[index].fBpmPoints;
    if (points.empty()) {
      const double bpm = index == 0 ? bars.fDefaultBpm : bars.fBars[index - 1].fBpmPoints.back().fBpm;
      points.push_back({0.0, bpm});
    }
  }
  double endTime = 0.0;
  for (CVksBarTime& bar : bars.fBars) {
    for (std::size_t k = 0; k < bar.fBpmPoints.size(); ++k) {
      const double end = k + 1 == bar.fBpmPoints.size() ? 1.0 : bar.fBpmPoints[k + 1].fPosition;
      const double stretch = stretchSeconds(bar.fBpmPoints[k], end, bar.fLength);
      if (stretch < kOrderTolerance) {
        LOG_WRN("length(%f) < 0 ", stretch);
        return false;
      }
      endTime += stretch;
    }
    bar.fEndTime = endTime;
  }
  return true;
}

std::int32_t CVksConverter::getTime(const CVksBarList& bars, std::int32_t bar, double position) {
  if (bar < 0 || static_cast<std::size_t>(bar) >= bars.fBars.size()) {
    reportTimeLookupFailure(bars, bar);
    return -1;
  }
  const CVksBarTime& barTime = bars.fBars[static_cast<std::size_t>(bar)];
  const std::vector<CVksBpmPoint>& points = barTime.fBpmPoints;
  double seconds = endSecondsBefore(bars, bar);
  for (std::size_t k = 0; k < points.size(); ++k) {
    const bool endsHere = stretchEndsAt(points, k, position);
    const double stretch = stretchSeconds(points[k], endsHere ? position : points[k + 1].fPosition, barTime.fLength);
    if (stretch < kOrderTolerance) {
      fNotice.show("譜面作成時にエラーが発生しました。");
      LOG_WRN_WITHIN(fLogBudget, "length(%f) < 0 ", stretch);
      return -1;
    }
    seconds += stretch;
    if (endsHere) {
      break;
    }
  }
  return truncateToInt32(seconds * 1000 + 0.5);
}

double CVksConverter::getBpm(const CVksBarList& bars, std::int32_t bar, double position) {
  if (bar < 0 || static_cast<std::size_t>(bar) >= bars.fBars.size()) {
    reportTimeLookupFailure(bars, bar);
    return -1.0;
  }
  const std::vector<CVksBpmPoint>& points = bars.fBars[static_cast<std::size_t>(bar)].fBpmPoints;
  for (std::size_t k = 0; k < points.size(); ++k) {
    if (stretchEndsAt(points, k, position)) {
      return points[k].fBpm;
    }
  }
  return -1.0;
}

void CVksConverter::reportTimeLookupFailure(const CVksBarList& bars, std::int32_t bar) {
  fNotice.show("譜面作成時にエラーが発生しました。");
  LOG_WRN_WITHIN(fLogBudget, "timeListSize:%d barIndex:%d", static_cast<int>(bars.fBars.size()), bar);
}

}  // namespace playmode
