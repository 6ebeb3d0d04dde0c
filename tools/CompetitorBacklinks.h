#pragma once
// The competitor backlink walk without its window: the address of each site-explorer result page,
// the clean-up of a page's markup, the entries cut out of it, the collection entry texts that the
// competitor page keeps, and the captions of the status panel. Page texts are GBK.
#include <QString>
#include <string>
#include <string_view>
#include <vector>

namespace tandor {

// One page that links to the competitor: the title of its link and its host.
struct BacklinkEntry {
  std::string title;
  std::string host;
  bool operator==(const BacklinkEntry&) const = default;
};

// The site explorer reports 50 links per result page; the b key of the first page is 1.
constexpr int kBacklinkFirstOffset = 1;
constexpr int kBacklinksPerPage = 50;
// A walk requests no offset at or beyond this.
constexpr int kBacklinkOffsetLimit = 50005000;

// The site explorer's result page of the site's inbound links from the given 1-based offset.
std::string BacklinkResultRequest(std::string_view site, int offset);

// The page header's mail-service anchor goes first; then up to eight snippet pieces
// ("<B>...</B></EM><SPAN>" with the anchor start or leading space that a step names) become
// "XXXX", so the entries that held them are not taken for links.
std::string CleanBacklinkPage(std::string_view markup);
// Whether the page has the pager's next-page link, that is, whether more result pages follow.
bool HasNextBacklinkPage(std::string_view markup);
// The entries of a cleaned page: every piece after an "<H1>" that holds an entry link.
std::vector<BacklinkEntry> BacklinkEntries(std::string_view cleanedMarkup);

// "[站名]" title "[站名结束][域名]" host "[域名结束]", and back.
std::string CollectionEntryText(const BacklinkEntry& entry);
BacklinkEntry ParseCollectionEntry(std::string_view text);

// Status panel captions: while walking, once the last page was read, and when a result page
// could not be opened and the walk ended early with what it had.
QString BacklinkProgressText(int offset);
QString BacklinkFinishedText(int entryCount);
QString BacklinkStoppedText(int offset, int entryCount);

}  // namespace tandor
