/*
 * Turns stored overview rows into chart series. OverviewRowsOf copies a result set into plain
 * rows, and OverviewSitesOf lists the distinct sites among them. OverviewTrendOf picks one site's
 * rows and parses one measure from each row into a trend sample.
 */
#include "overview/OverviewTrend.h"

#include <QSet>

#include "data/AdoQuery.h"

namespace tandor {

QString TrendMeasureName(Measure measure) {
  if (measure == Measure::WorldRank) return QStringLiteral("世界排名");
  return CountName(measure);
}

std::optional<qint64> ReadTrendValue(Measure measure, const QString& text) {
  const std::optional<qint64> value = ReadWholeNumber(CleanMeasure(measure, text));
  // A count below zero, or a world rank below one, is no reading of a page.
  const qint64 least = measure == Measure::WorldRank ? 1 : 0;
  // A text that cannot be cleaned and read as a whole number gives none, and so does a value under
  // the least, for example a world rank of 0.
  if (!value || *value < least) return std::nullopt;
  return value;
}

std::vector<OverviewRow> OverviewRowsOf(AdoQuery& overview) {
  std::vector<OverviewRow> rows;
  if (!overview.Active() || overview.IsEmpty()) return rows;
  ControlsDisabled quiet(overview);
  // The walk moves the cursor through every row, so the position is saved here and put back at the
  // end, but only when it is a positive record number.
  const int current = overview.RecNo();
  rows.reserve(static_cast<std::size_t>(overview.RecordCount()));
  AdoField& site = overview.FieldByName(QStringLiteral("Web"));
  AdoField& day = overview.FieldByName(QStringLiteral("CDate"));
  for (overview.First(); !overview.Eof(); overview.Next()) {
    rows.push_back({site.AsString(), day.AsDateTime(), MeasuresOf(overview)});
  }
  if (current > 0) overview.SetRecNo(current);
  return rows;
}

QStringList OverviewSitesOf(const std::vector<OverviewRow>& rows) {
  QStringList sites;
  QSet<QString> seen;
  for (const OverviewRow& row : rows) {
    // The key is case-folded: "Example.com" followed by "example.com" gives one entry, spelled as
    // in the first row.
    const QString key = row.site.toCaseFolded();
    if (seen.contains(key)) continue;
    seen.insert(key);
    sites.append(row.site);
  }
  return sites;
}

TrendLine OverviewTrendOf(const std::vector<OverviewRow>& rows, const QString& site,
                          Measure measure) {
  std::vector<TrendSample> samples;
  const QString OverviewMeasures::*member = MeasureMember(measure);
  for (const OverviewRow& row : rows) {
    if (row.site.compare(site, Qt::CaseInsensitive) != 0) continue;
    const QString& text = row.measures.*member;
    // The raw text travels with the parsed value, so every matching day gives a sample, whether
    // its text parsed or not.
    samples.push_back({row.day, ReadTrendValue(measure, text), text});
  }
  return MakeTrendLine(std::move(samples));
}

}  // namespace tandor
