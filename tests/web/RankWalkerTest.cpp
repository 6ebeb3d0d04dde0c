// The rank walker through the real pane against fixture result pages.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include "platform/Gbk.h"
#include "platform/PagePane.h"
#include "ranking/ui/RankWalker.h"
#include "tests/support/GuiTestMain.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/SearchFixtures.h"
#include "tests/support/WalkerTargets.h"

using namespace tandor;
using namespace tandor::testing;

namespace {

// The controls of a starting page that a walker writes into.
struct StartingPage : WalkerTargets {
  // Waits up to 30 seconds for the ended counter to reach count. Tests pass the total number of
  // walks started on this page, so the second walk of a page waits for 2 and not for 1.
  bool waitForEnds(int count) {
    return waitUntil([&] { return ended >= count; }, 30000);
  }
};

// Collects the text of every column of one top-level row. A row that does not exist gives an empty
// list, so a comparison fails with a readable difference instead of dereferencing a null item.
QStringList rowOf(QTreeWidget* list, int row) {
  QStringList columns;
  QTreeWidgetItem* item = list->topLevelItem(row);
  for (int c = 0; item && c < list->columnCount(); ++c) columns << item->text(c);
  return columns;
}

}  // namespace

// Four other hosts come before the site, so it is the fifth natural entry. With the two promoted
// entries above them, the expected overall rank is 2 + 5 = 7, on page one.
TEST(RankWalker, BaiduSiteFifthNaturalBelowTwoPromotedOnPageOne) {
  QStringList hosts = otherHosts(4);
  hosts << "www.mysite.com" << otherHosts(5, 5);
  serveBaiduPages("seo工具", {baiduResultPage(2, hosts)});
  StartingPage page;
  page.walk("seo工具", 1, "www.mysite.com", 10);
  ASSERT_TRUE(page.waitForEnds(1));
  ASSERT_EQ(page.baidu->topLevelItemCount(), 1);
  EXPECT_EQ(rowOf(page.baidu, 0),
            (QStringList{"seo工具", "搜索排名为7(推广2 - 自然5)", "第1页", "2008-5-6 "}));
  EXPECT_EQ(page.baiduStatus->text(), QStringLiteral("百度关键字查询完毕！"));
  // The start button is enabled again only after the walk has ended, so this also checks that the
  // walk released the page's controls.
  EXPECT_TRUE(page.start->isEnabled());
}

TEST(RankWalker, BaiduSiteOnPageThreeHasNoPromotedCount) {
  // Page one has 3 promoted and 10 natural entries, page two has 10 more starting at 11, and page
  // three has 3 more starting at 21 before the site. The natural rank is therefore 10 + 10 + 4 =
  // 24, and the expected text counts no promoted entries even though page one had three.
  serveBaiduPages("page3",
                  {baiduResultPage(3, otherHosts(10)), baiduResultPage(0, otherHosts(10, 11), 11),
                   baiduResultPage(0, otherHosts(3, 21) << "www.mysite.com", 21)});
  fixtureWeb().clearRequests();
  StartingPage page;
  page.walk("page3", 1, "www.mysite.com", 10);
  ASSERT_TRUE(page.waitForEnds(1));
  EXPECT_EQ(rowOf(page.baidu, 0).mid(1, 2), (QStringList{"搜索排名为24(推广0 - 自然24)", "第3页"}));
  // One request per result page: the walk stops at page three, where the site was found.
  EXPECT_EQ(fixtureWeb().requestsTo(QStringLiteral("www.baidu.com/s?wd=page3")).size(), 3);
}

