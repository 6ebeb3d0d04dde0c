#include "tools/KeywordIndex.h"

#include <QFile>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "pages/TextHelpers.h"
#include "platform/Endpoints.h"
#include "platform/FileReplace.h"
#include "platform/Gbk.h"

namespace tandor {
namespace {

const std::string k16Spaces(16, ' ');
const std::string k31Spaces(31, ' ');

using Replacement = std::pair<std::string, std::string>;

// Applies the replacements in their order, each to every occurrence.
std::string ReplaceInOrder(std::string text, const std::vector<Replacement>& replacements) {
  for (const auto& [from, to] : replacements) text = ReplaceAll(text, from, to);
  return text;
}

// The cut of an answer as one trimmed line.
std::string CutAsOneLine(std::string_view answer, std::string_view start, std::string_view end) {
  return Trim(ReplaceAll(CopyBetweenMarkers(answer, start, end), "\r\n", ""));
}

// Drops the first p + 1 bytes of text, p being the position of the first occurrence of marker
// (0 when there is none), so that the next pass begins just inside that occurrence.
void DropThrough(std::string_view& text, std::string_view marker) {
  const size_t position = CharSearch(text, marker);
  text.remove_prefix(std::min(position + 1, text.size()));
}

// The text after the last occurrence of mark (character search), or all of it when there is
// none. A date cut from the index text may begin with the second "[begin]" of a "trf" row, and
// the browser puts the tokens that stand between table rows, with the text of the table's header,
// in front of the table, so that the first cut reaches back over all of them: the date is what
// follows the last "[begin]".
std::string AfterLastMark(const std::string& text, std::string_view mark) {
  std::string_view rest = text;
  for (size_t at = CharSearch(rest, mark); at != 0; at = CharSearch(rest, mark))
    rest.remove_prefix(at - 1 + mark.size());
  return std::string(rest);
}

}  // namespace

QByteArray KeywordOnTheWire(const QString& keyword) {
  const std::string bytes = toGbk(keyword);
  return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())).toPercentEncoding();
}

HttpRequest KeywordIndexRequest(KeywordIndexQuery query, const QString& keyword) {
  const QString path = query == KeywordIndexQuery::RelatedKeywords ? QStringLiteral("/about")
                                                                   : QStringLiteral("/zhishu");
  const QString address =
      Endpoints::url(Endpoint::KeywordIndex, path,
                     QStringLiteral("kw=") + QString::fromLatin1(KeywordOnTheWire(keyword)));
  HttpRequest request;
  request.method = "POST";
  request.url = QUrl::fromEncoded(address.toUtf8());
  request.body = "pf=1";
  request.headers = {{"Content-Type", "application/x-www-form-urlencoded"},
                     {"Accept", "text/html, */*"},
                     {"User-Agent", "Mozilla/3.0 (compatible; Indy Library)"}};
  return request;
}

QString KeywordOfRelatedRow(const QString& cell) {
  auto separator = [](QChar c) { return c == u'\t' || c == u'\r' || c == u'\n'; };
  qsizetype begin = 0;
  qsizetype end = cell.size();
  while (begin < end && separator(cell[begin])) ++begin;
  while (end > begin && separator(cell[end - 1])) --end;
  return cell.mid(begin, end - begin);
}

std::string RewriteRelatedKeywords(std::string_view answer) {
  const std::string trf = "<tr class=\"trf\">" + k16Spaces + "<td>";
  const std::string trl = "<tr class=\"trl\">" + k16Spaces + "<td>";
  const std::string link = "</td>" + k16Spaces + "<td><a href";
  return ReplaceInOrder(CutAsOneLine(answer, "</center>", "<div class=\"foot\">"),
                        {
                            {"<script type=\"text/javascript\">", ""},
                            {"</script>", ""},
                            {"<td class=\"tdnow\">", "<td class=\"tdnow\">[end][endd]"},
                            {trf, trf + "[begin]"},
                            {trl, trl + "[begin]"},
                            {link, "[eend]" + link},
                        });
}

std::string RewriteKeywordIndex(std::string_view answer) {
  const std::string rowEnd = "</td></tr>[kaishi]";
  return ReplaceInOrder(
      CutAsOneLine(answer, "</center>", gbk("<h3>搜索关键词建议</h3>")),
      {
          {"</td></tr>", rowEnd},
          {rowEnd + k31Spaces + "<tr class=\"trf\">" + k16Spaces + "<td>",
           rowEnd + "<tr class=\"trf\"><td>[begin]"},
          {"<tr class=\"trl\">" + k16Spaces + "<td>", "<tr class=\"trl\"><td>[begin]"},
          {"</td>" + k16Spaces + "<td class=\"tdnow\">", "</td><td class=\"tdnow\">[eend]"},
          {"</td><td class=\"tdnow\">[eend]", "[end1]</td><td class=\"tdnow\">[begin1]"},
          {"<tr class=\"trf\"><td>", "[begin]<tr class=\"trf\"><td>"},
          {rowEnd, "[end]" + rowEnd},
          {gbk("用户关注度[end]"), gbk("用户关注度")},
      });
}

std::vector<RelatedKeywordRow> ExtractRelatedKeywords(std::string_view renderedText) {
  std::vector<RelatedKeywordRow> rows;
  std::string_view text = renderedText;
  for (;;) {
    const bool moreRows = CharSearch(text, "setTimeout") != 0;
    RelatedKeywordRow row{CopyBetweenMarkers(text, "[begin]", "[end][endd]"),
                          CopyBetweenMarkers(text, "][endd]", "[eend]")};
    if (row.keyword.empty()) break;
    rows.push_back(std::move(row));
    DropThrough(text, "setTimeout");
    if (!moreRows) break;
  }
  return rows;
}

std::vector<AttentionIndexRow> ExtractAttentionIndex(std::string_view renderedText) {
  std::vector<AttentionIndexRow> rows;
  std::string_view text = renderedText;
  for (;;) {
    const bool moreRows = CharSearch(text, "[end]") != 0;
    AttentionIndexRow row{AfterLastMark(CopyBetweenMarkers(text, "[begin]", "[end1]"), "[begin]"),
                          CopyBetweenMarkers(text, "[begin1]", "[end]")};
    if (row.value.empty()) break;
    rows.push_back(std::move(row));
    DropThrough(text, "[end]");
    if (!moreRows) break;
  }
  return rows;
}

int CompareListText(std::string_view a, std::string_view b) {
  const auto folded = [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 'a' && byte <= 'z' ? byte - ('a' - 'A') : byte;
  };
  const size_t common = std::min(a.size(), b.size());
  for (size_t i = 0; i < common; ++i) {
    const int difference = folded(a[i]) - folded(b[i]);
    if (difference != 0) return difference;
  }
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

SortToggle& RelatedKeywordsSortDirection() {
  static SortToggle direction;
  return direction;
}

QString WriteScratchPage(const QString& path, std::string_view markup) {
  std::string line(markup);
  line += "\r\n";
  const std::optional<FileReplaceFailure> failure = ReplaceFile(path, line);
  return failure ? failure->reason : QString();
}

}  // namespace tandor
