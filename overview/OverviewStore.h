#pragma once
// The saved site overviews: at most one row of ZongHeChaXun per site and day.
#include <QDate>
#include <QString>

#include "overview/PendingOverview.h"

namespace tandor {

class AdoQuery;

// Opens the query on the stored rows of one site and one day, the site and the day bound as
// values.
void OpenOverviewDay(AdoQuery& query, const QString& site, const QDate& day);

// Writes the site's row of the given day: the first row stored for that site and day is edited,
// or a new row is appended when there is none. The PageRank and the snapshot are stored trimmed,
// the other values as they stand; the site text is stored whole, however long. The write goes
// through a query of its own, so the result sets that windows show stay as they are.
void SaveOverviewRow(const QString& site, const PendingOverview& values, const QDate& day);

// Creates the overview table when the database has none (the delivered database lacks it).
void EnsureOverviewTable();

}  // namespace tandor
