#pragma once
// Answers of the keyword-index service as it lays them out: lines ending in CR LF, GBK bytes,
// rows indented by the runs of blanks that the page's rewriting looks for, and row classes
// "trf" and "trl" taking turns.
#include <QByteArray>
#include <QList>
#include <QString>

namespace tandor::testing {

struct FixtureKeyword {
  QString keyword;
  QString volume;
};
// The related keywords answer (POST /about): a header row, then one row per keyword with its
// volume, a link to its index and a script that holds one "setTimeout".
QByteArray RelatedKeywordsAnswer(const QList<FixtureKeyword>& rows);

struct FixtureIndexDay {
  QString date;
  QString value;
};
// The attention index answer (POST /zhishu): a header row "日期" / "用户关注度", then one row
// per day.
QByteArray AttentionIndexAnswer(const QString& keyword, const QList<FixtureIndexDay>& days);

// The addresses the two posts go to, as keys of the fixture web (any keyword).
QString RelatedKeywordsAddress();
QString AttentionIndexAddress();

}  // namespace tandor::testing
