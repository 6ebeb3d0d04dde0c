#pragma once
// The two reports of the site overview, written with the report writer into Html beside the
// executable: the overview history (the rows a result set holds) and the comparison of a site's
// stored day with today, with the verdicts of the comparison.
#include <QDate>
#include <QString>
#include <array>

#include "overview/OverviewComparison.h"

namespace tandor {

class AdoQuery;

// Writes the rows of the overview result set, twelve columns from the record number on, and
// returns the page's path; throws ReportFileError when it cannot be written.
QString WriteOverviewHistoryReport(AdoQuery& overviewRows);

// The tip above the earlier day's table: yesterday's data, or the day's own date.
QString EarlierDayCaption(const QDate& earlierDay, const QDate& today);

// Writes the comparison page: the site's rows of the earlier day, its rows of today, and the
// verdicts (by measure) as the comparison shows them; returns the page's path.
QString WriteOverviewComparisonReport(const QString& site, const QDate& earlierDay,
                                      const std::array<QString, kMeasureCount>& verdicts);

}  // namespace tandor
