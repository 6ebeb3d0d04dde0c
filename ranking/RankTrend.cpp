#include "ranking/RankTrend.h"

#include <QSet>
#include <optional>

#include "data/AdoQuery.h"

namespace tandor {
namespace {

// What stands between a text's given start and end, when it has both.
std::optional<QStringView> between(QStringView text, QStringView start, QStringView end) {
  if (text.size() < start.size() + end.size() || !text.startsWith(start) || !text.endsWith(end))
    return std::nullopt;
  return text.mid(start.size(), text.size() - start.size() - end.size());
}

// Decimal digits only, at most six of them.
std::optional<int> wholeNumber(QStringView digits) {
  if (digits.isEmpty() || digits.size() > 6) return std::nullopt;
  int value = 0;
  for (const QChar c : digits) {
    if (c < u'0' || c > u'9') return std::nullopt;
    value = value * 10 + (c.unicode() - u'0');
  }
  return value;
}

bool sameText(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

}  // namespace

RankReading ReadRankText(const QString& text) {
  const QStringView view(text);
  // Read by hand rather than by pattern: ten years of daily rows are read for one chart.
  if (auto rest = between(view, u"搜索排名为", u")")) {
    const qsizetype paid = rest->indexOf(u"(推广");
    const qsizetype natural = rest->indexOf(u" - 自然");
    if (paid < 0 || natural < paid) return {};
    const auto total = wholeNumber(rest->left(paid));
    const auto paidCount = wholeNumber(rest->mid(paid + 3, natural - paid - 3));
    const auto naturalPosition = wholeNumber(rest->mid(natural + 5));
    if (!total || !paidCount || !naturalPosition) return {};
    if (*naturalPosition == 0) return {RankTextKind::Promoted, 0};
    return {RankTextKind::Ranked, *naturalPosition};
  }
  if (auto position = between(view, u"第", u"位")) {
    const auto number = wholeNumber(position->trimmed());
    if (number && *number > 0) return {RankTextKind::Ranked, *number};
    return {};
  }
  if (auto pages = between(view, u"在1-", u"页中未查询到结果"); pages && wholeNumber(*pages))
    return {RankTextKind::NotFound, 0};
  if (auto page = between(view, u"第", u"页无法打开"); page && wholeNumber(*page))
    return {RankTextKind::Unopened, 0};
  if (text.contains(QStringLiteral("推广站"))) return {RankTextKind::Promoted, 0};
  return {};
}

QString NaturalPositionSql(const QString& column) {
  // Baidu's digits stand at a known distance from the text's end ("...自然5)"): one branch per
  // count of digits, up to the six that ReadRankText reads. Google's stand between "第" and
  // "位", blanks around them allowed.
  QString sql = QStringLiteral("CASE");
  for (int digits = 1; digits <= 6; ++digits) {
    sql += QStringLiteral(
               " WHEN %1 LIKE '搜索排名为%自然%2)' THEN CAST(substr(%1, length(%1) - %3, "
               "%3) AS INTEGER)")
               .arg(column, QString(digits, u'_'))
               .arg(digits);
  }
  sql += QStringLiteral(
             " WHEN %1 LIKE '第%位' THEN CAST(trim(substr(%1, 2, length(%1) - 2)) AS "
             "INTEGER)")
             .arg(column);
  return sql + QStringLiteral(" END");
}

SortOrder RankSortOrder(const QString& field, bool descending) {
  // A natural position of 0 is a paid entry. Rows without a position get one past the deepest
  // that a walk can give, and the order is always ascending, by the position or by its negative.
  const QString position = QStringLiteral("NULLIF(%1, 0)").arg(NaturalPositionSql(field));
  return {QStringLiteral("COALESCE(%1%2, 10000000)")
              .arg(descending ? QStringLiteral("-") : QString(), position),
          {},
          false};
}

bool RankSubject::matches(const RankRow& row) const {
  return sameText(row.site, site) && sameText(row.keyword, keyword);
}

std::vector<RankRow> RankRowsOf(AdoQuery& results, const QString& rankField) {
  std::vector<RankRow> rows;
  if (!results.Active() || results.IsEmpty()) return rows;
  ControlsDisabled quiet(results);
  const int current = results.RecNo();
  rows.reserve(static_cast<std::size_t>(results.RecordCount()));
  AdoField& site = results.FieldByName(QStringLiteral("Web"));
  AdoField& keyword = results.FieldByName(QStringLiteral("KeyText"));
  AdoField& saved = results.FieldByName(QStringLiteral("SDate"));
  AdoField& rank = results.FieldByName(rankField);
  for (results.First(); !results.Eof(); results.Next()) {
    rows.push_back({site.AsString(), keyword.AsString(), saved.AsDateTime(), rank.AsString()});
  }
  if (current > 0) results.SetRecNo(current);
  return rows;
}

std::vector<RankSubject> RankSubjectsOf(const std::vector<const std::vector<RankRow>*>& rowSets) {
  std::vector<RankSubject> subjects;
  QSet<QString> seen;
  for (const auto* rows : rowSets) {
    for (const RankRow& row : *rows) {
      const QString key = row.site.toCaseFolded() + u'\n' + row.keyword.toCaseFolded();
      if (seen.contains(key)) continue;
      seen.insert(key);
      subjects.push_back({row.site, row.keyword});
    }
  }
  return subjects;
}

TrendLine RankTrendOf(const std::vector<RankRow>& rows, const RankSubject& subject) {
  std::vector<TrendSample> samples;
  for (const RankRow& row : rows) {
    if (!subject.matches(row)) continue;
    const RankReading reading = ReadRankText(row.rankText);
    std::optional<qint64> position;
    if (reading.kind == RankTextKind::Ranked) position = reading.natural;
    samples.push_back({row.saved, position, row.rankText});
  }
  return MakeTrendLine(std::move(samples));
}

}  // namespace tandor
