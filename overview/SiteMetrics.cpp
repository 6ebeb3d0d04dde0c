/*
 * Builds the request address of each outside page that carries a site measure, and cuts the
 * measure out of the GBK text that comes back. The request functions pass a path and a query
 * through Request to the endpoints table. The extractors find their markers in the shared Texts
 * and cut the stretch between them with CutValue. Each result becomes a MetricValue whose found
 * flag tells the caller whether to keep it. Every count ends in CountText, so each count carries
 * the same unit and the same zero default.
 */
#include "overview/SiteMetrics.h"

#include "pages/TextHelpers.h"
#include "platform/Endpoints.h"
#include "platform/Gbk.h"

namespace tandor {
namespace {

// The fixed texts of the outside pages, converted to GBK once.
struct Texts {
  // The markers are converted to GBK because the page text they are searched in is GBK bytes.
  std::string rankStart = gbk("上全球综合排名第");
  std::string rankEnd = gbk("位，中文排名第");
  std::string rankPrefix = gbk("第");
  std::string rankSuffix = gbk("位");
  std::string rankNoData = gbk("没有排名数据");

  std::string snapshotBlockStart = gbk("小说在起点中文网");
  std::string headingStart = gbk("以下是网页中包含");
  std::string headingEnd = gbk("的结果:");
  std::string snapshotEnd = gbk("- 百度快照");
  std::string snapshotWord = gbk("快照");
  std::string dateEnd = gbk("- 百度");
  std::string notIndexed = gbk("该站未被收录.");

  std::string pageRankStart = gbk("的 Pagerank 是");
  std::string pageRankEnd = "/ 10";

  std::string creationStart = "Creation Date: ";
  std::string creationEnd = "Expiration Date:";
  std::string creationFailed = gbk("查询失败");

