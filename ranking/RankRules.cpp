/*
 * Builds Baidu and Google result addresses for a keyword and page index, and reads one page of GBK
 * result markup by exact byte searches. Each evaluator splits the markup on an entry marker and
 * takes the first piece that holds the site. It then cuts a few bytes after a position marker and
 * builds the GBK row texts, with RankingPageOf giving the linked site page. The other functions
 * only format the walk's row and status texts.
 */
#include "ranking/RankRules.h"

#include <charconv>
#include <stdexcept>
#include <string_view>

#include "pages/PageRecognition.h"
#include "pages/TextHelpers.h"
#include "platform/ConversionError.h"
#include "platform/Endpoints.h"
#include "platform/Gbk.h"

namespace tandor {
namespace {

// Markers of the result pages, byte for byte.
const std::string kPromotedMarker = "fm':'pp','title':";
const std::string kBaiduResultMarker = "onmousedown=\"return c";
const std::string kNaturalPositionMarker = "'p1':";
const std::string kSnapshotStart = "K 2";
const std::string kSnapshotEnd = "</FONT>- <A class=m";
const std::string kGoogleFirstPageMarker = "clk(0,'','','clnk'";
const std::string kGoogleResultMarker = "onmousedown=\"return clk";
const std::string kGoogleClnkMarker = "'clnk','";
const std::string kGoogleResMarker = "'res','";

bool contains(const std::string& text, const std::string& part) {
  return ByteSearch(text, part) != 0;
}

void removeFirst(std::string& text, char c) {
  const size_t at = text.find(c);
  if (at != std::string::npos) text.erase(at, 1);
}

std::string trimBlanks(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A whole number as the runtime reads one: optional sign and decimal digits, nothing else.
long wholeNumber(const std::string& text) {
  long value = 0;
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  // std::from_chars takes no leading plus, so one is skipped by hand. Trailing bytes also throw:
  // "7}" stops at the brace, so ptr is not end.
  if (begin != end && *begin == '+') ++begin;
  const auto [ptr, error] = std::from_chars(begin, end, value);
  if (text.empty() || error != std::errc() || ptr != end) throw NotAWholeNumber(fromGbk(text));
  return value;
}

std::string pageText(int pageIndex) {
  // The index is 0-based and shown 1-based: index 2 gives 第3页.
  return gbk("第") + std::to_string(pageIndex + 1) + gbk("页");
}

}  // namespace

std::string RankingPageOf(const std::string& entry, const std::string& site) {
  static const std::string linkStart = "href=\"http://";
  for (size_t at = entry.find(linkStart); at != std::string::npos;
       at = entry.find(linkStart, at + 1)) {
    const size_t begin = at + 6;  // after href="
    const size_t end = entry.find('"', begin);
    // With no closing quote here, no later link has one either, so the search stops.
    if (end == std::string::npos) break;
    const std::string_view address(entry.data() + begin, end - begin);
    const std::string_view host = address.substr(7);
    if (host.substr(0, site.size()) != site) continue;
    // The byte after the site must end the host or begin a port, path, query or fragment, so
    // "a.com" does not match "a.com.cn". A shorter host has already failed the prefix test, so
    // host[site.size()] exists here.
    if (host.size() == site.size() ||
        std::string_view("/:?#").find(host[site.size()]) != std::string_view::npos) {
      // The search resumes past each written "&", so "&amp;amp;" is decoded once, to "&amp;".
      std::string page(address);
      // The markup writes "&" in attribute values as "&amp;".
      for (size_t amp = page.find("&amp;"); amp != std::string::npos; amp = page.find("&amp;", amp))
        page.replace(amp++, 5, "&");
      return page;
    }
  }
  return {};
}

std::string BaiduResultAddress(const std::string& keyword, int pageIndex) {
  // Results are offset ten per page: index 2 gives pn=20.
  return Endpoints::urlGbk(
      Endpoint::BaiduSearch, "/s",
      "wd=" + Endpoints::escapeValue(keyword) + "&pn=" + std::to_string(10 * pageIndex));
}

std::string GoogleResultAddress(const std::string& keyword, int pageIndex) {
  return Endpoints::urlGbk(Endpoint::GoogleSearch, "/search",
                           "hl=zh-CN&newwindow=1&q=" + Endpoints::escapeValue(keyword) +
                               "&start=" + std::to_string(10 * pageIndex) + "&sa=N");
}

std::string ResultAddress(SearchEngine engine, const std::string& keyword, int pageIndex) {
  return engine == SearchEngine::Baidu ? BaiduResultAddress(keyword, pageIndex)
                                       : GoogleResultAddress(keyword, pageIndex);
}

BaiduPageOutcome EvaluateBaiduPage(const std::string& markup, const std::string& site,
                                   int pageIndex) {
  BaiduPageOutcome outcome;
  std::string promoted;
  // Paid entries are counted on the first page only, as one less than the pieces the split gives.
  // Later pages leave promoted empty and it becomes "0" below, so the total is the natural
  // position.
  if (pageIndex == 0)
    promoted = std::to_string(SplitByDelimiter(markup, kPromotedMarker).size() - 1);
  if (!contains(markup, site)) return outcome;

  for (const std::string& entry : SplitByDelimiter(markup, kBaiduResultMarker)) {
    if (!contains(entry, site)) continue;
    const long q = static_cast<long>(ByteSearch(entry, kNaturalPositionMarker));
    // q + 5 is the marker's position plus its five bytes. Of the three bytes cut, the first quote
    // and the first comma are removed, e.g. "7'," becomes "7".
    std::string natural = SubstringCopy(entry, q + 5, 3);
    removeFirst(natural, '\'');
    removeFirst(natural, ',');
    // The cut "0})" marks the site's entry as paid; no rank is built.
    if (natural == "0})") {
      outcome.kind = BaiduPageOutcome::PromotedSite;
      return outcome;
    }
    if (promoted.empty()) promoted = "0";
    // Throws when the cut is no whole number. Two paid markers on page 1 and natural "5" give
    // total 7: 搜索排名为7(推广2 - 自然5).
    const long total = wholeNumber(promoted) + wholeNumber(natural);
    outcome.kind = BaiduPageOutcome::Found;
    outcome.rankText = gbk("搜索排名为") + std::to_string(total) + gbk("(推广") + promoted +
                       gbk(" - 自然") + natural + ")";
    outcome.pageText = pageText(pageIndex);
    // The snapshot is sought only in the 1820 bytes from q + 3. The cut leaves off the start
    // marker's final "2", which is put back in front.
    outcome.snapshotDate =
        "2" + CopyBetweenMarkers(SubstringCopy(entry, q + 3, 1820), kSnapshotStart, kSnapshotEnd);
    outcome.rankingPage = RankingPageOf(entry, site);
    return outcome;
  }
  return outcome;
}

GooglePageOutcome EvaluateGooglePage(const std::string& markup, const std::string& site,
                                     int pageIndex) {
  GooglePageOutcome outcome;
  if (!contains(markup, site)) return outcome;
  outcome.pageText = pageText(pageIndex);

  if (pageIndex == 0) {
    // The first piece holding the site gives the position, counted from 1: piece i = 2 gives 第3位.
    const std::vector<std::string> entries = SplitByDelimiter(markup, kGoogleFirstPageMarker);
    for (size_t i = 0; i < entries.size(); ++i) {
      if (!contains(entries[i], site)) continue;
      outcome.found = true;
      outcome.positionText = gbk("第") + std::to_string(i + 1) + gbk("位");
      outcome.rankingPage = RankingPageOf(entries[i], site);
      return outcome;
    }
  }
  for (const std::string& entry : SplitByDelimiter(markup, kGoogleResultMarker)) {
    if (!contains(entry, site)) continue;
    long q = static_cast<long>(ByteSearch(entry, kGoogleClnkMarker));
    // Without the clnk marker the res marker is used. The cut is cleaned like Baidu's but never
    // parsed, so this path does not throw.
    if (q == 0) q = static_cast<long>(ByteSearch(entry, kGoogleResMarker));
    std::string value = SubstringCopy(entry, q + 7, 3);
    removeFirst(value, '\'');
    removeFirst(value, ',');
    outcome.found = true;
    outcome.positionText = gbk("第") + trimBlanks(value) + gbk("位");
    outcome.rankingPage = RankingPageOf(entry, site);
    return outcome;
  }
  // The address is on the page but in no entry after the first split: not found here.
  outcome.pageText.clear();
  return outcome;
}

std::string BaiduNotFoundText(int pageCount) {
  return gbk("在1-") + std::to_string(pageCount) + gbk("页中未查询到结果");
}

std::string ProgressText(int pageIndex) {
  // The number is shown as given, without the +1 of the other page texts: ProgressText(3) reads
  // 正在查询第 3 页, UnopenedPageText(3) reads 第4页.
  return gbk("正在查询第 ") + std::to_string(pageIndex) + gbk(" 页");
}

std::string UnopenedPageText(int pageIndex) {
  return gbk("第") + std::to_string(pageIndex + 1) + gbk("页无法打开");
}

std::string ForeignPageText(int pageIndex) {
  return gbk("第") + std::to_string(pageIndex + 1) + gbk("页不是搜索结果页");
}

std::string VerificationText(SearchEngine engine) {
  return toGbk(VerdictText(engine == SearchEngine::Baidu ? PageFamily::Baidu : PageFamily::Google,
                           PageVerdict::Verification));
}

std::string UnfinishedWalkText(SearchEngine engine, const std::string& why) {
  return gbk(engine == SearchEngine::Baidu ? "百度关键字查询未完成：" : "谷歌关键字查询未完成：") +
         why + gbk("！");
}

}  // namespace tandor