TEST(RankWalker, BaiduOnePageWithoutTheSiteLoadsOnePageAndReportsNotFound) {
  // The second fixture page does contain the site, but the page limit of 1 means it must never be
  // asked for. The single recorded request shows that it was not.
  serveBaiduPages("absent",
                  {baiduResultPage(1, otherHosts(10)), baiduResultPage(0, {"www.mysite.com"})});
  fixtureWeb().clearRequests();
  StartingPage page;
  page.walk("absent", 1, "www.mysite.com", 1);
  ASSERT_TRUE(page.waitForEnds(1));
  // Gives a stray request for page two time to arrive and be recorded before the request list is
  // checked.
  pump(300);
  EXPECT_EQ(fixtureWeb().requestsTo(QStringLiteral("www.baidu.com/")),
            QStringList{"www.baidu.com/s?wd=absent&pn=0"});
  EXPECT_EQ(rowOf(page.baidu, 0), (QStringList{"absent", "在1-1页中未查询到结果", "--", "--"}));
  EXPECT_EQ(page.baiduStatus->text(), QStringLiteral("百度关键字查询完毕，未查询到结果！"));
  EXPECT_TRUE(page.start->isEnabled());
}

TEST(RankWalker, BaiduPromotedSiteIsRefusedWithoutRow) {
  // The first entry is a promoted entry for the site itself. The walk ends with exactly one
  // refusal message box, writes no row and leaves the status empty.
  serveBaiduPages("paid", {baiduResultPage(1, QStringList{"paid:www.mysite.com"}
                                                  << otherHosts(3) << "www.mysite.com")});
  MessageScript messages;
  StartingPage page;
  page.walk("paid", 1, "www.mysite.com", 10);
  ASSERT_TRUE(page.waitForEnds(1));
  EXPECT_EQ(page.baidu->topLevelItemCount(), 0);
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_EQ(messages->shown[0].text,
            QStringLiteral("您的站为百度推广站，程序拒绝检查百度推广站的排名！"));
  EXPECT_EQ(messages->shown[0].caption, QStringLiteral("愤怒提示"));
  EXPECT_TRUE(page.baiduStatus->text().isEmpty());
  EXPECT_TRUE(page.start->isEnabled());
}

TEST(RankWalker, AddressInOtherLetterCaseIsNotFound) {
  // The host is compared with its letter case intact, so an entry differing only in case counts as
  // absent.
  serveBaiduPages("case", {baiduResultPage(0, {"www.MySite.com"})});
  StartingPage page;
  page.walk("case", 1, "www.mysite.com", 1);
  ASSERT_TRUE(page.waitForEnds(1));
  EXPECT_EQ(rowOf(page.baidu, 0).at(1), QStringLiteral("在1-1页中未查询到结果"));
}

TEST(RankWalker, TwoIdenticalBaiduKeywordsEndWithOneRow) {
  serveBaiduPages("twice", {baiduResultPage(0, {"www.mysite.com"})});
  StartingPage page;
  // Both walks end, which makes two ends, yet the list holds a single row for the repeated
  // keyword.
  page.walk("twice", 1, "www.mysite.com", 10);
  page.walk("twice", 1, "www.mysite.com", 10);
  ASSERT_TRUE(page.waitForEnds(2));
  EXPECT_EQ(page.baidu->topLevelItemCount(), 1);
}

TEST(RankWalker, GoogleFirstPageRuleGivesTheEntryNumber) {
  // Engine 2 is the Google walk. The site follows two other hosts on the first page, so its entry
  // number is 3; the Google row has three columns, one fewer than the Baidu row.
  serveGooglePages("gfirst",
                   {googleFirstPage(otherHosts(2) << "www.mysite.com" << otherHosts(7, 3))});
  StartingPage page;
  page.walk("gfirst", 2, "www.mysite.com", 10);
  ASSERT_TRUE(page.waitForEnds(1));
  EXPECT_EQ(rowOf(page.google, 0), (QStringList{"gfirst", "第3位", "第1页"}));
  EXPECT_EQ(page.googleStatus->text(), QStringLiteral("谷歌关键字查询完毕！"));
}

