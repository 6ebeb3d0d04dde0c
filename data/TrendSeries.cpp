/*
 * Turns a measure's samples into chart data by sorting them by time and splitting them into runs
 * of readable values, separated by unreadable samples that go to the gaps list.
 */
#include "data/TrendSeries.h"

#include <algorithm>

namespace tandor {

std::size_t TrendLine::pointCount() const {
  std::size_t count = 0;
  for (const auto& run : runs) count += run.size();
  return count;
}

TrendLine MakeTrendLine(std::vector<TrendSample> samples) {
  std::stable_sort(samples.begin(), samples.end(),
                   [](const TrendSample& a, const TrendSample& b) { return a.at < b.at; });
  TrendLine line;
  bool inRun = false;
  for (TrendSample& sample : samples) {
    if (!sample.value) {
      line.gaps.push_back(std::move(sample));
      // A sample without a value ends the current run, so the next readable sample opens a new
      // one.
      inRun = false;
      continue;
    }
    // largest starts at 0, so a line whose values are all negative keeps 0.
    line.largest = std::max(line.largest, *sample.value);
    if (!inRun) line.runs.emplace_back();
    line.runs.back().push_back(std::move(sample));
    inRun = true;
  }
  return line;
}

}  // namespace tandor
