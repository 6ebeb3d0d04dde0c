// The rank trend read from stored rank texts: which texts give a natural position, and the
// runs and gaps of one keyword of one site.
#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlQuery>

#include "ranking/RankTrend.h"

using namespace tandor;

// Each case gives a rank text, the kind it must read as and its natural position. That position is
// 0 for every kind but Ranked.
TEST(RankTrend, RankTextsReadAsNaturalPositionOrAsTheReasonForNone) {
  const struct {
    const char* text;
    RankTextKind kind;
    // For Baidu texts this is the figure after the promoted count. "搜索排名为7(推广2 - 自然5)" reads 5,
    // not 7.
    int natural;
  } cases[] = {
      {"搜索排名为7(推广2 - 自然5)", RankTextKind::Ranked, 5},
      {"搜索排名为3(推广0 - 自然3)", RankTextKind::Ranked, 3},
      {"搜索排名为102(推广2 - 自然100)", RankTextKind::Ranked, 100},
      {"搜索排名为2(推广2 - 自然0)", RankTextKind::Promoted, 0},
      {"您的站为百度推广站，程序拒绝检查百度推广站的排名！", RankTextKind::Promoted, 0},
      {"第3位", RankTextKind::Ranked, 3},
      {"第 12 位", RankTextKind::Ranked, 12},
      {"第0位", RankTextKind::Unreadable, 0},
      {"在1-10页中未查询到结果", RankTextKind::NotFound, 0},
      {"在1-3页中未查询到结果", RankTextKind::NotFound, 0},
      {"第2页无法打开", RankTextKind::Unopened, 0},
      {"第1页", RankTextKind::Unreadable, 0},
      {"", RankTextKind::Unreadable, 0},
      {"未找到", RankTextKind::Unreadable, 0},
      {"搜索排名为7(推广2 - 自然5)x", RankTextKind::Unreadable, 0},
  };
  // The same text both names a failure and is read, so every case runs even if one fails.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // A text is Ranked only when it matches whole: any trailing character, or a rank of zero,
    // makes it Unreadable. A Baidu text whose natural part is 0 reads as Promoted.
    const RankReading reading = ReadRankText(QString::fromUtf8(c.text));
    EXPECT_EQ(reading.kind, c.kind);
    EXPECT_EQ(reading.natural, c.natural);
  }
}

TEST(RankTrend, OneSubjectsRowsInTimeOrderWithGapsBetweenRuns) {
  // A time on a May 2008 day, at 9:00 unless an hour is given.
  auto at = [](int day, int hour = 9) { return QDateTime(QDate(2008, 5, day), QTime(hour, 0)); };
  // The rows are out of time order, the site and keyword vary in case, and another site and a
  // longer keyword sharing the prefix are mixed in.
  const std::vector<RankRow> rows = {
      {"www.abc.com", "SEO", at(4), "第2页无法打开"},
      {"www.abc.com", "SEO", at(1), "搜索排名为3(推广0 - 自然3)"},
      {"www.abc.com", "seo", at(2), "搜索排名为7(推广2 - 自然5)"},
      {"www.xyz.cn", "SEO", at(2), "搜索排名为1(推广0 - 自然1)"},
      {"WWW.ABC.COM", "SEO", at(3), "在1-10页中未查询到结果"},
      {"www.abc.com", "SEO", at(5), "搜索排名为2(推广2 - 自然0)"},
      {"www.abc.com", "SEO", at(6), "搜索排名为12(推广0 - 自然12)"},
      {"www.abc.com", "SEO工具", at(6), "搜索排名为1(推广0 - 自然1)"},
  };
  // Matching ignores case. In time order: day 1 reads 3, day 2 reads 5, day 3 is not found, day 4
  // is unopened, day 5 has natural position 0 and day 6 reads 12. So days 3 to 5 are gaps between
  // the runs [3, 5] and [12].
  const TrendLine line = RankTrendOf(rows, {"www.abc.com", "seo"});
  ASSERT_EQ(line.runs.size(), 2u);
  std::vector<std::pair<QDateTime, qint64>> first;
  // Gathers the first run as (time, value) pairs so the whole run is compared at once.
  for (const TrendSample& s : line.runs[0]) first.emplace_back(s.at, *s.value);
  EXPECT_EQ(first, (std::vector<std::pair<QDateTime, qint64>>{{at(1), 3}, {at(2), 5}}));
  ASSERT_EQ(line.runs[1].size(), 1u);
  EXPECT_EQ(*line.runs[1][0].value, 12);
  QStringList gapTexts;
  for (const TrendSample& s : line.gaps) gapTexts << s.text;
  EXPECT_EQ(gapTexts,
            (QStringList{"在1-10页中未查询到结果", "第2页无法打开", "搜索排名为2(推广2 - 自然0)"}));
  // The largest value is taken over the points only; gap texts add nothing to it.
  EXPECT_EQ(line.largest, 12);
  EXPECT_EQ(line.pointCount(), 3u);

  // The rows are passed as a list of pointers to row sets. Each site and keyword pair appears once
  // whatever its case, spelled as in its first row and in the order pairs first appear. "SEO工具"
  // stays separate from "SEO".
  const std::vector<RankSubject> subjects = RankSubjectsOf({&rows});
  EXPECT_EQ(subjects,
            (std::vector<RankSubject>{
                {"www.abc.com", "SEO"}, {"www.xyz.cn", "SEO"}, {"www.abc.com", "SEO工具"}}));
}

