#pragma once
// A measure over time as a chart draws it: the readable values in unbroken runs, and the days
// whose value could not be read as gaps between them, each with the text as stored.
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace tandor {

struct TrendSample {
  QDateTime at;
  std::optional<qint64> value;  // none: no value that day
  QString text;                 // as stored, for the pointer's tip
};

struct TrendLine {
  std::vector<std::vector<TrendSample>> runs;  // consecutive readable samples
  std::vector<TrendSample> gaps;               // samples without a value
  qint64 largest = 0;                          // of the values in the runs; 0 with none

  std::size_t pointCount() const;  // samples in all runs
};

// Orders the samples by time (samples of one moment keep their order) and splits them.
TrendLine MakeTrendLine(std::vector<TrendSample> samples);

}  // namespace tandor