  std::string baiduCountStart = gbk("把百度设为主页百度一下，找到相关网页");
  std::string baiduCountEnd = gbk("篇，用时");
  std::string about = gbk("约");
  std::string googleSiteStart = gbk("从 ");
  std::string googleSiteStartEnd = gbk(" 获得约");
  std::string googleSiteEnd = gbk("条结果，以下是第");
  std::string yahooPageStart = gbk("被收录的网页： 共 ");
  std::string yahooPageEnd = gbk(" 条 当前显示 第");
  std::string googleLinkStart = gbk("网页关闭百宝箱打开百宝箱...");
  std::string googleLinkEndStart = gbk("条链接到 ");
  std::string googleLinkEndEnd = gbk(" 的结果");
  std::string inAll = gbk("共有");
  std::string aboutInAll = gbk("约有");
  std::string yahooLinkStart = gbk("链向该地址的网页： 共");
  std::string yahooLinkEnd = gbk("条 当前显示 第");
  std::string countUnit = gbk("篇");
};

const Texts& T() {
  // As a function-local static, the conversions run once, on first use, and every later call
  // shares the same texts.
  static const Texts texts;
  return texts;
}

std::string Concat(std::string_view a, std::string_view b, std::string_view c = {}) {
  std::string result;
  result.reserve(a.size() + b.size() + c.size());
  result.append(a).append(b).append(c);
  return result;
}

// Everything after the first "."; the whole text when there is none.
std::string AfterFirstDot(std::string_view text) {
  const size_t dot = text.find('.');
  return std::string(dot == std::string_view::npos ? text : text.substr(dot + 1));
}

// The count text of a cut stretch. The stretch is trimmed before the default applies, so a
// stretch of blanks alone also gives "0篇" rather than a bare "篇" that no reader of the stored
// counts could take for a number.
MetricValue CountText(std::string_view stretch) {
  std::string number = Trim(stretch);
  // Example: " 1,200 " gives "1,200篇", and "   " trims to empty and gives "0篇". A count is found
  // even when it is the default.
  if (number.empty()) number = "0";
  return {number + T().countUnit, true};
}

// The stretch of a measure between its markers. A page that lacks the start marker carries no
// value: cutting it anyway would give the page from near its beginning up to the end marker,
// which would be shown and stored as the value (another site's snapshot, a whois page's other
// lines as a date, no number as a count).
std::string CutValue(std::string_view text, std::string_view start, std::string_view end) {
  // A CharSearch result of zero is taken to mean the start marker is absent. The cut then gives
  // empty, which each caller turns into its own default.
  if (CharSearch(text, start) == 0) return {};
  return CopyBetweenMarkers(text, start, end);
}

std::string Request(Endpoint endpoint, std::string_view path, std::string_view query = {}) {
  return Endpoints::urlGbk(endpoint, std::string(path), std::string(query));
}

}  // namespace

QueryHost DeriveQueryHost(std::string_view site) {
  QueryHost host;
  host.queryHost = AfterFirstDot(site);
  host.hostSuffix = AfterFirstDot(host.queryHost);
  host.whoisAllowed =
      host.hostSuffix == "net" || host.hostSuffix == "com" || host.hostSuffix == "cn";
  return host;
}

std::string WorldRankRequest(std::string_view site) {
  // The Alexa lookup takes the query host, not the site text; only that value is escaped.
  return Request(Endpoint::AlexaLookup, "/",
                 "domain=" + Endpoints::escapeValue(DeriveQueryHost(site).queryHost));
}

std::string BaiduSnapshotRequest(std::string_view site) {
  return Request(Endpoint::BaiduSearch, "/s", Concat("wd=", Endpoints::escapeValue(site)));
}

std::string PageRankRequest(std::string_view site) {
  // The first PageRank try uses the query host, while the retry function puts the site text itself
  // into the same path.
  return PageRankRetryRequest(DeriveQueryHost(site).queryHost);
}

std::string PageRankRetryRequest(std::string_view site) {
  return Request(Endpoint::PageRankLookup,
                 Concat("/tw/tools/google-pagerank/", Endpoints::escapeValue(site)));
}

std::optional<std::string> CreationDateRequest(std::string_view site) {
  const QueryHost host = DeriveQueryHost(site);
  // Any other suffix gives nothing instead of an address.
  if (!host.whoisAllowed) return std::nullopt;
  return Request(Endpoint::WhoisLookup, "/whois.asp",
                 "domain=" + Endpoints::escapeValue(host.queryHost));
}

std::string BaiduSiteCountRequest(std::string_view site) {
  return Request(Endpoint::BaiduSearch, "/s", Concat("wd=site%3A", Endpoints::escapeValue(site)));
}

std::string BaiduDomainCountRequest(std::string_view site) {
  return Request(Endpoint::BaiduSearch, "/s", Concat("wd=domain%3A", Endpoints::escapeValue(site)));
}

std::string GoogleSiteCountRequest(std::string_view site) {
  return Request(Endpoint::GoogleChinaSearch, "/search",
                 Concat("hl=zh-CN&source=hp&q=site%3A", Endpoints::escapeValue(site), "&aq=f&oq="));
}

std::string YahooPageCountRequest(std::string_view site) {
  return Request(Endpoint::YahooSiteExplorer, "/search",
                 Concat("p=", Endpoints::escapeValue(site)));
}

std::string GoogleLinkCountRequest(std::string_view site) {
  return Request(Endpoint::GoogleChinaSearch, "/search",
                 Concat("hl=zh-CN&source=hp&q=link%3A", Endpoints::escapeValue(site)));
}

std::string YahooLinkCountRequest(std::string_view site) {
  return Request(Endpoint::YahooSiteExplorer, "/search",
                 Concat("p=", Endpoints::escapeValue(site), "&bwm=i"));
}

MetricValue ExtractWorldRank(std::string_view bodyText) {
  const std::string v = CutValue(bodyText, T().rankStart, T().rankEnd);
  // Example: the stretch " 12,345 " gives "第12,345位". With no start marker the stretch is empty,
  // the text is the bare prefix and suffix, and found is false.
  std::string rank = T().rankPrefix + Trim(v) + T().rankSuffix;
  // A stretch that is the no-data phrase gives that phrase alone, without the surrounding
  // characters.
  if (rank == T().rankPrefix + T().rankNoData + T().rankSuffix) rank = T().rankNoData;
  return {rank, !v.empty()};
}

namespace {

// The part of the result page above the heading that introduces the other pages containing the
// site's address: the site's own entry is looked for there.
std::string SnapshotBlock(std::string_view documentText, std::string_view site) {
  // The heading embeds the site text in double quotes, so it matches only when the site's case
  // agrees with the page's.
  const std::string heading = T().headingStart + "\"" + std::string(site) + "\"" + T().headingEnd;
  return CopyBetweenMarkers(documentText, T().snapshotBlockStart, heading);
}

}  // namespace

SnapshotValue ExtractBaiduSnapshot(std::string_view documentText, std::string_view site) {
  const std::string block = SnapshotBlock(documentText, site);
  // The entry starts at the site text followed by "/ " and runs to the snapshot link. When it is
  // missing, the not-indexed phrase stands in for both the display value and the stored value.
  std::string e = CutValue(block, Concat(site, "/ "), T().snapshotEnd);
  if (e.empty()) e = T().notIndexed;
  return {Trim(e), e};
}

std::string BaiduSnapshotDateStretch(std::string_view documentText, std::string_view site) {
  const std::string block = SnapshotBlock(documentText, site);
  // There are two cuts: first the entry up to the snapshot word, then the part after the first "K"
  // of the size up to "- 百度", which leaves the date with its blanks.
  const std::string e = CutValue(block, Concat(site, "/ "), T().snapshotWord);
  return CopyBetweenMarkers(e, "K", T().dateEnd);
}

MetricValue ExtractBaiduSnapshotDate(std::string_view documentText, std::string_view site) {
  std::string d = BaiduSnapshotDateStretch(documentText, site);
  if (d.empty()) d = T().notIndexed;
  return {Trim(d), true};
}

MetricValue ExtractPageRank(std::string_view documentText) {
  std::string v = CutValue(documentText, T().pageRankStart, T().pageRankEnd);
  // Found follows the cut alone, so a page without the markers gives an empty text and false.
  const bool found = !v.empty();
  return {std::move(v), found};
}

MetricValue ExtractCreationDate(std::string_view documentText) {
  static const char* const kMonths[][2] = {
      {"jan", "1"}, {"feb", "2"}, {"mar", "3"}, {"apr", "4"},  {"may", "5"},  {"jun", "6"},
      {"jul", "7"}, {"aug", "8"}, {"sep", "9"}, {"oct", "10"}, {"nov", "11"}, {"dec", "12"},
  };
  std::string v = CutValue(documentText, T().creationStart, T().creationEnd);
  // Each table entry goes through ReplaceFirst in order, for example "jan" becoming "1". The empty
  // check comes afterwards, so an empty cut still ends as the failure text.
  for (const auto& month : kMonths) v = ReplaceFirst(v, month[0], month[1]);
  if (v.empty()) return {T().creationFailed, false};
  return {Trim(v), true};
}

std::string BaiduCountStretch(std::string_view documentText) {
  const std::string v = CutValue(documentText, T().baiduCountStart, T().baiduCountEnd);
  // The "约" printed before an approximate count is dropped, so only the number and its commas
  // reach CountText.
  return ReplaceFirst(v, T().about, "");
}

MetricValue ExtractBaiduCount(std::string_view documentText) {
  return CountText(BaiduCountStretch(documentText));
}

MetricValue ExtractGoogleSiteCount(std::string_view documentText, std::string_view site) {
  // The start marker embeds the site text, so the count is found only on a page that echoes the
  // site in the same case.
  const std::string start = Concat(T().googleSiteStart, site, T().googleSiteStartEnd);
  return CountText(CutValue(documentText, start, T().googleSiteEnd));
}

MetricValue ExtractYahooPageCount(std::string_view documentText) {
  const std::string page = Trim(documentText);
  return CountText(CutValue(page, T().yahooPageStart, T().yahooPageEnd));
}

MetricValue ExtractGoogleLinkCount(std::string_view documentText, std::string_view site) {
  const std::string end = Concat(T().googleLinkEndStart, site, T().googleLinkEndEnd);
  std::string v = CutValue(documentText, T().googleLinkStart, end);
  // Both the plain prefix and the approximate one are removed, whichever the page printed, leaving
  // the number.
  v = ReplaceFirst(v, T().inAll, "");
  v = ReplaceFirst(v, T().aboutInAll, "");
  return CountText(v);
}

MetricValue ExtractYahooLinkCount(std::string_view documentText) {
  return CountText(CutValue(documentText, T().yahooLinkStart, T().yahooLinkEnd));
}

}  // namespace tandor
