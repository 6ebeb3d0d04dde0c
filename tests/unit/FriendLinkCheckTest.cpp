// The friend-link check's cuts: the partner list from the link-check service page and the values
// from each partner's pages. Texts are written in UTF-8 here and handed over as GBK.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Endpoints.h"
#include "platform/Gbk.h"
#include "tools/FriendLinkCheck.h"

using namespace tandor;

namespace {

// One row of the service page as the link-check service writes it.
std::string ServiceRow(const std::string& href) {
  // The spacing in "id =linkhref" and the count span follow the service page, so the cut is tried
  // on that exact markup.
  return "<tr><td><a target=_blank href=\"http://" + href +
         "\" id =linkhref>link</a></td><td><span id=baiducountspan>12</span></td></tr>";
}

// The rows are wrapped in one table, and an empty list gives a page with no rows.
std::string ServicePage(const std::vector<std::string>& hrefs) {
  std::string page = "<html><body><table>";
  for (const std::string& href : hrefs) page += ServiceRow(href);
  return page + "</table></body></html>";
}

}  // namespace

TEST(FriendLinkCheck, CollectsPartnerHostsAndChecksAllButFirstAndLast) {
  struct Case {
    const char* name;
    std::vector<std::string> hrefs;
    std::vector<std::string> collected;
    std::vector<size_t> checked;
  };
  const Case cases[] = {
      {"hosts with and without a path",
       {"www.mysite.com/", "www.a.com/", "www.b.com/dir/page.html", "www.c.com"},
       {"www.mysite.com", "www.a.com", "www.b.com", "www.c.com", ""},
       {1, 2, 3}},
      {"the same partner twice is listed once",
       {"www.mysite.com/", "www.a.com/", "www.b.com/", "www.a.com/other.htm"},
       {"www.mysite.com", "www.a.com", "www.b.com", ""},
       {1, 2}},
      {"one link gives two entries and no check", {"www.mysite.com/"}, {"www.mysite.com", ""}, {}},
      {"no link gives one empty entry", {}, {""}, {}},
      {"three entries check the middle one",
       {"www.mysite.com/", "www.a.com/"},
       {"www.mysite.com", "www.a.com", ""},
       {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> collected = CollectPartnerAddresses(ServicePage(c.hrefs));
    EXPECT_EQ(collected, c.collected);
    // PartnerPositions is given the size of the collected list, its trailing empty entry included.
    EXPECT_EQ(PartnerPositions(collected.size()), c.checked);
  }
}

TEST(FriendLinkCheck, CutsCountSnapshotAndPageRank) {
  struct Case {
    const char* name;
    std::string page;
    std::string count;
    std::string snapshot;
    std::string pageRank;
  };
  // The partner written as a.com/ with a size and a date before 百度快照 makes a snapshot, and the
  // date is expected with the blank on each side.
  const std::string snapshotPage =
      "小说在起点中文网 a.com 的首页 a.com/ 12K 2008-5-1 - 百度快照 "
      "以下是网页中包含\"a.com\"的结果:";
  // The count is the text between 找到相关网页 and 篇, with 约 and blanks dropped, plus 篇; with no such
  // text the result is 篇 alone. A snapshot needs the partner written exactly, in the same case and
  // as a.com/. PageRank is the text between its markers and is empty when they are absent.
  const Case cases[] = {
      {"count with 约", "把百度设为主页百度一下，找到相关网页约12,300篇，用时0.01秒", "12,300篇",
       "", ""},
      {"count without 约 and with blanks", "把百度设为主页百度一下，找到相关网页\n 3 篇，用时",
       "3篇", "", ""},
      {"a count page without markers gives 篇 alone", "没有找到相关网页", "篇", "", ""},
      {"the snapshot date keeps its blanks", snapshotPage, "篇", " 2008-5-1 ", ""},
      {"a snapshot of another site is no snapshot",
       "小说在起点中文网 b.com/ 12K 2008-5-1 - 百度快照 以下是网页中包含\"a.com\"的结果:", "篇", "",
       ""},
      {"a partner written in another case is not found",
       "小说在起点中文网 A.com/ 12K 2008-5-1 - 百度快照 以下是网页中包含\"a.com\"的结果:", "篇", "",
       ""},
      {"PageRank between its markers", "<div>a.com <span class=\"pr\">4</span> ，近期更新</div>",
       "篇", "", "4"},
      {"a PageRank page without markers", "<div>查询失败</div>", "篇", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each page is handed over as GBK and each result is decoded back, so the comparisons are on
    // QString.
    const std::string page = gbk(c.page.c_str());
    EXPECT_EQ(fromGbk(PartnerBaiduCount(page)), QString::fromStdString(c.count));
    EXPECT_EQ(fromGbk(PartnerSnapshot(page, "a.com")), QString::fromStdString(c.snapshot));
    EXPECT_EQ(fromGbk(PartnerPageRank(page)), QString::fromStdString(c.pageRank));
  }
}

// The host matches only in the same case, and an empty host never matches.
TEST(FriendLinkCheck, LinkBackIsCaseSensitive) {
  const std::string markup = "<A href=\"http://www.MySite.com/\">my site</A>";
  EXPECT_TRUE(LinksBack(markup, "www.MySite.com"));
  EXPECT_FALSE(LinksBack(markup, "www.mysite.com"));
  EXPECT_FALSE(LinksBack(markup, ""));
}

TEST(FriendLinkCheck, RequestsAppendTheTextsUnchanged) {
  // Hosts are global, so the test sets its own and resets the defaults at the end. The reset still
  // runs when an EXPECT fails, because EXPECT does not stop the test.
  Endpoints::setHost(Endpoint::LinkCheck, "links.test");
  Endpoints::setHost(Endpoint::PartnerPageRank, "pr.test");
  Endpoints::setHost(Endpoint::BaiduSearch, "baidu.test");
  EXPECT_EQ(LinkCheckRequest("www.MySite.com"), "http://links.test/?weburl=www.MySite.com&links=");
  // Only the colon of site: is encoded, as %3A; the partner text itself is appended unchanged.
  EXPECT_EQ(PartnerCountRequest("a.com"), "http://baidu.test/s?wd=site%3Aa.com");
  EXPECT_EQ(PartnerSnapshotRequest("a.com"), "http://baidu.test/s?wd=a.com");
  EXPECT_EQ(PartnerPageRankRequest("a.com"), "http://pr.test/index.php?url=a.com");
  EXPECT_EQ(PartnerHomeRequest("a.com"), "http://a.com");
  Endpoints::resetDefaults();
}
