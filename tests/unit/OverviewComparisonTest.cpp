// The day-to-day comparison's rules without windows: how each measure is read and judged, from
// the worked examples and the edge cases, and the nine judged in order.
#include <gtest/gtest.h>

#include "overview/OverviewComparison.h"

using namespace tandor;

// Numbers have "第", "位", "篇" and thousands commas removed first. A lower world rank counts as
// better. The snapshot compares only its dates, as dates, so 2008-05-19 equals 2008-5-19 and a
// size change alone is no change. An unreadable side gives changed=false and names the side at
// fault. The full 64-bit span is worked as 9223372036854775807 − (−9223372036854775808) =
// 18446744073709551615, which fits no qint64, so the difference is formed without sign.
TEST(OverviewComparison, VerdictsOfTheWorkedExamplesAndEdgeCases) {
  const struct {
    const char* name;
    Measure measure;
    const char* stored;
    const char* current;
    const char* verdict;
    bool changed;
  } cases[] = {
      {"PR up, blanks around the current value", Measure::PageRank, "3", " 4 ",
       "您网站的PR值提升了1位", true},
      {"PR same: the stored text as stored", Measure::PageRank, "3", "3", "贵站PR无变化 3", false},
      {"PR down", Measure::PageRank, "5", "3", "您网站的PR值下降了2位", true},
      {"world rank better", Measure::WorldRank, "第12,345位", "第12,300位",
       "贵站世界排名提升了45位", true},
      {"world rank worse, every separator removed", Measure::WorldRank, "第1,234,567位",
       "第1,234,600位", "贵站世界排名下浮了33位", true},
      {"world rank same: the cleaned current text", Measure::WorldRank, "第12,345位", "第12,345位",
       "贵站世界排名无变化 12345", false},
      {"Baidu indexing down", Measure::BaiduPages, "1,200篇", "1,150篇", "百度收录减少了 50篇",
       true},
      {"Google indexing up", Measure::GooglePages, "100篇", "1,100篇", "谷歌收录增加了 1000篇",
       true},
      {"Yahoo indexing same", Measure::YahooPages, "0篇", "0篇", "贵站雅虎收录无变化 0篇", false},
      {"Baidu backlinks up", Measure::BaiduLinks, "321篇", "400篇", "百度反链增加了 79篇", true},
      {"Google backlinks down", Measure::GoogleLinks, "1,020篇", "20篇", "谷歌反链减少了 1000篇",
       true},
      {"Yahoo backlinks same", Measure::YahooLinks, "800篇", "800篇", "贵站雅虎反链无变化 800篇",
       false},
      {"snapshot date changed", Measure::Snapshot, "12K 2008-5-19", "13K 2008-5-20",
       "快照有变化。原快照日期：2008-5-19 | 现快照日期：2008-5-20", true},
      {"snapshot size changed alone", Measure::Snapshot, "12K 2008-5-19", "13K 2008-5-19",
       "贵站的百度快照无变化 2008-5-19", false},
      {"snapshot dates written differently, same day", Measure::Snapshot, "12K 2008-05-19",
       "12K 2008-5-19", "贵站的百度快照无变化 2008-05-19", false},
      {"counts above the 32-bit range", Measure::BaiduPages, "2,147,483,647篇", "2,147,483,650篇",
       "百度收录增加了 3篇", true},
      {"counts at the ends of the 64-bit range", Measure::YahooLinks, "-9223372036854775808篇",
       "9,223,372,036,854,775,807篇", "雅虎反链增加了 18446744073709551615篇", true},
      {"site not indexed: no snapshot date", Measure::Snapshot, "该站未被收录.", "12K 2008-5-19",
       "无法对比：原数据“该站未被收录.”不是有效的日期", false},
      {"no world rank today", Measure::WorldRank, "第12,345位", "没有排名数据",
       "无法对比：现数据“没有排名数据”不是有效的数字", false},
      {"neither side readable", Measure::WorldRank, "没有排名数据", "第位",
       "无法对比：原数据“没有排名数据”不是有效的数字，现数据为空", false},
      {"count beyond 64 bits", Measure::GooglePages, "9,223,372,036,854,775,808篇", "1篇",
       "无法对比：原数据“9223372036854775808”不是有效的数字", false},
      {"blank after the digits", Measure::BaiduLinks, "800 篇", "800篇",
       "无法对比：原数据“800 ”不是有效的数字", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Verdict verdict =
        JudgeMeasure(c.measure, QString::fromUtf8(c.stored), QString::fromUtf8(c.current));
    EXPECT_EQ(verdict.text, QString::fromUtf8(c.verdict));
    EXPECT_EQ(verdict.changed, c.changed);
  }
}

// Leading whitespace and a sign are accepted. Anything trailing, a decimal point or full-width
// digits are rejected, as is any value beyond the qint64 maximum.
TEST(OverviewComparison, WholeNumbersAsTheComparisonReadsThem) {
  const struct {
    const char* text;
    std::optional<qint64> number;
  } cases[] = {
      {"42", 42},
      {"  42", 42},
      {"\t7", 7},
      {"+5", 5},
      {"-5", -5},
      {"42 ", {}},
      {"4a", {}},
      {"", {}},
      {"-", {}},
      {" ", {}},
      {"1.5", {}},
      {"２", {}},
      {"9223372036854775807", 9223372036854775807LL},
      {"9223372036854775808", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ReadWholeNumber(QString::fromUtf8(c.text)), c.number);
  }
}

// A world rank that cannot be read in the middle does not stop the later measures from being
// judged. The current texts are passed by reference and cleaned in place: the PR is trimmed, the
// snapshot is reduced to its date, and the markers and commas are removed.
TEST(OverviewComparison, AnUnreadableMeasureInTheMiddleLeavesTheOthersJudged) {
  const OverviewMeasures stored = {"3",     "12K 2008-5-19", "没有排名数据", "1,200篇", "100篇",
                                   "800篇", "321篇",         "1,020篇",      "800篇"};
  OverviewMeasures current = {" 4 ",   "13K 2008-5-20", "第12,300位", "1,150篇", "1,100篇",
                              "800篇", "400篇",         "20篇",       "750篇"};
  const auto verdicts = JudgeOverview(stored, current);
  const QStringList expected = {"您网站的PR值提升了1位",
                                "快照有变化。原快照日期：2008-5-19 | 现快照日期：2008-5-20",
                                "无法对比：原数据“没有排名数据”不是有效的数字",
                                "百度收录减少了 50篇",
                                "谷歌收录增加了 1000篇",
                                "贵站雅虎收录无变化 800篇",
                                "百度反链增加了 79篇",
                                "谷歌反链减少了 1000篇",
                                "雅虎反链减少了 50篇"};
  // Verdicts are indexed by the measure's enum value, so the expected list follows that order
  // whatever the judging order is.
  for (const Measure measure : kJudgingOrder) {
    const int index = static_cast<int>(measure);
    SCOPED_TRACE(index);
    EXPECT_EQ(verdicts[index].text, expected[index]);
  }
  // The current texts are left cleaned, so a second run judges alike.
  EXPECT_EQ(current.PR, QStringLiteral("4"));
  EXPECT_EQ(current.Baidukuaizhao, QStringLiteral("2008-5-20"));
  EXPECT_EQ(current.shijiepaiming, QStringLiteral("12300"));
  EXPECT_EQ(current.Baidushoulu, QStringLiteral("1150"));
  const auto again = JudgeOverview(stored, current);
  // Judging the cleaned texts again must repeat both the text and the changed flag.
  for (size_t i = 0; i < again.size(); ++i) {
    EXPECT_EQ(again[i].text, verdicts[i].text);
    EXPECT_EQ(again[i].changed, verdicts[i].changed);
  }
}
