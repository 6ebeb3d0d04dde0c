#pragma once
// The friend-link batch check without its windows: the addresses it requests, the partner list
// cut out of the link-check service page, and the values cut out of each partner's pages. All
// texts are GBK.
#include <string>
#include <string_view>
#include <vector>

namespace tandor {

// The link-check service page listing the friend links of the site's home page.
std::string LinkCheckRequest(std::string_view site);
// The partner's pages: Baidu's count of its indexed pages, Baidu's result page for its address
// (the snapshot), the PageRank lookup, and its home page.
std::string PartnerCountRequest(std::string_view partner);
std::string PartnerSnapshotRequest(std::string_view partner);
std::string PartnerPageRankRequest(std::string_view partner);
std::string PartnerHomeRequest(std::string_view partner);

// The partner host names of the service page in page order, each once. The entries stand as the
// collection loop leaves them: the first is not a partner of the site and the last is normally
// the empty address of the loop's final pass; PartnerPositions says which entries are checked.
std::vector<std::string> CollectPartnerAddresses(std::string serviceText);
// The positions (0-based) of the collected entries that are checked: all but the first and the
// last; none when there are two entries or fewer.
std::vector<size_t> PartnerPositions(size_t entries);

// The partner's Baidu count: the stretch trimmed, followed by "篇"; a page without the markers
// gives "篇" alone.
std::string PartnerBaiduCount(std::string_view documentText);
// The date of the partner's snapshot, as cut (blanks kept); empty when no snapshot was found.
std::string PartnerSnapshot(std::string_view documentText, std::string_view partner);
// The PageRank as cut from the lookup page; empty when the page lacks the markers.
std::string PartnerPageRank(std::string_view lookupText);
// Whether the partner's home page markup holds the site's address exactly as typed.
bool LinksBack(std::string_view homeMarkup, std::string_view site);

}  // namespace tandor