TEST(RankWalker, GoogleMarkerRuleWithEitherMarker) {
  // resForm chooses which of the two markers the later Google page is built with. The expected
  // rank is the same for both: the page starts at 11 and the site follows two other hosts, so it
  // is entry 13 on page 2.
  const struct {
    const char* keyword;
    bool resForm;
  } cases[] = {{"gclnk", false}, {"gres", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keyword);
    serveGooglePages(c.keyword,
                     {googleFirstPage(otherHosts(10)),
                      googleLaterPage(otherHosts(2, 11) << "www.mysite.com", 11, c.resForm)});
    StartingPage page;
    page.walk(c.keyword, 2, "www.mysite.com", 10);
    ASSERT_TRUE(page.waitForEnds(1));
    EXPECT_EQ(rowOf(page.google, 0), (QStringList{c.keyword, "第13位", "第2页"}));
  }
}

TEST(RankWalker, GoogleNotFoundRowAndProgressAfterTheIncrease) {
  serveGooglePages("gnone",
                   {googleFirstPage(otherHosts(10)), googleLaterPage(otherHosts(10, 11), 11)});
  StartingPage page;
  QStringList statuses;
  page.walk("gnone", 2, "www.mysite.com", 2);
  // The status is sampled on every poll of the wait, because the per-page progress text is
  // replaced by the final text before the walk ends and would otherwise be missed.
  ASSERT_TRUE(waitUntil([&] {
    if (!statuses.contains(page.googleStatus->text())) statuses << page.googleStatus->text();
    return page.ended >= 1;
  }));
  EXPECT_EQ(rowOf(page.google, 0), (QStringList{"gnone", "在1-2页中未查询到结果", "--"}));
  // Shows that a progress status was written while pages were being read; the final not-found
  // status is checked next.
  EXPECT_TRUE(statuses.contains(QStringLiteral("正在查询第 1 页")));
  EXPECT_EQ(page.googleStatus->text(), QStringLiteral("谷歌关键字查询完毕，未查询到结果！"));
}

TEST(RankWalker, StopsWritingWhenTheStartingPageIsDestroyed) {
  serveBaiduPages("gone", {baiduResultPage(0, {"www.mysite.com"})});
  // The answer for page one is held back for 800 ms, so the starting page is destroyed while the
  // walker is still waiting for it.
  fixtureWeb().answerSlowly(fromGbk(BaiduResultAddress("gone", 0)), 800);
  auto page = std::make_unique<StartingPage>();
  QPointer<TFm_Search> walker = page->walk("gone", 1, "www.mysite.com", 10);
  pump(100);
  page.reset();
  // The walker is expected to go away with its starting page. The pump afterwards runs past the
  // 800 ms delay so that a late answer would reach any code still holding the page.
  EXPECT_TRUE(waitUntil([&] { return walker.isNull(); }, 5000));
  pump(1200);  // the slow answer arrives after the page went: nothing may touch it
}

TEST(RankWalker, UnreadablePositionReachesTheErrorBoxAndLeavesThePageUsable) {
  // The position value in the entry's click handler is not a number. The walk must report it in
  // one error box that quotes the value, write no row, and re-enable start.
  fixtureWeb().addPage(fromGbk(BaiduResultAddress("broken", 0)),
                       "<html><body><a onmousedown=\"return c({'fm':'as','p1':abc})\" "
                       "href=\"http://www.mysite.com/\">x</a></body></html>");
  MessageScript messages;
  StartingPage page;
  page.walk("broken", 1, "www.mysite.com", 10);
  ASSERT_TRUE(page.waitForEnds(1));
  EXPECT_EQ(page.baidu->topLevelItemCount(), 0);
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_EQ(messages->shown[0].kind, ShownMessage::Error);
  EXPECT_TRUE(messages->shown[0].text.contains(QStringLiteral("abc")));
  EXPECT_TRUE(page.start->isEnabled());
}

