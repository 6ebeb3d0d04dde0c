#include "ranking/RankTrend.h"

#include <QRegularExpression>
#include <QSet>

#include "data/AdoQuery.h"

namespace tandor {
namespace {

bool sameText(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

}  // namespace

RankReading ReadRankText(const QString& text) {
  static const QRegularExpression baidu(
      QStringLiteral("^搜索排名为(\\d+)\\(推广(\\d+) - 自然(\\d+)\\)$"));
  static const QRegularExpression google(QStringLiteral("^第\\s*(\\d+)\\s*位$"));
  static const QRegularExpression notFound(QStringLiteral("^在1-\\d+页中未查询到结果$"));
  static const QRegularExpression unopened(QStringLiteral("^第\\d+页无法打开$"));
  if (const auto m = baidu.match(text); m.hasMatch()) {
    const int natural = m.captured(3).toInt();
    if (natural == 0) return {RankTextKind::Promoted, 0};
    return {RankTextKind::Ranked, natural};
  }
  if (const auto m = google.match(text); m.hasMatch()) {
    const int position = m.captured(1).toInt();
    if (position > 0) return {RankTextKind::Ranked, position};
    return {};
  }
  if (notFound.match(text).hasMatch()) return {RankTextKind::NotFound, 0};
  if (unopened.match(text).hasMatch()) return {RankTextKind::Unopened, 0};
  if (text.contains(QStringLiteral("推广站"))) return {RankTextKind::Promoted, 0};
  return {};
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
