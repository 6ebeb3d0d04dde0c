// The overview trend read from stored measure texts: which texts are numbers, and one site's
// line of one measure with its gaps.
#include <gtest/gtest.h>

#include "overview/OverviewTrend.h"

using namespace tandor;

// Each case pairs a measure with a stored text and the value it must read as, where nullopt means
// the text is a gap. Grouping commas and the trailing unit are accepted, but these all give no
// number: a bare unit, an empty text, a leading word before the digits, a minus sign, twenty
// digits, and a rank of zero.
TEST(OverviewTrend, StoredTextsReadAsNumbersOrAsGaps) {
  const struct {
    Measure measure;
    const char* text;
    std::optional<qint64> value;
  } cases[] = {
      {Measure::BaiduPages, "1,200篇", 1200},
      {Measure::GooglePages, "0篇", 0},
      {Measure::YahooLinks, "12,345,678篇", 12345678},
      {Measure::BaiduLinks, "篇", std::nullopt},
      {Measure::BaiduLinks, "", std::nullopt},
      {Measure::GoogleLinks, "约1,200篇", std::nullopt},
      {Measure::YahooPages, "-5篇", std::nullopt},
      {Measure::YahooPages, "99999999999999999999篇", std::nullopt},
      {Measure::WorldRank, "第12,345位", 12345},
      {Measure::WorldRank, "没有排名数据", std::nullopt},
      {Measure::WorldRank, "第0位", std::nullopt},
  };
  for (const auto& c : cases) {
    // The case's text is named in any failure message, since all cases share one assertion.
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ReadTrendValue(c.measure, QString::fromUtf8(c.text)), c.value);
  }
}

TEST(OverviewTrend, OneSitesMeasureOverItsDaysWithUnreadableDaysAsGaps) {
  // Builds a row for a site at midnight on the given day, setting only the Baidu pages and world
  // rank texts and leaving the other measures default.
  auto row = [](const char* site, int day, const char* baidu, const char* rank) {
    OverviewRow r{QString::fromUtf8(site), QDateTime(QDate(2008, 5, day), QTime(0, 0)), {}};
    r.measures.Baidushoulu = QString::fromUtf8(baidu);
    r.measures.shijiepaiming = QString::fromUtf8(rank);
    return r;
  };
  // The rows are out of date order, one site is spelled in upper case, and day 2 holds a "--" text
  // that is no number.
  const std::vector<OverviewRow> rows = {
      row("www.abc.com", 3, "1,300篇", "第900位"), row("www.xyz.cn", 1, "5篇", "第1位"),
      row("WWW.ABC.COM", 1, "1,200篇", "没有排名数据"), row("www.abc.com", 2, "--", "第1,000位"),
      row("www.abc.com", 4, "1,250篇", "第950位")};
  // The upper-case spelling of the same host adds no second site.
  EXPECT_EQ(OverviewSitesOf(rows), (QStringList{"www.abc.com", "www.xyz.cn"}));

  // Sorted by day, the upper-case row on day 1 reads 1200 and "--" on day 2 breaks the line. Days
  // 3 and 4 read 1300 and 1250, giving two runs, one gap and a largest value of 1300.
  const TrendLine pages = OverviewTrendOf(rows, QStringLiteral("www.abc.com"), Measure::BaiduPages);
  ASSERT_EQ(pages.runs.size(), 2u);
  EXPECT_EQ(*pages.runs[0][0].value, 1200);
  ASSERT_EQ(pages.runs[1].size(), 2u);
  EXPECT_EQ(*pages.runs[1][0].value, 1300);
  EXPECT_EQ(*pages.runs[1][1].value, 1250);
  ASSERT_EQ(pages.gaps.size(), 1u);
  EXPECT_EQ(pages.gaps[0].text, QStringLiteral("--"));
  EXPECT_EQ(pages.largest, 1300);

  // Day 1's rank text is a gap, while days 2 to 4 read 1000, 900 and 950, giving three points.
  const TrendLine rank = OverviewTrendOf(rows, QStringLiteral("www.abc.com"), Measure::WorldRank);
  EXPECT_EQ(rank.pointCount(), 3u);
  ASSERT_EQ(rank.gaps.size(), 1u);
  EXPECT_EQ(rank.gaps[0].at.date(), QDate(2008, 5, 1));
}
