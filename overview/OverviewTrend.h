#pragma once
// The measures of one site over its stored days: the six counts and the world rank, read back
// from the texts the overview table keeps ("1,200篇", "第12,345位").
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

#include "data/TrendSeries.h"
#include "overview/OverviewComparison.h"

namespace tandor {

class AdoQuery;

constexpr std::array<Measure, 7> kTrendMeasures = {
    Measure::BaiduPages,  Measure::GooglePages, Measure::YahooPages, Measure::BaiduLinks,
    Measure::GoogleLinks, Measure::YahooLinks,  Measure::WorldRank};

// The measure's title in the chart: the grid's column title.
QString TrendMeasureName(Measure measure);
// A stored count or world rank as a number; none for a text that is no such number.
std::optional<qint64> ReadTrendValue(Measure measure, const QString& text);

struct OverviewRow {
  QString site;
  QDateTime day;
  OverviewMeasures measures;
};

// The rows an overview result set holds. The current row stays.
std::vector<OverviewRow> OverviewRowsOf(AdoQuery& overview);
// The sites of the rows in the order they first appear, each once (without regard to case).
QStringList OverviewSitesOf(const std::vector<OverviewRow>& rows);
// One measure of one site over its days.
TrendLine OverviewTrendOf(const std::vector<OverviewRow>& rows, const QString& site,
                          Measure measure);

}  // namespace tandor
