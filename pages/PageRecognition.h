#pragma once
// Whether a page that loaded is the page its reader sent for. Search engines and tool sites
// answer automated queries with pages that load fine but are no answer: a verification page, an
// error page of the service, an empty body, a proxy's own page. Such a page is treated like a
// page that did not load: shown as such, never read as a value, never stored.
//
// Every reader asks here before it reads a value. The rules of all pages stand in one table in
// PageRecognition.cpp: a page is recognised by the markers its reader cuts with, or by the
// service's own "nothing found" wording where it has one.
#include <QString>
#include <string>
#include <string_view>

namespace tandor {

class PagePane;
struct FetchedPage;

enum class PageKind {
  BaiduResults,      // a Baidu result page of a rank walk
  GoogleResults,     // a Google result page of a rank walk
  WorldRank,         // the Alexa world rank lookup
  BaiduSnapshot,     // Baidu's result page for the site itself (its snapshot entry)
  PageRank,          // the PageRank lookup of the site overview
  Whois,             // the whois lookup
  BaiduCount,        // Baidu's site: and domain: count pages
  GoogleSiteCount,   // Google's site: count page
  GoogleLinkCount,   // Google's link: count page
  YahooPageCount,    // Yahoo's site explorer, indexed pages
  YahooLinkCount,    // Yahoo's site explorer, inbound links
  BacklinkList,      // Yahoo's site explorer, the list of pages linking to a site
  LinkCheckService,  // the friend-link service page
  PartnerPageRank,   // the PageRank lookup of the friend-link check
  PartnerHome,       // a partner's home page: any page with a body
  RecentIndexing,    // the recent-indexing lookup
  KeywordDensity,    // the keyword-density lookup
  SpiderView,        // the spider-simulation lookup
  RelatedKeywords,   // the keyword-index service's answer of related keywords
  AttentionIndex,    // the keyword-index service's answer of the index by day
};

// The read of a pane in which a kind's markers stand, the one its reader reads.
enum class PageRead { DocumentText, DocumentMarkup, BodyText, BodyMarkup };

// Whose page it is: the search engines have verification pages of their own.
enum class PageFamily { Baidu, Google, Other };

enum class PageVerdict {
  Answer,        // the page asked for: its values may be read
  NotOpened,     // the page did not load
  Verification,  // the search engine asks for a verification code
  Foreign,       // loaded, but not the page asked for
};

PageRead ReadOf(PageKind kind);
PageFamily FamilyOf(PageKind kind);

// Judges a page from the text its reader reads (GBK), its markup (GBK; the verification words
// may stand in its title only) and the address it ended at after redirects.
PageVerdict RecognisePage(PageKind kind, std::string_view readText, std::string_view markup,
                          const QString& finalUrl);
// The same for the last load of a pane; NotOpened when it did not load.
PageVerdict RecognisePane(PageKind kind, const PagePane& pane);
// The same for a page read by a direct fetch; NotOpened when nothing answered.
PageVerdict RecogniseFetched(PageKind kind, const FetchedPage& page);
// The text of the pane's read that a kind's reader uses.
const std::string& PaneRead(PageKind kind, const PagePane& pane);

// What a field shows for a page that is no answer: "页面无法打开", "百度要求安全验证",
// "谷歌要求人机验证" or "返回的不是查询结果页". Empty for an answer.
QString VerdictText(PageFamily family, PageVerdict verdict);
inline QString VerdictText(PageKind kind, PageVerdict verdict) {
  return VerdictText(FamilyOf(kind), verdict);
}

}  // namespace tandor
