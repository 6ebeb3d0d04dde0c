// The lookups of recent indexing, keyword density and spider view: their addresses and their
// marker tables applied to lookup page texts.
#include <gtest/gtest.h>

#include <QStringList>

#include "platform/Endpoints.h"
#include "platform/Gbk.h"
#include "tools/MarkerLookups.h"

using namespace tandor;

namespace {

// The values that a lookup's cuts give for a page text written in UTF-8.
QStringList Cut(const LookupRequest& lookup, const char* pageText) {
  // The page text is turned into GBK before cutting, since the cuts work on GBK bytes. The values
  // are turned back so they can be compared as readable text.
  QStringList values;
  for (const std::string& value : CutFields(gbk(pageText), lookup.cuts)) values << fromGbk(value);
  return values;
}

struct Case {
  const char* name;
  const char* page;
  QStringList values;
};

// Applies one lookup's cuts to each page and compares all values in order.
void CheckCases(const LookupRequest& lookup, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Cut(lookup, c.page), c.values);
  }
}

// The hosts are set so the addresses are predictable. The destructor restores the defaults even
// when an assertion ends a test early.
class MarkerLookups : public ::testing::Test {
 protected:
  MarkerLookups() {
    Endpoints::setHost(Endpoint::RecentIndexing, QStringLiteral("recent.test"));
    Endpoints::setHost(Endpoint::KeywordDensity, QStringLiteral("density.test"));
    Endpoints::setHost(Endpoint::SpiderView, QStringLiteral("spider.test"));
  }
  ~MarkerLookups() override { Endpoints::resetDefaults(); }
};

}  // namespace

// The site goes into the address as typed, letter case included. The five periods come in the
// order lm=1, 7, 30, 360, 0. Keywords keep their blank unescaped, and the page code passes
// through.
TEST_F(MarkerLookups, AddressesCarryTheInputsUnchanged) {
  QStringList recent;
  for (const LookupRequest& lookup : RecentIndexingLookups(QStringLiteral("Www.A.com")))
    recent << lookup.address;
  EXPECT_EQ(recent, (QStringList{"http://recent.test/baidu/Details.aspx?wd=Www.A.com&lm=1",
                                 "http://recent.test/baidu/Details.aspx?wd=Www.A.com&lm=7",
                                 "http://recent.test/baidu/Details.aspx?wd=Www.A.com&lm=30",
                                 "http://recent.test/baidu/Details.aspx?wd=Www.A.com&lm=360",
                                 "http://recent.test/baidu/Details.aspx?wd=Www.A.com&lm=0"}));
  EXPECT_EQ(KeywordDensityLookup(QStringLiteral("www.a.com"), QStringLiteral("网站 优化")).address,
            QStringLiteral("http://density.test/keywordsdensity.asp?weburl=www.a.com&keywords=网站 "
                           "优化&pagecode="));
  EXPECT_EQ(SpiderViewLookup(QStringLiteral("www.a.com"), QStringLiteral("GB2312")).address,
            QStringLiteral("http://spider.test/robots.asp?weburl=www.a.com&pagecode=GB2312"));
  EXPECT_EQ(SpiderViewLookup(QStringLiteral("www.a.com"), QStringLiteral("UTF-8")).address,
            QStringLiteral("http://spider.test/robots.asp?weburl=www.a.com&pagecode=UTF-8"));
}