// The database reads the natural position as ReadRankText does, so a grid sorted by rank agrees
// with the chart.
TEST(RankTrend, NaturalPositionInSqlAgreesWithTheTextsReading) {
  // The same kinds of text as the reading test, plus multi-digit positions, so the SQL is checked
  // against ReadRankText on each of them.
  const char* const texts[] = {"搜索排名为7(推广2 - 自然5)",
                               "搜索排名为102(推广2 - 自然100)",
                               "搜索排名为2(推广2 - 自然0)",
                               "搜索排名为1000(推广0 - 自然1000)",
                               "您的站为百度推广站，程序拒绝检查百度推广站的排名！",
                               "第3位",
                               "第 12 位",
                               "第0位",
                               "第345位",
                               "在1-10页中未查询到结果",
                               "第2页无法打开",
                               "第1页",
                               "",
                               "未找到",
                               "搜索排名为7(推广2 - 自然5)x"};
  // A named in-memory SQLite connection keeps this check apart from any default connection.
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("ranksql"));
  {
    db.setDatabaseName(QStringLiteral(":memory:"));
    ASSERT_TRUE(db.open());
    QSqlQuery query(db);
    for (const char* text : texts) {
      SCOPED_TRACE(text);
      // NULLIF turns a 0 from the expression into NULL, so any text that is not Ranked must give 0
      // or NULL for the check to pass.
      ASSERT_TRUE(query.prepare(
          QStringLiteral("SELECT NULLIF(%1, 0)").arg(NaturalPositionSql(QStringLiteral("?")))));
      // The expression may use its placeholder more than once, so every '?' in the prepared text
      // is counted and bound to the same text.
      const int marks = static_cast<int>(query.lastQuery().count(u'?'));
      for (int i = 0; i < marks; ++i) query.bindValue(i, QString::fromUtf8(text));
      ASSERT_TRUE(query.exec() && query.next());
      const RankReading reading = ReadRankText(QString::fromUtf8(text));
      if (reading.kind == RankTextKind::Ranked) {
        EXPECT_EQ(query.value(0).toInt(), reading.natural);
      } else {
        // The non-null value is printed so a mismatch shows what the SQL made of the text.
        EXPECT_TRUE(query.value(0).isNull()) << query.value(0).toString().toStdString();
      }
    }
    // The query lives in this block and goes before the connection is dropped.
    db.close();
  }
  // The last handle is cleared before removeDatabase, because Qt reports a connection still in use
  // while a QSqlDatabase copy of it exists.
  db = QSqlDatabase();
  QSqlDatabase::removeDatabase(QStringLiteral("ranksql"));
}
