#include "pages/PageRecognition.h"

#include <QUrl>
#include <map>
#include <vector>

#include "pages/TextHelpers.h"
#include "platform/FetchUrlText.h"
#include "platform/Gbk.h"
#include "platform/PagePane.h"

namespace tandor {
namespace {

// The markers of one way a page can show that it is the page asked for: every marker of the set
// stands in the read text. UTF-8 here, GBK once loaded.
using MarkerSet = std::vector<const char*>;

struct PageRule {
  PageKind kind;
  PageRead read;
  PageFamily family;
  // The page is recognised when one of these sets is complete. The last sets are the service's
  // own "nothing found" wording where it has one.
  std::vector<MarkerSet> recognisedBy;
};

// Baidu's and Google's own wording for a query without results.
#define BAIDU_NOTHING_FOUND \
  { "抱歉，没有找到与" }
#define GOOGLE_NOTHING_FOUND \
  { "找不到和您的查询" }

// One row per kind of page the program reads.
const std::vector<PageRule> kRules = {
    {PageKind::BaiduResults,
     PageRead::DocumentMarkup,
     PageFamily::Baidu,
     {{"onmousedown=\"return c"}, BAIDU_NOTHING_FOUND}},
    {PageKind::GoogleResults,
     PageRead::DocumentMarkup,
     PageFamily::Google,
     {{"onmousedown=\"return clk"}, {"clk(0,'','','clnk'"}, GOOGLE_NOTHING_FOUND}},
    {PageKind::WorldRank, PageRead::BodyText, PageFamily::Other, {{"上全球综合排名第"}}},
    {PageKind::BaiduSnapshot,
     PageRead::DocumentText,
     PageFamily::Baidu,
     {{"小说在起点中文网"}, BAIDU_NOTHING_FOUND}},
    {PageKind::PageRank, PageRead::DocumentText, PageFamily::Other, {{"的 Pagerank 是", "/ 10"}}},
    {PageKind::Whois,
     PageRead::DocumentText,
     PageFamily::Other,
     {{"Creation Date: "}, {"No match"}}},
    {PageKind::BaiduCount,
     PageRead::DocumentText,
     PageFamily::Baidu,
     {{"找到相关网页", "篇，用时"}, BAIDU_NOTHING_FOUND}},
    {PageKind::GoogleSiteCount,
     PageRead::DocumentText,
     PageFamily::Google,
     {{" 获得约", "条结果，以下是第"}, GOOGLE_NOTHING_FOUND}},
    {PageKind::GoogleLinkCount,
     PageRead::DocumentText,
     PageFamily::Google,
     {{"网页关闭百宝箱打开百宝箱...", "条链接到 "}, GOOGLE_NOTHING_FOUND}},
    {PageKind::YahooPageCount,
     PageRead::DocumentText,
     PageFamily::Other,
     {{"被收录的网页： 共 ", " 条 当前显示 第"}}},
    {PageKind::YahooLinkCount,
     PageRead::DocumentText,
     PageFamily::Other,
     {{"链向该地址的网页： 共", "条 当前显示 第"}}},
    {PageKind::BacklinkList,
     PageRead::DocumentMarkup,
     PageFamily::Other,
     {{"<A href=\"http://mail.cn.yahoo.com/\">邮箱</A>"}}},
    {PageKind::LinkCheckService,
     PageRead::DocumentMarkup,
     PageFamily::Other,
     {{"id =linkhref"}, {"id=baiducountspan"}}},
    {PageKind::PartnerPageRank,
     PageRead::DocumentMarkup,
     PageFamily::Other,
     {{"<span class=\"pr\">", "</span> ，近期"}}},
    {PageKind::PartnerHome, PageRead::BodyMarkup, PageFamily::Other, {}},
    {PageKind::RecentIndexing,
     PageRead::DocumentText,
     PageFamily::Other,
     {{"个页面,具体页面如下："}}},
    {PageKind::KeywordDensity,
     PageRead::DocumentText,
     PageFamily::Other,
     {{"网页大小:", "关键词密度:"}}},
    {PageKind::SpiderView,
     PageRead::DocumentText,
     PageFamily::Other,
     {{"title:", "description:", "body:"}}},
    {PageKind::RelatedKeywords,
     PageRead::DocumentMarkup,
     PageFamily::Other,
     {{"</center>", "<div class=\"foot\">"}}},
    {PageKind::AttentionIndex,
     PageRead::DocumentMarkup,
     PageFamily::Other,
     {{"</center>", "<h3>搜索关键词建议</h3>"}}},
};

#undef BAIDU_NOTHING_FOUND
#undef GOOGLE_NOTHING_FOUND

// Words of the engines' verification pages, in their markup (title or body).
constexpr const char* kBaiduVerificationWords[] = {"百度安全验证", "验证码"};
constexpr const char* kGoogleVerificationWords[] = {"异常流量", "unusual traffic"};
// Google's verification page lives under this path; its search pages redirect there.
constexpr char kGoogleVerificationPath[] = "/sorry/";

const PageRule& ruleOf(PageKind kind) {
  for (const PageRule& rule : kRules) {
    if (rule.kind == kind) return rule;
  }
  return kRules[0];
}

// A marker as page text: converted to GBK once, the first time a page is judged by it.
const std::string& gbkMarker(const char* utf8) {
  static std::map<const char*, std::string> converted;
  auto found = converted.find(utf8);
  if (found == converted.end()) found = converted.emplace(utf8, gbk(utf8)).first;
  return found->second;
}

bool contains(std::string_view text, const char* utf8) {
  return ByteSearch(text, gbkMarker(utf8)) != 0;
}

bool onVerificationPath(const QString& finalUrl) {
  return QUrl(finalUrl).path().startsWith(QLatin1String(kGoogleVerificationPath));
}

// Whether a page that showed none of its markers is the engine's verification page by its words.
bool verificationWords(PageFamily family, std::string_view readText, std::string_view markup) {
  switch (family) {
    case PageFamily::Baidu:
      for (const char* word : kBaiduVerificationWords) {
        if (contains(markup, word) || contains(readText, word)) return true;
      }
      return false;
    case PageFamily::Google:
      for (const char* word : kGoogleVerificationWords) {
        if (contains(markup, word) || contains(readText, word)) return true;
      }
      return false;
    case PageFamily::Other:
      return false;
  }
  return false;
}

bool blank(std::string_view text) { return Trim(text).empty(); }

}  // namespace

PageRead ReadOf(PageKind kind) { return ruleOf(kind).read; }

PageFamily FamilyOf(PageKind kind) { return ruleOf(kind).family; }

PageVerdict RecognisePage(PageKind kind, std::string_view readText, std::string_view markup,
                          const QString& finalUrl) {
  const PageRule& rule = ruleOf(kind);
  // A redirect to the verification path decides, whatever the page echoes of the query.
  if (rule.family == PageFamily::Google && onVerificationPath(finalUrl))
    return PageVerdict::Verification;
  if (rule.recognisedBy.empty()) {
    if (!blank(readText)) return PageVerdict::Answer;
  } else {
    for (const MarkerSet& markers : rule.recognisedBy) {
      bool complete = true;
      for (const char* marker : markers) complete = complete && contains(readText, marker);
      if (complete) return PageVerdict::Answer;
    }
  }
  if (verificationWords(rule.family, readText, markup)) return PageVerdict::Verification;
  return PageVerdict::Foreign;
}

const std::string& PaneRead(PageKind kind, const PagePane& pane) {
  switch (ReadOf(kind)) {
    case PageRead::DocumentText:
      return pane.ReadDocumentText();
    case PageRead::DocumentMarkup:
      return pane.ReadDocumentMarkup();
    case PageRead::BodyText:
      return pane.ReadBodyText();
    case PageRead::BodyMarkup:
      return pane.ReadBodyMarkup();
  }
  return pane.ReadDocumentText();
}

PageVerdict RecognisePane(PageKind kind, const PagePane& pane) {
  if (!pane.loaded()) return PageVerdict::NotOpened;
  return RecognisePage(kind, PaneRead(kind, pane), pane.ReadDocumentMarkup(), pane.currentUrl());
}

PageVerdict RecogniseFetched(PageKind kind, const FetchedPage& page) {
  if (!page.answered) return PageVerdict::NotOpened;
  return RecognisePage(kind, page.text, page.text, QString());
}

QString VerdictText(PageFamily family, PageVerdict verdict) {
  switch (verdict) {
    case PageVerdict::Answer:
      return {};
    case PageVerdict::NotOpened:
      return PagePane::notOpenedText();
    case PageVerdict::Verification:
      return family == PageFamily::Google ? QStringLiteral("谷歌要求人机验证")
                                          : QStringLiteral("百度要求安全验证");
    case PageVerdict::Foreign:
      return QStringLiteral("返回的不是查询结果页");
  }
  return {};
}

}  // namespace tandor
