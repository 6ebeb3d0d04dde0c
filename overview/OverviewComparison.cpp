/*
 * Fills the nine measure texts either from values just saved or from a query row, then judges each
 * earlier-day text against the current one. JudgeOverview walks kJudgingOrder. For each measure,
 * MeasureMember picks the field and CleanMeasure rewrites the current text in place. JudgeMeasure
 * then cleans both texts again and reads them as a short date (the snapshot) or a whole number
 * (all others). The two values become a Verdict sentence with a changed flag. When either text
 * cannot be read, CannotCompare names the side or sides that failed.
 */
#include "overview/OverviewComparison.h"

#include "data/AdoQuery.h"
#include "pages/TextHelpers.h"

namespace tandor {
namespace {

// Removes every occurrence of each piece in turn. For example, "第1,234位" with {第, 位, ,} becomes
// "1234".
QString WithoutAny(QString text, std::initializer_list<QStringView> removed) {
  for (QStringView piece : removed) text.remove(piece.toString());
  return text;
}

// Why a measure cannot be compared: which of its two texts could not be read, and as what.
Verdict CannotCompare(const QString& stored, bool storedRead, const QString& current,
                      bool currentRead, const QString& wanted) {
  // An empty side is called empty rather than quoted, so the user never sees a pair of quotes with
  // nothing between them.
  auto reason = [&wanted](const QString& side, const QString& text) {
    if (text.isEmpty()) return side + QStringLiteral("为空");
    return side + QStringLiteral("“") + text + QStringLiteral("”不是有效的") + wanted;
  };
  QStringList reasons;
  if (!storedRead) reasons << reason(QStringLiteral("原数据"), stored);
  if (!currentRead) reasons << reason(QStringLiteral("现数据"), current);
  // Both sides may fail together, and their reasons are joined in the order old then new. A
  // measure that cannot be compared is never marked changed.
  return {QStringLiteral("无法对比：") + reasons.join(QStringLiteral("，")), false};
}

// The difference of two 64-bit numbers, the larger first: exact even beyond the signed range.
QString Difference(qint64 larger, qint64 smaller) {
  // Unsigned subtraction wraps modulo 2^64, which gives the exact gap whenever larger ≥ smaller.
  // For example, larger = 9223372036854775807 and smaller = -1 gives 9223372036854775808, one past
  // the signed maximum.
  return QString::number(static_cast<quint64>(larger) - static_cast<quint64>(smaller));
}

// Reached only from JudgeMeasure, after both texts have been read as numbers and the snapshot case
// has already returned.
Verdict JudgeNumbers(Measure measure, const QString& storedText, qint64 stored,
                     const QString& current, qint64 now) {
  switch (measure) {
    case Measure::PageRank:
      if (now > stored)
        return {QStringLiteral("您网站的PR值提升了") + Difference(now, stored) + u'位', true};
      if (now < stored)
        return {QStringLiteral("您网站的PR值下降了") + Difference(stored, now) + u'位', true};
      // An unchanged PR quotes storedText, the text the caller passed in. The other measures quote
      // the cleaned current text instead.
      return {QStringLiteral("贵站PR无变化 ") + storedText, false};
    case Measure::WorldRank:
      // A larger number is a worse rank.
      if (now > stored)
        return {QStringLiteral("贵站世界排名下浮了") + Difference(now, stored) + u'位', true};
      if (now < stored)
        return {QStringLiteral("贵站世界排名提升了") + Difference(stored, now) + u'位', true};
      return {QStringLiteral("贵站世界排名无变化 ") + current, false};
    // The six counts share one wording, and CountName supplies the measure's name.
    default: {
      const QString name = CountName(measure);
      if (now > stored)
        return {name + QStringLiteral("增加了 ") + Difference(now, stored) + u'篇', true};
      if (now < stored)
        return {name + QStringLiteral("减少了 ") + Difference(stored, now) + u'篇', true};
      return {QStringLiteral("贵站") + name + QStringLiteral("无变化 ") + current + u'篇', false};
    }
  }
}

}  // namespace

// PageRank, Snapshot and WorldRank fall to the default case and get an empty name.
QString CountName(Measure measure) {
  switch (measure) {
    case Measure::BaiduPages:
      return QStringLiteral("百度收录");
    case Measure::GooglePages:
      return QStringLiteral("谷歌收录");
    case Measure::YahooPages:
      return QStringLiteral("雅虎收录");
    case Measure::BaiduLinks:
      return QStringLiteral("百度反链");
    case Measure::GoogleLinks:
      return QStringLiteral("谷歌反链");
    case Measure::YahooLinks:
      return QStringLiteral("雅虎反链");
    default:
      return {};
  }
}

OverviewMeasures MeasuresOf(const PendingOverview& pending) {
  // Aggregate initialisation fills the members in declaration order, so this list must follow the
  // struct's order from PR to YahuFanlian.
  return {pending.pr,           pending.baidukuaizhao, pending.shijiepaiming,
          pending.baidushoulu,  pending.gugeshoulu,    pending.yahushoulu,
          pending.baidufanlian, pending.gugefanlian,   pending.yahufanlian};
}

OverviewMeasures MeasuresOf(AdoQuery& row) {
  OverviewMeasures measures;
  // Pairs each result-set column with the member it fills, so that one loop copies all nine fields
  // as text.
  const struct {
    const char* field;
    QString OverviewMeasures::*member;
  } columns[] = {{"PR", &OverviewMeasures::PR},
                 {"Baidukuaizhao", &OverviewMeasures::Baidukuaizhao},
                 {"shijiepaiming", &OverviewMeasures::shijiepaiming},
                 {"Baidushoulu", &OverviewMeasures::Baidushoulu},
                 {"Gugeshoulu", &OverviewMeasures::Gugeshoulu},
                 {"Yahushoulu", &OverviewMeasures::Yahushoulu},
                 {"BaiduFanlian", &OverviewMeasures::BaiduFanlian},
                 {"GugeFanlian", &OverviewMeasures::GugeFanlian},
                 {"YahuFanlian", &OverviewMeasures::YahuFanlian}};
  for (const auto& column : columns)
    measures.*column.member = row.FieldByName(QString::fromLatin1(column.field)).AsString();
  return measures;
}

QString OverviewMeasures::*MeasureMember(Measure measure) {
  switch (measure) {
    case Measure::PageRank:
      return &OverviewMeasures::PR;
    case Measure::Snapshot:
      return &OverviewMeasures::Baidukuaizhao;
    case Measure::WorldRank:
      return &OverviewMeasures::shijiepaiming;
    case Measure::BaiduPages:
      return &OverviewMeasures::Baidushoulu;
    case Measure::GooglePages:
      return &OverviewMeasures::Gugeshoulu;
    case Measure::YahooPages:
      return &OverviewMeasures::Yahushoulu;
    case Measure::BaiduLinks:
      return &OverviewMeasures::BaiduFanlian;
    case Measure::GoogleLinks:
      return &OverviewMeasures::GugeFanlian;
    case Measure::YahooLinks:
      return &OverviewMeasures::YahuFanlian;
  }
  // Reached only by a value outside the enumerators, which falls back to the PR member.
  return &OverviewMeasures::PR;
}

QString CleanMeasure(Measure measure, const QString& text) {
  switch (measure) {
    case Measure::PageRank:
      return TrimmedText(text);
    case Measure::Snapshot: {
      // Keeps what follows the first "K", or the whole text when there is none. For example, "56K
      // 2008-5-1" becomes "2008-5-1" after trimming.
      const qsizetype k = text.indexOf(u'K');
      return TrimmedText(k < 0 ? text : text.mid(k + 1));
    }
    case Measure::WorldRank:
      // Commas are stripped so that a grouped number such as "1,234" reads as 1234.
      return WithoutAny(text, {u"第", u"位", u","});
    default:
      return WithoutAny(text, {u"篇", u","});
  }
}

std::optional<qint64> ReadWholeNumber(const QString& text) {
  // Only spaces and tabs are skipped, and only at the front. A trailing blank makes the text fail
  // the digit check below.
  qsizetype start = 0;
  while (start < text.size() && (text[start] == u' ' || text[start] == u'\t')) ++start;
  qsizetype digits = start;
  if (digits < text.size() && (text[digits] == u'+' || text[digits] == u'-')) ++digits;
  // An empty text, blanks alone, or a lone sign have no digits and give no value.
  if (digits == text.size()) return std::nullopt;
  for (qsizetype i = digits; i < text.size(); ++i) {
    if (text[i] < u'0' || text[i] > u'9') return std::nullopt;
  }
  bool ok = false;
  const qint64 number = text.mid(start).toLongLong(&ok);
  if (!ok) return std::nullopt;  // beyond 64 bits
  return number;
}

std::optional<QDate> ReadShortDate(const QString& text) {
  // A text that does not match the format, or that names an impossible day, yields an invalid date
  // and therefore no value.
  const QDate date = QDate::fromString(text, QStringLiteral("yyyy-M-d"));
  if (!date.isValid()) return std::nullopt;
  return date;
}

Verdict JudgeMeasure(Measure measure, const QString& stored, const QString& current) {
  const QString old = CleanMeasure(measure, stored);
  const QString now = CleanMeasure(measure, current);
  // The snapshot is compared as a date, never as a number, and returns before the number path.
  if (measure == Measure::Snapshot) {
    const std::optional<QDate> oldDate = ReadShortDate(old);
    const std::optional<QDate> newDate = ReadShortDate(now);
    if (!oldDate || !newDate) {
      return CannotCompare(old, oldDate.has_value(), now, newDate.has_value(),
                           QStringLiteral("日期"));
    }
    // The texts as cleaned, not reformatted dates; a change of size alone is no change.
    if (*oldDate != *newDate) {
      return {QStringLiteral("快照有变化。原快照日期：") + old + QStringLiteral(" | 现快照日期：") +
                  now,
              true};
    }
    // The unchanged snapshot quotes the cleaned stored text.
    return {QStringLiteral("贵站的百度快照无变化 ") + old, false};
  }
  // PR, world rank and the six counts all go through the same number reading.
  const std::optional<qint64> oldNumber = ReadWholeNumber(old);
  const std::optional<qint64> newNumber = ReadWholeNumber(now);
  if (!oldNumber || !newNumber) {
    return CannotCompare(old, oldNumber.has_value(), now, newNumber.has_value(),
                         QStringLiteral("数字"));
  }
  // PR unchanged names the stored text as stored; the others the cleaned current text.
  return JudgeNumbers(measure, stored, *oldNumber, now, *newNumber);
}

// current is changed in place, so the caller sees the cleaned texts afterwards. stored is only
// read.
std::array<Verdict, kMeasureCount> JudgeOverview(const OverviewMeasures& stored,
                                                 OverviewMeasures& current) {
  std::array<Verdict, kMeasureCount> verdicts;
  for (const Measure measure : kJudgingOrder) {
    QString OverviewMeasures::*member = MeasureMember(measure);
    current.*member = CleanMeasure(measure, current.*member);
    // Each verdict is placed at the measure's enum value. That value equals the measure's position
    // in kJudgingOrder, so the array follows the same order.
    verdicts[static_cast<size_t>(measure)] = JudgeMeasure(measure, stored.*member, current.*member);
  }
  return verdicts;
}

}  // namespace tandor
