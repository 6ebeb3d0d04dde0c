#pragma once
// How a site's position is read from one search result page. Page text is GBK markup as the
// pane's document markup read gives it; all searches are exact byte searches.
#include <string>

namespace tandor {

enum class SearchEngine { Baidu = 1, Google = 2 };

// The result page address for a keyword and a 0-based page index (GBK, nothing escaped).
std::string BaiduResultAddress(const std::string& keyword, int pageIndex);
std::string GoogleResultAddress(const std::string& keyword, int pageIndex);
std::string ResultAddress(SearchEngine engine, const std::string& keyword, int pageIndex);

struct BaiduPageOutcome {
  enum Kind { NotOnPage, Found, PromotedSite } kind = NotOnPage;
  std::string rankText;      // 搜索排名为7(推广2 - 自然5)
  std::string pageText;      // 第1页
  std::string snapshotDate;  // "2" + the date cut from the entry
  std::string rankingPage;   // the address of the site's page the entry links to
};

struct GooglePageOutcome {
  bool found = false;
  std::string positionText;  // 第3位
  std::string pageText;      // 第1页
  std::string rankingPage;   // the address of the site's page the entry links to
};

// The address of the first link of a result entry that points into the site ("http://" + the
// site, then the end of the address or a "/", ":", "?" or "#"); empty when there is none.
std::string RankingPageOf(const std::string& entry, const std::string& site);

// Reads one Baidu result page. The promoted entries are counted on the first page only. Throws
// std::invalid_argument when the natural position of the site's entry is not a whole number.
BaiduPageOutcome EvaluateBaiduPage(const std::string& markup, const std::string& site,
                                   int pageIndex);
GooglePageOutcome EvaluateGooglePage(const std::string& markup, const std::string& site,
                                     int pageIndex);

// The columns of a walk's row as the lists show it: keyword, rank, page, and for Baidu the
// snapshot date.
inline int RankRowColumns(SearchEngine engine) { return engine == SearchEngine::Baidu ? 4 : 3; }

// The texts of the walk's rows and status lines.
std::string BaiduNotFoundText(int pageCount);  // 在1-<n>页中未查询到结果
std::string ProgressText(int pageIndex);       // 正在查询第 <n> 页
// A result page that could not be opened, named by its number (page index + 1).
std::string UnopenedPageText(int pageIndex);  // 第<n>页无法打开
// A result page that loaded but is not a result page of the engine (an error page, an empty body,
// another site's page).
std::string ForeignPageText(int pageIndex);  // 第<n>页不是搜索结果页
// The row text of a walk that met the engine's verification page, or that was not started
// because the engine had asked for verification earlier in the same query.
std::string VerificationText(SearchEngine engine);  // 百度要求安全验证 / 谷歌要求人机验证
// The status line of a walk that ended unanswered, with the row text saying why.
std::string UnfinishedWalkText(SearchEngine engine, const std::string& why);

// The engines that asked for verification during one query (or one command-line run): none of
// them is asked anything more until the next query, since asking again is what gets an address
// blocked. Shared by every walk of the query.
class VerifiedEngines {
 public:
  bool asked(SearchEngine engine) const { return asked_[index(engine)]; }
  void mark(SearchEngine engine) { asked_[index(engine)] = true; }

 private:
  static int index(SearchEngine engine) { return engine == SearchEngine::Baidu ? 0 : 1; }
  bool asked_[2] = {false, false};
};

}  // namespace tandor