// Each lookup has one cut. It takes the text between the bracketed site marker and the page-count
// end marker, trims it and appends "篇". Whenever a marker is missing or out of order, only "篇" is
// left. A site in another letter case misses the marker, so the cut begins at a fixed offset from
// the page start instead.
TEST_F(MarkerLookups, RecentIndexingCountFollowsTheSiteAsAsked) {
  const std::vector<LookupRequest> lookups = RecentIndexingLookups(QStringLiteral("www.a.com"));
  ASSERT_EQ(lookups.size(), 5u);
  for (const LookupRequest& lookup : lookups) ASSERT_EQ(lookup.cuts.size(), 1u);
  CheckCases(lookups[0],
             {
                 {"count with blanks around it",
                  "百度收录（ www.a.com ）  1,234 个页面,具体页面如下：\n1. 首页",
                  {"1,234篇"}},
                 {"no count page", "没有找到相关页面", {"篇"}},
                 {"end marker missing", "（ www.a.com ）12个页面", {"篇"}},
                 {"end marker before the site", "个页面,具体页面如下：（ www.a.com ）12", {"篇"}},
                 {"site in another letter case: the cut starts at the marker's length",
                  "Found （ WWW.A.COM ）12个页面,具体页面如下：",
                  {".COM ）12篇"}},
             });
  // Every period cuts the same way; only the address differs.
  for (const LookupRequest& lookup : lookups)
    EXPECT_EQ(Cut(lookup, "（ www.a.com ）7个页面,具体页面如下："), QStringList{"7篇"});
}

// The eight values each lie between their own marker and the next, are trimmed, and need ASCII
// colons. "Title:" misses its marker, which also ends the density field, so the density comes out
// empty. The title then starts at a fixed offset from the page start and runs to the keywords
// marker. Without a body marker, the description is empty.
TEST_F(MarkerLookups, DensityFieldsEachBetweenTheirOwnMarkers) {
  const LookupRequest lookup =
      KeywordDensityLookup(QStringLiteral("www.a.com"), QStringLiteral("seo"));
  CheckCases(lookup,
             {
                 {"every value with blanks around it",
                  "Result 网页大小:  12.5KB \n关键词长度: 3 关键词重复次数: 15 关键词总长度: 45 "
                  "关键词密度: 3.2% title: 我的 网站 keywords: 网站,工具 description: 一个网站 "
                  "body: 正文",
                  {"12.5KB", "3", "15", "45", "3.2%", "我的 网站", "网站,工具", "一个网站"}},
                 {"title marker in another case",
                  "Result 网页大小: 12KB 关键词长度: 3 关键词重复次数: 15 关键词总长度: 45 "
                  "关键词密度: 3.2% Title: 首页 keywords: k description: d body: b",
                  {"12KB", "3", "15", "45", "",
                   "t 网页大小: 12KB 关键词长度: 3 关键词重复次数: 15 关键词总长度: 45 关键词密度: "
                   "3.2% Title: 首页",
                   "k", "d"}},
                 {"body marker missing: the description has no end",
                  "网页大小: 12KB 关键词长度: 3 关键词重复次数: 15 关键词总长度: 45 关键词密度: 3% "
                  "title: t keywords: k description: d",
                  {"12KB", "3", "15", "45", "3%", "t", "k", ""}},
                 {"full-width colons match no marker",
                  "网页大小：12KB 关键词长度：3 关键词重复次数：15 关键词总长度：45 关键词密度：3% "
                  "title：t keywords：k description：d body：b",
                  {"", "", "", "", "", "", "", ""}},
             });
}

// The body runs from its marker to kSpiderViewFooter, keeps its inner line breaks and is trimmed
// at the end. Without the footer, the body is empty. A missed keywords marker empties the title,
// which ends at that marker, and moves the keywords start to a fixed offset.
TEST_F(MarkerLookups, SpiderBodyRunsUpToTheFooterWithItsLineBreaks) {
  const LookupRequest lookup =
      SpiderViewLookup(QStringLiteral("www.a.com"), QStringLiteral("GB2312"));
  const std::string footer = kSpiderViewFooter;
  const std::string page =
      "title: 首页 keywords: 网站 description: 介绍 body: \n第一行\n第二行\n\n"
      "第三行 \n" +
      footer + "\n";
  CheckCases(lookup,
             {
                 {"whole page", page.c_str(), {"首页", "网站", "介绍", "第一行\n第二行\n\n第三行"}},
                 {"no footer",
                  "title: 首页 keywords: 网站 description: 介绍 body: 正文",
                  {"首页", "网站", "介绍", ""}},
                 {"keywords marker in another case",
                  "title: home Keywords: 网站 description: 介绍 body: 正文",
                  {"", "ome Keywords: 网站", "介绍", ""}},
             });
}