// A result page that does not load is asked for once more; when it loads then, the walk goes on
// as if nothing had happened.
TEST(RankWalker, PageThatFailsOnceIsAskedForAgain) {
  const QString address = fromGbk(BaiduResultAddress("flaky", 0));
  fixtureWeb().neverAnswer(address);
  fixtureWeb().clearRequests();
  // Each pane load is limited to 1.5 seconds here, so the unanswered first request fails quickly.
  ShortPaneTimeLimit limit(1500);
  StartingPage page;
  page.walk("flaky", 1, "www.mysite.com", 3);
  ASSERT_TRUE(
      waitUntil([&] { return !fixtureWeb().requestsTo(FixtureWeb::keyOf(address)).isEmpty(); }));
  // The page is served only after its first request has been seen. The first attempt therefore
  // fails by the time limit and the repeated one succeeds, giving exactly two requests and an
  // ordinary found row.
  serveBaiduPages("flaky", {baiduResultPage(0, otherHosts(2) << "www.mysite.com")});
  ASSERT_TRUE(page.waitForEnds(1));
  EXPECT_EQ(fixtureWeb().requestsTo(FixtureWeb::keyOf(address)).size(), 2);
  EXPECT_EQ(rowOf(page.baidu, 0).mid(1, 2), (QStringList{"搜索排名为3(推广0 - 自然3)", "第1页"}));
  EXPECT_FALSE(IsUnopenedRow(*page.baidu->topLevelItem(0)));
}

// A result page that never loads ends the walk with a row naming the page, not with a rank or
// the not-found text; the status says the query did not finish, and a later walk's ending does not
// cover that up.
TEST(RankWalker, PageThatNeverLoadsEndsWithAnUnopenedRow) {
  // Engine 1 is the Baidu walk with four-column rows, and engine 2 is the Google walk with
  // three-column rows. In both cases page one loads without the site and page two never answers.
  const struct {
    int engine;
    QStringList row;
    const char* status;
  } cases[] = {
      {1, {"dead", "第2页无法打开", "--", "--"}, "百度关键字查询未完成：第2页无法打开！"},
      {2, {"dead", "第2页无法打开", "--"}, "谷歌关键字查询未完成：第2页无法打开！"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.engine);
    const bool baidu = c.engine == 1;
    if (baidu) {
      serveBaiduPages("dead", {baiduResultPage(0, otherHosts(10))});
      serveBaiduPages("alive", {baiduResultPage(0, {"www.mysite.com"})});
    } else {
      serveGooglePages("dead", {googleFirstPage(otherHosts(10))});
      serveGooglePages("alive", {googleFirstPage({"www.mysite.com"})});
    }
    const QString second =
        fromGbk(baidu ? BaiduResultAddress("dead", 1) : GoogleResultAddress("dead", 1));
    fixtureWeb().neverAnswer(second);
    fixtureWeb().clearRequests();
    ShortPaneTimeLimit limit(1000);
    StartingPage page;
    page.walk("dead", c.engine, "www.mysite.com", 5);
    ASSERT_TRUE(page.waitForEnds(1));
    QTreeWidget* list = baidu ? page.baidu : page.google;
    QLabel* status = baidu ? page.baiduStatus : page.googleStatus;
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(rowOf(list, 0), c.row);
    EXPECT_TRUE(IsUnopenedRow(*list->topLevelItem(0)));
    EXPECT_EQ(status->text(), QString::fromUtf8(c.status));
    // The unanswered page is asked for twice, once plus one repeat, before the walk gives up on
    // it.
    EXPECT_EQ(fixtureWeb().requestsTo(FixtureWeb::keyOf(second)).size(), 2);
    EXPECT_TRUE(page.start->isEnabled());
    page.walk("alive", c.engine, "www.mysite.com", 5);
    ASSERT_TRUE(page.waitForEnds(2));
    EXPECT_EQ(list->topLevelItemCount(), 2);
    // The later walk adds its own row but leaves the unfinished status in place, so that status is
    // still visible.
    EXPECT_EQ(status->text(), QString::fromUtf8(c.status));
  }
}

