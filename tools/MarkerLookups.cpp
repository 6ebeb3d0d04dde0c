/*
 * Turns the marker tables of three lookup tools into LookupRequests and cuts field values out of
 * rendered page text. The tables hold UTF-8 literals that CutsOf converts to GBK each time a
 * request is built. Recent indexing builds its single cut per site instead, because its start
 * marker holds the site text. CutFields applies every cut to the whole page, so one missing marker
 * spoils only its own field.
 */
#include "tools/MarkerLookups.h"

#include "pages/TextHelpers.h"
#include "platform/Endpoints.h"
#include "platform/Gbk.h"

namespace tandor {
namespace {

struct MarkerPair {
  const char* start;  // UTF-8
  const char* end;
};

// Each end marker is the next field's start marker: the values are consecutive stretches of the
// lookup page's text. Case-sensitive, with ASCII colons.
constexpr MarkerPair kDensityMarkers[] = {
    {"网页大小:", "关键词长度:"},
    {"关键词长度:", "关键词重复次数:"},
    {"关键词重复次数:", "关键词总长度:"},
    {"关键词总长度:", "关键词密度:"},
    {"关键词密度:", "title:"},
    {"title:", "keywords:"},
    {"keywords:", "description:"},
    {"description:", "body:"},
};

// The body's end is the page's footer credit line rather than another field's start, so the body
// stops before the footer.
constexpr MarkerPair kSpiderMarkers[] = {
    {"title:", "keywords:"},
    {"keywords:", "description:"},
    {"description:", "body:"},
    {"body:", kSpiderViewFooter},
};

template <size_t N>
std::vector<FieldCut> CutsOf(const MarkerPair (&table)[N]) {
  std::vector<FieldCut> cuts;
  cuts.reserve(N);
  // The empty third member leaves the suffix empty, so these values carry nothing after the
  // trimmed cut.
  for (const MarkerPair& pair : table) cuts.push_back({gbk(pair.start), gbk(pair.end), {}});
  return cuts;
}

}  // namespace

std::string CutField(std::string_view pageText, const FieldCut& cut) {
  // Example: with start "a:", end "b:" and suffix "篇", the text "a: 12 b:" is trimmed to "12" and
  // gives "12篇".
  return Trim(CopyBetweenMarkers(pageText, cut.start, cut.end)) + cut.suffix;
}

std::vector<std::string> CutFields(std::string_view pageText, const std::vector<FieldCut>& cuts) {
  std::vector<std::string> values;
  values.reserve(cuts.size());
  for (const FieldCut& cut : cuts) values.push_back(CutField(pageText, cut));
  return values;
}

std::vector<LookupRequest> RecentIndexingLookups(const QString& site) {
  // The start marker is the site text inside full-width brackets padded with blanks, and the same
  // cut serves every period.
  const FieldCut count{gbk("（ ") + toGbk(site) + gbk(" ）"), gbk("个页面,具体页面如下："),
                       gbk("篇")};
  std::vector<LookupRequest> lookups;
  // One request per period, in kIndexingPeriods order, each with lm set to that period.
  for (int period : kIndexingPeriods) {
    lookups.push_back(
        {Endpoints::url(Endpoint::RecentIndexing, QStringLiteral("/baidu/Details.aspx"),
                        QStringLiteral("wd=") + Endpoints::escapeValue(site) +
                            QStringLiteral("&lm=") + QString::number(period)),
         {count},
         PageKind::RecentIndexing});
  }
  return lookups;
}

LookupRequest KeywordDensityLookup(const QString& site, const QString& keyword) {
  return {Endpoints::url(Endpoint::KeywordDensity, QStringLiteral("/keywordsdensity.asp"),
                         QStringLiteral("weburl=") + Endpoints::escapeValue(site) +
                             QStringLiteral("&keywords=") + Endpoints::escapeValue(keyword) +
                             QStringLiteral("&pagecode=")),
          CutsOf(kDensityMarkers), PageKind::KeywordDensity};
}

LookupRequest SpiderViewLookup(const QString& site, const QString& encoding) {
  return {Endpoints::url(Endpoint::SpiderView, QStringLiteral("/robots.asp"),
                         QStringLiteral("weburl=") + Endpoints::escapeValue(site) +
                             QStringLiteral("&pagecode=") + encoding),
          CutsOf(kSpiderMarkers), PageKind::SpiderView};
}

}  // namespace tandor
