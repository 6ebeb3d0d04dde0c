/*
 * Builds Yahoo Site Explorer backlink query URLs and reads entries out of the result pages. A page
 * is first passed through CleanBacklinkPage and then through BacklinkEntries, while
 * HasNextBacklinkPage decides whether to request the next offset. Each entry is stored as marked
 * text, written by CollectionEntryText and read back by ParseCollectionEntry. All marker strings
 * come from one shared Texts instance, and the remaining functions build the progress and outcome
 * messages.
 */
#include "tools/CompetitorBacklinks.h"

#include "pages/TextHelpers.h"
#include "platform/Endpoints.h"
#include "platform/Gbk.h"
#include "platform/PagePane.h"

namespace tandor {
namespace {

struct Texts {
  // The anchor of Yahoo's mail service in the result page's header, as the pane serialises it.
  std::string mailAnchor = gbk("<A href=\"http://mail.cn.yahoo.com/\">邮箱</A>");
  std::string snippet = "<B>...</B></EM><SPAN>";
  std::string snippetWithAnchor = "<B>...</B></EM><SPAN><A href=\"";
  std::string snippetWithSpace = " <B>...</B></EM><SPAN>";
  std::string neutral = "XXXX";
  std::string nextPage = gbk("下一页</A></DIV>");
  std::string heading = "<H1>";
  std::string entryMark = "</B></EM><SPAN><A";
  std::string hostStart = ". <A href=\"http://";
  std::string hostEnd = "/\">";
  std::string titleEnd = "</A></H1>";
  std::string titleOpen = gbk("[站名]");
  std::string titleClose = gbk("[站名结束]");
  std::string hostOpen = gbk("[域名]");
  std::string hostClose = gbk("[域名结束]");
};

// The Texts instance is built on first use as a function-local static, so the gbk conversions run
// once and the initialisation is thread-safe.
const Texts& T() {
  static const Texts texts;
  return texts;
}

}  // namespace

// Produces the query "p=<escaped site>&bwm=i&b=50" for an offset of 50, so the offset selects
// which slice of results is returned.
std::string BacklinkResultRequest(std::string_view site, int offset) {
  std::string query = "p=";
  query.append(Endpoints::escapeValue(site)).append("&bwm=i&b=").append(std::to_string(offset));
  return Endpoints::urlGbk(Endpoint::YahooSiteExplorer, "/search", query);
}

// Drops the mail anchor, then neutralises snippet markers a fixed number of times, in this order.
// The order matters because snippet is a prefix of snippetWithAnchor, so the first two plain
// replacements consume the first two occurrences whatever follows them.
std::string CleanBacklinkPage(std::string_view markup) {
  std::string page = ReplaceFirst(markup, T().mailAnchor, {});
  const struct {
    const std::string& text;
    int times;
  } steps[] = {
      {T().snippet, 2}, {T().snippetWithAnchor, 1}, {T().snippet, 4}, {T().snippetWithSpace, 1}};
  for (const auto& step : steps) {
    for (int i = 0; i < step.times; ++i) page = ReplaceFirst(page, step.text, T().neutral);
  }
  return page;
}

// CharSearch returning zero is taken as "not found".
bool HasNextBacklinkPage(std::string_view markup) { return CharSearch(markup, T().nextPage) != 0; }

// Splits the page at each <H1>. The piece before the first heading is skipped, as is any piece
// without entryMark. The title is taken between hostEnd and titleEnd, and the host between
// hostStart and hostEnd.
std::vector<BacklinkEntry> BacklinkEntries(std::string_view cleanedMarkup) {
  std::vector<BacklinkEntry> entries;
  const std::vector<std::string> pieces = SplitByDelimiter(cleanedMarkup, T().heading);
  for (size_t i = 1; i < pieces.size(); ++i) {
    const std::string& piece = pieces[i];
    if (CharSearch(piece, T().entryMark) == 0) continue;
    entries.push_back({CopyBetweenMarkers(piece, T().hostEnd, T().titleEnd),
                       CopyBetweenMarkers(piece, T().hostStart, T().hostEnd)});
  }
  return entries;
}

// A title "Foo" with host "a.com" gives [站名]Foo[站名结束][域名]a.com[域名结束], with the markers in GBK. The
// extra 40 bytes reserved cover the four markers.
std::string CollectionEntryText(const BacklinkEntry& entry) {
  std::string text;
  text.reserve(entry.title.size() + entry.host.size() + 40);
  text.append(T().titleOpen).append(entry.title).append(T().titleClose);
  text.append(T().hostOpen).append(entry.host).append(T().hostClose);
  return text;
}

// Reverses CollectionEntryText by reading between the same marker pairs.
BacklinkEntry ParseCollectionEntry(std::string_view text) {
  return {CopyBetweenMarkers(text, T().titleOpen, T().titleClose),
          CopyBetweenMarkers(text, T().hostOpen, T().hostClose)};
}

// For an offset of 10 the text reads 正在查询第10条数据，请稍候...
QString BacklinkProgressText(int offset) {
  return QStringLiteral("正在查询第") + QString::number(offset) +
         QStringLiteral("条数据，请稍候...");
}

QString BacklinkFinishedText(int entryCount) {
  return QStringLiteral("查询完毕，共找到 [ ") + QString::number(entryCount) +
         QStringLiteral(" ] 条外链，数据列表生成中...");
}

// The placeholders are filled in order: %1 with the offset, %2 with the pane's not-opened text,
// and %3 with the number of entries found.
QString BacklinkStoppedText(int offset, int entryCount) {
  return QStringLiteral("查询提前结束（第%1条数据起：%2），已列出找到的 [ %3 ] 条外链")
      .arg(offset)
      .arg(PagePane::notOpenedText())
      .arg(entryCount);
}

}  // namespace tandor
