/*
 * Builds the friend-link check's request addresses and cuts its answers. Partner hosts come from
 * the link-check service page, and each partner's count, snapshot date and PageRank come from that
 * partner's pages, mostly through the site-metric requests. A link back is a plain byte search of
 * the partner's home page.
 */
#include "tools/FriendLinkCheck.h"

#include "overview/SiteMetrics.h"
#include "pages/TextHelpers.h"
#include "platform/Endpoints.h"
#include "platform/Gbk.h"

namespace tandor {
namespace {

const std::string kLinkEnd = "\" id =linkhref";
const std::string kLinkEndWithSlash = "/\" id =linkhref";
const std::string kLinkStart = "><a target=_blank href=\"http://";
const std::string kCountSpan = "id=baiducountspan";
const std::string kPageRankStart = "<span class=\"pr\">";

std::string Concat(std::string_view a, std::string_view b) {
  std::string result(a);
  result.append(b);
  return result;
}

}  // namespace

std::string LinkCheckRequest(std::string_view site) {
  return Endpoints::urlGbk(Endpoint::LinkCheck, "/",
                           Concat(Concat("weburl=", Endpoints::escapeValue(site)), "&links="));
}

std::string PartnerCountRequest(std::string_view partner) { return BaiduSiteCountRequest(partner); }

std::string PartnerSnapshotRequest(std::string_view partner) {
  return BaiduSnapshotRequest(partner);
}

std::string PartnerPageRankRequest(std::string_view partner) {
  return Endpoints::urlGbk(Endpoint::PartnerPageRank, "/index.php",
                           Concat("url=", Endpoints::escapeValue(partner)));
}

std::string PartnerHomeRequest(std::string_view partner) { return Concat("http://", partner); }

std::vector<std::string> CollectPartnerAddresses(std::string text) {
  std::vector<std::string> partners;
  for (;;) {
    // The link address then always ends with a slash, so the host is what precedes the first.
    text = ReplaceFirst(text, kLinkEnd, kLinkEndWithSlash);
    // This is taken before the pass cuts anything, so the pass that finds no count span still
    // records its address, normally empty, and then ends the loop.
    const bool moreLinks = CharSearch(text, kCountSpan) != 0;
    std::string address = CopyBetweenMarkers(text, kLinkStart, kLinkEnd);
    const size_t slash = address.find('/');
    address = slash == std::string::npos ? std::string() : address.substr(0, slash);
    partners.push_back(std::move(address));
    RemoveDuplicateEntries(partners);
    const size_t span = CharSearch(text, kCountSpan);
    // Drops the text through the start of the count span, so the next pass begins after this
    // partner's link.
    text.erase(0, std::min(text.size(), span + 1));
    if (!moreLinks) break;
  }
  return partners;
}

std::vector<size_t> PartnerPositions(size_t entries) {
  std::vector<size_t> positions;
  // Skips index 0 and the last index: 5 entries give 1, 2, 3. With two entries or fewer the loop
  // never runs, and the i + 1 form cannot wrap below zero when entries is 0.
  for (size_t i = 1; i + 1 < entries; ++i) positions.push_back(i);
  return positions;
}

std::string PartnerBaiduCount(std::string_view documentText) {
  return Trim(BaiduCountStretch(documentText)) + gbk("篇");
}

std::string PartnerSnapshot(std::string_view documentText, std::string_view partner) {
  return BaiduSnapshotDateStretch(documentText, partner);
}

std::string PartnerPageRank(std::string_view lookupText) {
  static const std::string end = gbk("</span> ，近期");
  return CopyBetweenMarkers(lookupText, kPageRankStart, end);
}

bool LinksBack(std::string_view homeMarkup, std::string_view site) {
  // An empty site is refused before the search, so it never counts as a link back.
  return !site.empty() && ByteSearch(homeMarkup, site) != 0;
}

}  // namespace tandor