// Pages that load fine but are not result pages are never read as a rank or as "not found": the
// row says what came back and is no answer. A verification page is not asked for again; any
// other such page is, once, after a pause.
TEST(RankWalker, PagesThatAreNoResultPageEndUnanswered) {
  const struct {
    const char* keyword;
    int engine;
    // A default-constructed array is null, which selects the redirect case. QByteArray(" ") is not
    // null, so it is served as a body holding one space.
    QByteArray page;  // empty: a redirect to Google's verification page
    const char* text;
    int requests;
  } cases[] = {
      {"www.mysite.com", 1, baiduVerificationPage("www.mysite.com"), "百度要求安全验证", 1},
      {"www.mysite.com", 2, {}, "谷歌要求人机验证", 1},
      {"emptybody", 1, QByteArray(" "), "第1页不是搜索结果页", 2},
      {"unrelated", 2, unrelatedPage("www.mysite.com"), "第1页不是搜索结果页", 2},
      {"svcerror", 1, serviceErrorPage(), "第1页不是搜索结果页", 2},
  };
  // Shortens the pause before a repeated request so that the cases finish quickly. The usual 2000
  // ms pause is set again after the loop.
  TFm_Search::setRetryPauseMs(200);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keyword + std::to_string(c.engine));
    const bool baidu = c.engine == 1;
    const QString address = fromGbk(baidu ? BaiduResultAddress(toGbk(c.keyword), 0)
                                          : GoogleResultAddress(toGbk(c.keyword), 0));
    if (c.page.isNull()) {
      serveGoogleSorryRedirect(address, c.keyword);
    } else {
      fixtureWeb().addPage(address, c.page);
    }
    fixtureWeb().clearRequests();
    StartingPage page;
    page.walk(c.keyword, c.engine, "www.mysite.com", 3);
    ASSERT_TRUE(page.waitForEnds(1));
    QTreeWidget* list = baidu ? page.baidu : page.google;
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(rowOf(list, 0).mid(0, 3), (QStringList{c.keyword, c.text, "--"}));
    EXPECT_TRUE(IsUnopenedRow(*list->topLevelItem(0)));
    EXPECT_EQ((baidu ? page.baiduStatus : page.googleStatus)->text(),
              (baidu ? QStringLiteral("百度") : QStringLiteral("谷歌")) +
                  QStringLiteral("关键字查询未完成：") + c.text + QStringLiteral("！"));
    // A verification page is asked for once. Any other page that is not a result page is asked for
    // twice, which is the original request plus one repeat.
    EXPECT_EQ(fixtureWeb().requestsTo(FixtureWeb::keyOf(address)).size(), c.requests);
  }
  TFm_Search::setRetryPauseMs(2000);
}

// The engines' own no-results pages are result pages: the walk goes on and ends not found.
TEST(RankWalker, GenuineNoResultsPagesGiveTheNotFoundRow) {
  // Each engine serves its own no-results page for both of the two pages the walk may read. The
  // walk continues through them and ends with the ordinary not-found row over pages 1 to 2.
  serveBaiduPages("nores", {baiduNoResultsPage("nores"), baiduNoResultsPage("nores")});
  serveGooglePages("nores", {googleNoResultsPage("nores"), googleNoResultsPage("nores")});
  StartingPage page;
  page.walk("nores", 1, "www.mysite.com", 2);
  page.walk("nores", 2, "www.mysite.com", 2);
  ASSERT_TRUE(page.waitForEnds(2));
  EXPECT_EQ(rowOf(page.baidu, 0), (QStringList{"nores", "在1-2页中未查询到结果", "--", "--"}));
  EXPECT_EQ(rowOf(page.google, 0), (QStringList{"nores", "在1-2页中未查询到结果", "--"}));
  EXPECT_FALSE(IsUnopenedRow(*page.baidu->topLevelItem(0)));
  EXPECT_FALSE(IsUnopenedRow(*page.google->topLevelItem(0)));
}

