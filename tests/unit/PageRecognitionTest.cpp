// Recognition of the pages the readers are sent for: the markers of each kind, the services' own
// "nothing found" wording, the engines' verification pages, and pages that are no answer.
#include <gtest/gtest.h>

#include "pages/PageRecognition.h"
#include "platform/Endpoints.h"
#include "platform/FetchUrlText.h"
#include "platform/Gbk.h"
#include "ranking/RankRules.h"

using namespace tandor;

namespace {

// A Baidu result entry carrying the onmousedown marker, with a link to a site.
const char* const kBaiduEntry =
    "<A onmousedown=\"return c({'fm':'as','p1':1})\" href=\"http://www.a.com/\">a</A>";

// One recognition case: a name to trace by, the kind of page expected, its text, the address it
// came from and the verdict it must get.
struct Case {
  const char* name;
  PageKind kind;
  const char* text;  // UTF-8; used as the read text and as the markup
  // Only the search-engine cases give an address; the tool-page cases leave it empty.
  const char* url;
  PageVerdict verdict;
};

}  // namespace

// A service's own "nothing found" wording counts as an answer, so an empty result is not mistaken
// for a failed page. Verification words count only on engine pages.
TEST(PageRecognition, EachKindByItsMarkersItsWordingOrAsNoAnswer) {
  const Case cases[] = {
      {"baidu entry", PageKind::BaiduResults, kBaiduEntry, "http://www.baidu.com/s?wd=a",
       PageVerdict::Answer},
      {"baidu nothing found", PageKind::BaiduResults, "<P>抱歉，没有找到与“x”相关的网页。</P>",
       "http://www.baidu.com/s", PageVerdict::Answer},
      {"baidu verification", PageKind::BaiduResults,
       "<TITLE>百度安全验证</TITLE><A href=\"http://www.a.com/\">a</A>", "http://www.baidu.com/s",
       PageVerdict::Verification},
      {"baidu code form", PageKind::BaiduCount, "请输入验证码", "http://www.baidu.com/s",
       PageVerdict::Verification},
      {"empty body", PageKind::BaiduResults, "  \n", "http://www.baidu.com/s",
       PageVerdict::Foreign},
      {"google entry", PageKind::GoogleResults,
       "<A onmousedown=\"return clk(this.href,'','','res','1','')\">",
       "http://www.google.cn/search", PageVerdict::Answer},
      {"google first page", PageKind::GoogleResults, "clk(0,'','','clnk','1','')",
       "http://www.google.cn/search", PageVerdict::Answer},
      {"google nothing found", PageKind::GoogleSiteCount, "找不到和您的查询 \"x\" 相符的内容",
       "http://www.google.cn/search", PageVerdict::Answer},
      // The sorry page echoes the query, result marker included: the path decides.
      {"google sorry path", PageKind::GoogleResults, "clk(0,'','','clnk' www.a.com",
       "http://www.google.cn/sorry/index?continue=x", PageVerdict::Verification},
      {"google unusual traffic", PageKind::GoogleLinkCount, "unusual traffic from your network",
       "http://www.google.cn/search", PageVerdict::Verification},
      {"google traffic in Chinese", PageKind::GoogleResults, "您的计算机网络中存在异常流量",
       "http://www.google.cn/search", PageVerdict::Verification},
      {"baidu count", PageKind::BaiduCount,
       "把百度设为主页百度一下，找到相关网页约1,200篇，用时0.1秒", "", PageVerdict::Answer},
      {"baidu count of another page", PageKind::BaiduCount, "把百度设为主页", "",
       PageVerdict::Foreign},
      {"google site count", PageKind::GoogleSiteCount, "从 a.com 获得约 12 条结果，以下是第 1-10",
       "", PageVerdict::Answer},
      {"yahoo pages", PageKind::YahooPageCount, "被收录的网页： 共 0 条 当前显示 第", "",
       PageVerdict::Answer},
      {"world rank", PageKind::WorldRank, "上全球综合排名第没有排名数据位，中文排名第", "",
       PageVerdict::Answer},
      {"world rank error page", PageKind::WorldRank, "500 Internal Server Error", "",
       PageVerdict::Foreign},
      // Tool sites have no verification page of their own: the engines' words are just text.
      {"tool page with the word", PageKind::RecentIndexing, "验证码", "", PageVerdict::Foreign},
      {"recent indexing", PageKind::RecentIndexing, "（ a.com ）3个页面,具体页面如下：", "",
       PageVerdict::Answer},
      {"density", PageKind::KeywordDensity, "网页大小:1K 关键词密度:2%", "", PageVerdict::Answer},
      {"partner home", PageKind::PartnerHome, "<P>x</P>", "", PageVerdict::Answer},
      {"empty partner home", PageKind::PartnerHome, " ", "", PageVerdict::Foreign},
      {"link check service", PageKind::LinkCheckService,
       "<td><a target=_blank href=\"http://a.com\" id =linkhref>", "", PageVerdict::Answer},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Texts are turned into GBK bytes before recognition, and the same bytes are passed as both
    // the read text and the markup.
    const std::string text = gbk(c.text);
    EXPECT_EQ(RecognisePage(c.kind, text, text, QString::fromUtf8(c.url)), c.verdict);
  }
}

