#pragma once
// The keyword-index service: related keywords of a keyword with their search volume, and the
// user attention index of a keyword by day. The service's answer is cut, marked with tokens of
// our own, written to a scratch file and rendered by a page pane; the rows are then cut out of
// the rendered text between the tokens. Everything here works on GBK bytes and needs no widget.
#include <QByteArray>
#include <QString>
#include <string>
#include <string_view>
#include <vector>

#include "platform/HttpRequest.h"

namespace tandor {

enum class KeywordIndexQuery { RelatedKeywords, AttentionIndex };

// The keyword as it goes after "kw=": the GBK bytes of the typed text, percent-encoded (every
// byte but ASCII letters, digits and "-._~"), as a Chinese browser sent it.
QByteArray KeywordOnTheWire(const QString& keyword);

// The form post of a query: POST /about or /zhishu with the query kw=<keyword> and the body
// pf=1, with the content type, Accept and user agent that the service knows.
HttpRequest KeywordIndexRequest(KeywordIndexQuery query, const QString& keyword);

// The keyword of a related keyword row: the cell as cut runs up to the next cell and keeps the
// rendered table's separators (tabs, line breaks) at its ends, which are no part of the keyword.
QString KeywordOfRelatedRow(const QString& cell);

// The related keyword table of an answer, cut out and marked: every keyword row renders as
// "[begin]" keyword ... "[end][endd]" volume "[eend]" ... and then its script text.
std::string RewriteRelatedKeywords(std::string_view answer);
// The index table of an answer, cut out and marked: every data row renders as "[begin]" date
// "[end1]" ... "[begin1]" value "[end]"; the header row carries no "[end]".
std::string RewriteKeywordIndex(std::string_view answer);

struct RelatedKeywordRow {
  std::string keyword;  // GBK, exactly as cut
  std::string volume;
};
// The rows of the rendered related keyword file: one per "setTimeout", ending at the first pass
// whose keyword is empty.
std::vector<RelatedKeywordRow> ExtractRelatedKeywords(std::string_view renderedText);

struct AttentionIndexRow {
  std::string date;  // GBK, as cut, from its last "[begin]" on
  std::string value;
};
// The rows of the rendered index file: one per "[end]", ending at the first pass whose value is
// empty.
std::vector<AttentionIndexRow> ExtractAttentionIndex(std::string_view renderedText);

// Compares two list texts as the list's column sort does: letters a to z as their upper case,
// every other byte by its code; a text that is the start of another sorts first. Negative, zero
// or positive.
int CompareListText(std::string_view a, std::string_view b);

// A sort direction that flips after every use, starting descending.
class SortToggle {
 public:
  // The direction for this sort (true: ascending); the next call gives the other one.
  bool next() {
    const bool ascending = ascending_;
    ascending_ = !ascending_;
    return ascending;
  }

 private:
  bool ascending_ = false;
};

// The one direction shared by every column of the related keyword list, for the whole process:
// it outlives the page.
SortToggle& RelatedKeywordsSortDirection();

// Writes the markup as one line followed by CR LF, bytes unchanged, replacing the file in one
// step: a write that fails leaves the earlier file whole. Returns why it failed, or empty.
QString WriteScratchPage(const QString& path, std::string_view markup);

}  // namespace tandor
