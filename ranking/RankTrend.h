#pragma once
// The natural position of one keyword of one site over the days its rank was saved, read back
// from the stored rank texts of both engines.
#include <QDateTime>
#include <QString>
#include <vector>

#include "data/AdoQuery.h"
#include "data/TrendSeries.h"

namespace tandor {

enum class RankTextKind {
  Ranked,      // 搜索排名为7(推广2 - 自然5), 第3位
  NotFound,    // 在1-10页中未查询到结果
  Promoted,    // the site's entry is a paid one: no natural position
  Unopened,    // 第2页无法打开
  Unreadable,  // anything else
};

struct RankReading {
  RankTextKind kind = RankTextKind::Unreadable;
  int natural = 0;  // 1-based, when ranked
};

// Reads a stored rank text: Baidu's total with its paid and natural parts (the natural one
// counts), or Google's position.
RankReading ReadRankText(const QString& text);

// The natural position of the rank text in a column as an SQL value, null where the text has
// none (not found, a paid entry, a page that could not be opened), so that the database orders
// rows by it. Written with LIKE, substr, length and CAST only, which every database the data
// layer speaks to knows.
QString NaturalPositionSql(const QString& column);
// Rows ordered by the natural position of their rank text: the best first, or descending the
// worst first; rows without a position come last either way.
SortOrder RankSortOrder(const QString& field, bool descending);

struct RankRow {
  QString site;
  QString keyword;
  QDateTime saved;
  QString rankText;
};

// One keyword of one site, compared as the database compares text: without regard to case.
struct RankSubject {
  QString site;
  QString keyword;
  bool matches(const RankRow& row) const;
  friend bool operator==(const RankSubject&, const RankSubject&) = default;
};

// The rows a rank result set holds, with rankField as the rank text. The current row stays.
std::vector<RankRow> RankRowsOf(AdoQuery& results, const QString& rankField);
// The site and keyword pairs of the rows, in the order they first appear, each once.
std::vector<RankSubject> RankSubjectsOf(const std::vector<const std::vector<RankRow>*>& rowSets);
// The subject's natural positions over time; rows without one are gaps.
TrendLine RankTrendOf(const std::vector<RankRow>& rows, const RankSubject& subject);

}  // namespace tandor
