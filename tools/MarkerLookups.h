#pragma once
// The lookups of the web tool sites that fill fields from marker pairs: recent indexing, keyword
// density and spider view. Each lookup is a list of pages to load, and for each page the fields
// it fills; a field's value is the page's rendered text between a start and an end marker,
// trimmed, followed by a fixed suffix. The tools differ only in their addresses and marker tables.
#include <QString>
#include <string>
#include <string_view>
#include <vector>

#include "pages/PageRecognition.h"

namespace tandor {

// How one field's value is cut out of a page's text. Markers and suffix are GBK.
struct FieldCut {
  std::string start;
  std::string end;
  std::string suffix;
};

// One page of a lookup: its address and the cuts of the fields it fills, in field order.
struct LookupRequest {
  QString address;
  std::vector<FieldCut> cuts;
  PageKind kind;  // how the page is recognised before it is cut
};

// CopyBetweenMarkers(text, start, end), trimmed, followed by the suffix. Absent markers give what
// CopyBetweenMarkers gives for them.
std::string CutField(std::string_view pageText, const FieldCut& cut);
// Every cut against the whole text, so each value depends only on its own two markers.
std::vector<std::string> CutFields(std::string_view pageText, const std::vector<FieldCut>& cuts);

// Recent indexing: one page per period, in this order (days; 360 stands for the year, 0 for all
// pages). Each page fills one field with its count followed by "篇"; the count follows the
// site's text, which the page prints exactly as it was asked for.
inline constexpr int kIndexingPeriods[] = {1, 7, 30, 360, 0};
std::vector<LookupRequest> RecentIndexingLookups(const QString& site);

// Keyword density: one page filling eight fields (page size, keyword length, repetitions, total
// keyword length, density, title, keywords, description).
LookupRequest KeywordDensityLookup(const QString& site, const QString& keyword);

// Spider view: one page filling the title, keywords and description and the body text.
inline constexpr const char* kSpiderEncodings[] = {"GB2312", "UTF-8"};
// The credit line at the foot of the spider-simulation page. The body text runs up to it, so a
// page without it gives an empty body.
// It names the page's designer, in the form the page prints: a question mark, the year, the words
// "Designed By" and the designer's name of three Chinese characters.
inline constexpr char kSpiderViewFooter[] = "? 2008 Designed By 王小明";
LookupRequest SpiderViewLookup(const QString& site, const QString& encoding);

}  // namespace tandor
