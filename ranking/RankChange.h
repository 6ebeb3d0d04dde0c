#pragma once
// What moved since the last check: the change of a saved rank against the previous saved check
// of the same site, keyword and engine, compared on the natural position, and the address of the
// site's page that ranks. Both are read from the stored rows when they are shown, never stored
// with the results themselves; the ranking page is kept in a table of its own.
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

#include "ranking/RankRules.h"

namespace tandor {

// The change of a check against the one before it: "↑N" (better by N places), "↓N" (worse),
// "持平", "新进" (found now, not before), "跌出" (found before, not now), "首次" (no check
// before). A rank text that is neither a position nor the not-found text is no check: it has no
// change (empty) and is never taken as the check before another.
QString RankChangeText(const std::optional<QString>& previousRankText, const QString& rankText);
// Whether a stored rank text is a check: a natural position or the not-found text.
bool IsRankCheck(const QString& rankText);

// The stored rows of one engine's result table, read directly for the change column, the
// ranking page column and the changes command.
struct StoredCheck {
  qint64 id = 0;
  QString site;
  QString keyword;
  QString rankText;
  QDateTime saved;
  QString rankingPage;
};

// The rank text of the check saved before the given row (same site and keyword, an earlier
// saving time, or the same time and a smaller ID), or none.
std::optional<QString> PreviousRankText(SearchEngine engine, const StoredCheck& row);
// The change column of a stored row.
QString StoredRankChange(SearchEngine engine, const StoredCheck& row);

// The ranking page kept with a saved result row, or empty.
QString StoredRankingPage(SearchEngine engine, qint64 resultId);
// Keeps the ranking page of a saved result row; the table is made when first needed.
void SaveRankingPage(SearchEngine engine, qint64 resultId, const QString& address);

// The last two checks of every keyword of the site on one engine, the latest first: for each
// keyword one list of one or two checks. Keywords in the order of their text.
QList<QList<StoredCheck>> LastTwoChecks(SearchEngine engine, const QString& site);

class DataSetModel;

// Adds the change column "BianHua" and the ranking page column "PaiMingYe" to the grid model of
// one engine's result set (once).
void AddRankChangeColumns(DataSetModel& model, SearchEngine engine);

}  // namespace tandor