TEST(PageRecognition, FetchedPagesAndTheTextsShown) {
  // A default FetchedPage is one that was never opened, and it gives NotOpened. A fetched page is
  // then judged by its PageRank marker: present gives Answer and absent gives Foreign.
  EXPECT_EQ(RecogniseFetched(PageKind::PartnerPageRank, FetchedPage{}), PageVerdict::NotOpened);
  EXPECT_EQ(RecogniseFetched(PageKind::PartnerPageRank,
                             FetchedPage{gbk("<span class=\"pr\">3</span> ，近期"), true}),
            PageVerdict::Answer);
  EXPECT_EQ(RecogniseFetched(PageKind::PartnerPageRank, FetchedPage{"<html></html>", true}),
            PageVerdict::Foreign);
  // VerdictText names the engine that asked for verification. A foreign page gets a shared
  // wording, and an answer gets no text at all.
  EXPECT_EQ(VerdictText(PageKind::BaiduCount, PageVerdict::Verification),
            QStringLiteral("百度要求安全验证"));
  EXPECT_EQ(VerdictText(PageKind::GoogleSiteCount, PageVerdict::Verification),
            QStringLiteral("谷歌要求人机验证"));
  EXPECT_EQ(VerdictText(PageKind::Whois, PageVerdict::Foreign),
            QStringLiteral("返回的不是查询结果页"));
  EXPECT_TRUE(VerdictText(PageKind::Whois, PageVerdict::Answer).isEmpty());
}

TEST(PageRecognition, TypedTextsAreEscapedWhereTheyWouldChangeTheAddress) {
  // '#', '&', '+' and '%' are percent-encoded while '=' is kept. "a#frag&pn=90+1%" therefore
  // becomes "a%23frag%26pn=90%2B1%25", and the typed text can add no fragment or parameter.
  EXPECT_EQ(Endpoints::escapeValue(std::string("a#frag&pn=90+1%")), "a%23frag%26pn=90%2B1%25");
  // Spaces and Chinese pass through, but the '%' of "%20" becomes "%25", so the text is sent as
  // typed and not read as an already escaped space.
  EXPECT_EQ(Endpoints::escapeValue(QStringLiteral("关键字 a%20")), QStringLiteral("关键字 a%2520"));
  // The site in an address, and the operators the request itself adds, stay apart.
  EXPECT_EQ(fromGbk(BaiduResultAddress("a&pn=90", 0)),
            QStringLiteral("http://www.baidu.com/s?wd=a%26pn=90&pn=0"));
}
