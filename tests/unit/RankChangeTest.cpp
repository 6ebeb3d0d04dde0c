// What moved since the last check: the change rules, the look back at the stored rows, the
// ranking page kept beside a saved row, and the last two checks of each keyword.
#include <gtest/gtest.h>

#include "data/DataModule.h"
#include "platform/Gbk.h"
#include "ranking/RankChange.h"
#include "ranking/RankRules.h"
#include "ranking/RankStore.h"
#include "tests/unit/DatabaseFixture.h"

using namespace tandor;
using namespace tandor::testing;

TEST(RankChange, RulesOnTheNaturalPosition) {
  const struct {
    const char* before;  // nullptr: no check before
    const char* now;
    const char* change;
  } cases[] = {
      {"第5位", "第3位", "↑2"},
      {"第3位", "第12位", "↓9"},
      {"第3位", "第3位", "持平"},
      // Baidu compares the natural part; promoted entries above do not count.
      {"搜索排名为7(推广2 - 自然5)", "搜索排名为5(推广0 - 自然5)", "持平"},
      {"搜索排名为9(推广1 - 自然8)", "搜索排名为5(推广2 - 自然3)", "↑5"},
      {"在1-10页中未查询到结果", "第7位", "新进"},
      {"第7位", "在1-10页中未查询到结果", "跌出"},
      {"在1-10页中未查询到结果", "在1-5页中未查询到结果", "持平"},
      {nullptr, "第1位", "首次"},
      {nullptr, "在1-10页中未查询到结果", "首次"},
      // A row that is no answer has no change.
      {"第1位", "第2页无法打开", ""},
      {"第1位", "百度要求安全验证", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.now);
    const std::optional<QString> before =
        c.before ? std::optional<QString>(QString::fromUtf8(c.before)) : std::nullopt;
    EXPECT_EQ(RankChangeText(before, QString::fromUtf8(c.now)), QString::fromUtf8(c.change));
  }
}

TEST(RankChange, RankingPageIsTheFirstLinkIntoTheSite) {
  const std::string entry =
      gbk("(0,'','','clnk','1','')\"><A href=\"http://www.other.com/x\">a</A>"
          "<A href=\"http://www.mysite.com.cn/\">b</A><A "
          "href=\"http://www.mysite.com/news/a.html?id=1&amp;p=2\">c</A>"
          "<A href=\"http://www.mysite.com/\">d</A>");
  EXPECT_EQ(RankingPageOf(entry, "www.mysite.com"), "http://www.mysite.com/news/a.html?id=1&p=2");
  EXPECT_EQ(RankingPageOf(entry, "www.absent.com"), "");
}

class StoredChecks : public ::testing::TestWithParam<DatabaseKind> {
 protected:
  void SetUp() override { SKIP_WITHOUT_SERVER(GetParam()); }
  DatabaseFolder folder{true, GetParam()};

  void save(const QString& when, const QList<RankResultRow>& baidu,
            const QList<RankResultRow>& google = {}) {
    SaveRankResults(QStringLiteral("www.mysite.com"), RankSettings{}, baidu, google,
                    QDateTime::fromString(when, Qt::ISODate));
  }
};

// Three days of rows: the change looks back past rows of other keywords and sites, an earlier
// row of the same second, and never takes a row that is no check.
TEST_P(StoredChecks, ChangeLooksBackToThePreviousCheckOfTheSameKeyword) {
  save("2026-12-07T09:00:00", {{"seo", "搜索排名为8(推广0 - 自然8)", "第1页", "2026-12-1", ""},
                               {"tools", "在1-10页中未查询到结果", "--", "--"}});
  SaveRankResults(QStringLiteral("www.other.com"), RankSettings{},
                  {{"seo", "搜索排名为1(推广0 - 自然1)", "第1页", "", ""}}, {},
                  QDateTime::fromString("2026-12-08T09:00:00", Qt::ISODate));
  save("2026-12-08T09:00:00", {{"seo", "第2页无法打开", "--", "--"}});
  save("2026-12-09T09:00:00",
       {{"seo", "搜索排名为5(推广2 - 自然3)", "第1页", "2026-12-8",
         "http://www.mysite.com/seo.html"},
        {"tools", "搜索排名为4(推广0 - 自然4)", "第1页", "2026-12-8", ""}},
       {{"seo", "第4位", "第1页", "http://www.mysite.com/"}});

  const QList<QList<StoredCheck>> baidu =
      LastTwoChecks(SearchEngine::Baidu, QStringLiteral("www.mysite.com"));
  ASSERT_EQ(baidu.size(), 2);
  const StoredCheck& seoNow = baidu[0].first();
  EXPECT_EQ(seoNow.keyword, QStringLiteral("seo"));
  EXPECT_EQ(seoNow.rankingPage, QStringLiteral("http://www.mysite.com/seo.html"));
  EXPECT_EQ(StoredRankChange(SearchEngine::Baidu, seoNow), QStringLiteral("↑5"));
  ASSERT_EQ(baidu[1].size(), 2);
  EXPECT_EQ(RankChangeText(baidu[1][1].rankText, baidu[1][0].rankText), QStringLiteral("新进"));
  EXPECT_EQ(baidu[1][1].saved, QDateTime::fromString("2026-12-07T09:00:00", Qt::ISODate));

  const QList<QList<StoredCheck>> google =
      LastTwoChecks(SearchEngine::Google, QStringLiteral("www.mysite.com"));
  ASSERT_EQ(google.size(), 1);
  ASSERT_EQ(google[0].size(), 1);
  EXPECT_EQ(StoredRankChange(SearchEngine::Google, google[0][0]), QStringLiteral("首次"));
  EXPECT_EQ(google[0][0].rankingPage, QStringLiteral("http://www.mysite.com/"));
}

// A database from before the ranking pages were kept has no table for them: rows show no page,
// and the first save with one makes the table.
TEST_P(StoredChecks, DatabaseWithoutTheRankingPageTable) {
  save("2026-12-07T09:00:00", {{"seo", "搜索排名为8(推广0 - 自然8)", "第1页", "", ""}});
  EXPECT_FALSE(
      DM().ADOC.TableNames().contains(QStringLiteral("Key_RankPage"), Qt::CaseInsensitive));
  EXPECT_EQ(StoredRankingPage(SearchEngine::Baidu, 1), QString());
  save("2026-12-08T09:00:00",
       {{"seo", "搜索排名为8(推广0 - 自然8)", "第1页", "", "http://www.mysite.com/a"}});
  EXPECT_TRUE(DM().ADOC.TableNames().contains(QStringLiteral("Key_RankPage"), Qt::CaseInsensitive));
  EXPECT_EQ(StoredRankingPage(SearchEngine::Baidu, 2), QStringLiteral("http://www.mysite.com/a"));
}

INSTANTIATE_TEST_SUITE_P(BothKinds, StoredChecks,
                         ::testing::Values(DatabaseKind::File, DatabaseKind::Server), KindName);
