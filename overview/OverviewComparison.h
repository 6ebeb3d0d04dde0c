#pragma once
// The day-to-day comparison of a site overview: each of the nine stored measures of an earlier
// day is read against the current one and judged risen, fallen or unchanged, with the
// difference, in a sentence for the user. A measure whose text is no number (or no date) is
// judged as one that cannot be compared, and the others are judged all the same.
#include <QDate>
#include <QString>
#include <array>
#include <optional>

#include "overview/PendingOverview.h"

namespace tandor {

class AdoQuery;

// The nine measures of an overview as texts, named after the table's columns.
struct OverviewMeasures {
  QString PR;
  QString Baidukuaizhao;
  QString shijiepaiming;
  QString Baidushoulu;
  QString Gugeshoulu;
  QString Yahushoulu;
  QString BaiduFanlian;
  QString GugeFanlian;
  QString YahuFanlian;
};

// The values that the overview page has just saved.
OverviewMeasures MeasuresOf(const PendingOverview& pending);
// The measures of the current row of an overview result set.
OverviewMeasures MeasuresOf(AdoQuery& row);

// The measures in the order they are judged.
enum class Measure {
  PageRank,
  Snapshot,
  WorldRank,
  BaiduPages,
  GooglePages,
  YahooPages,
  BaiduLinks,
  GoogleLinks,
  YahooLinks,
};
constexpr int kMeasureCount = 9;
constexpr std::array<Measure, kMeasureCount> kJudgingOrder = {
    Measure::PageRank,   Measure::Snapshot,    Measure::WorldRank,
    Measure::BaiduPages, Measure::GooglePages, Measure::YahooPages,
    Measure::BaiduLinks, Measure::GoogleLinks, Measure::YahooLinks};

QString OverviewMeasures::*MeasureMember(Measure measure);
// The name of one of the six counts as the grid titles it ("百度收录"); empty for the others.
QString CountName(Measure measure);

struct Verdict {
  QString text;
  bool changed = false;  // the measure's label turns red
};

// A measure's text as it is read: PR trimmed; the snapshot's date after its first "K", trimmed;
// the world rank without "第", "位" and ","; a count without "篇" and ",".
QString CleanMeasure(Measure measure, const QString& text);
// A whole number as the comparison reads it: leading blanks, an optional sign, decimal digits,
// nothing after them; 64 bits wide.
std::optional<qint64> ReadWholeNumber(const QString& text);
// A date in the system's short date format (2008-5-1).
std::optional<QDate> ReadShortDate(const QString& text);

// Judges one measure: the stored text of the earlier day against the current text.
Verdict JudgeMeasure(Measure measure, const QString& stored, const QString& current);

// Judges all nine in order. The cleaned current texts replace those in current, so a second
// run starts from them and gives the same verdicts.
std::array<Verdict, kMeasureCount> JudgeOverview(const OverviewMeasures& stored,
                                                 OverviewMeasures& current);

}  // namespace tandor