// After a verification page, the engine's other walks of the query ask it nothing more; the
// other engine goes on.
TEST(RankWalker, VerificationEndsTheEnginesOtherWalksOfTheQuery) {
  fixtureWeb().addPage(fromGbk(BaiduResultAddress("vfirst", 0)), baiduVerificationPage("vfirst"));
  serveBaiduPages("vsecond", {baiduResultPage(0, {"www.mysite.com"})});
  serveGooglePages("vsecond", {googleFirstPage({"www.mysite.com"})});
  fixtureWeb().clearRequests();
  // The walks share one VerifiedEngines object. After the vfirst walk meets Baidu's verification
  // page, a later Baidu walk on the same object writes the verification row without sending any
  // request, while the Google walk still runs and finds the site.
  auto verified = std::make_shared<VerifiedEngines>();
  StartingPage page;
  page.walk("vfirst", 1, "www.mysite.com", 3, verified);
  ASSERT_TRUE(page.waitForEnds(1));
  page.walk("vsecond", 1, "www.mysite.com", 3, verified);
  page.walk("vsecond", 2, "www.mysite.com", 3, verified);
  ASSERT_TRUE(page.waitForEnds(3));
  EXPECT_EQ(rowOf(page.baidu, 1), (QStringList{"vsecond", "百度要求安全验证", "--", "--"}));
  EXPECT_TRUE(IsUnopenedRow(*page.baidu->topLevelItem(1)));
  EXPECT_EQ(rowOf(page.google, 0), (QStringList{"vsecond", "第1位", "第1页"}));
  EXPECT_TRUE(fixtureWeb().requestsTo(QStringLiteral("www.baidu.com/s?wd=vsecond")).isEmpty());
}

// Characters that change an address's meaning reach the engine as part of the keyword.
TEST(RankWalker, KeywordsAreSentAsTyped) {
  fixtureWeb().clearRequests();
  StartingPage page;
  // The characters #, &, +, space and % would change the meaning of the address if left raw. The
  // expected targets show them percent-encoded inside the keyword parameter, with the walk's own
  // pn or start parameter following them.
  page.walk("a#frag", 1, "www.mysite.com", 1);
  page.walk("a&pn=90", 1, "www.mysite.com", 1);
  page.walk("c++ 100%", 2, "www.mysite.com", 1);
  ASSERT_TRUE(page.waitForEnds(3));
  QList<QByteArray> targets;
  for (const RecordedRequest& request : fixtureWeb().recordedRequests()) targets << request.target;
  EXPECT_TRUE(targets.contains("http://www.baidu.com/s?wd=a%23frag&pn=0"));
  EXPECT_TRUE(targets.contains("http://www.baidu.com/s?wd=a%26pn=90&pn=0"));
  EXPECT_TRUE(targets.contains(
      "http://www.google.cn/search?hl=zh-CN&newwindow=1&q=c%2B%2B%20100%25&start=0&sa=N"));
}

// A found row carries the address of the site's page that ranks, cut from the entry as the pane
// serialises it, on both engines and both Google rules.
TEST(RankWalker, FoundRowsCarryTheRankingPage) {
  serveBaiduPages("rpage", {baiduResultPage(1, otherHosts(3) << "www.mysite.com")});
  serveGooglePages("rpage", {googleFirstPage(otherHosts(2) << "www.mysite.com")});
  serveGooglePages("rlater",
                   {googleFirstPage(otherHosts(10)), googleLaterPage({"www.mysite.com"}, 11)});
  StartingPage page;
  page.walk("rpage", 1, "www.mysite.com", 2);
  page.walk("rpage", 2, "www.mysite.com", 2);
  page.walk("rlater", 2, "www.mysite.com", 2);
  ASSERT_TRUE(page.waitForEnds(3));
  ASSERT_EQ(page.baidu->topLevelItemCount(), 1);
  ASSERT_EQ(page.google->topLevelItemCount(), 2);
  EXPECT_EQ(RankingPageOfRow(*page.baidu->topLevelItem(0)),
            QStringLiteral("http://www.mysite.com/"));
  for (int row = 0; row < 2; ++row)
    EXPECT_EQ(RankingPageOfRow(*page.google->topLevelItem(row)),
              QStringLiteral("http://www.mysite.com/"));
  // The lists show their own columns only.
  EXPECT_EQ(rowOf(page.google, 0).size(), 3);
}
