// The keyword-index tool without windows: the request, the rewriting of the two answers, the two
// row loops over rendered text, the list's sort order and the scratch files.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <string>
#include <vector>

#include "platform/Endpoints.h"
#include "platform/Gbk.h"
#include "tools/KeywordIndex.h"

using namespace tandor;

namespace {

// The rewrites only match blank runs of one exact length, so the cases use 15, 16, 17, 30 and 31
// blanks to sit on and beside the counts that matter.
std::string spaces(size_t count) { return std::string(count, ' '); }

// Pairs one answer with the exact text its rewrite must give; the name is shown through
// SCOPED_TRACE when a case fails.
struct RewriteCase {
  const char* name;
  std::string answer;
  std::string expected;
};

// The first case shows the whole rewrite. The answer is cut to what lies between </center> and the
// foot div, and its line breaks are removed; the blanks before <table> go as well. The first cell
// of each trf or trl row gets [begin]. A tdnow cell wraps its value as [end][endd]value[eend].
// Script tags are dropped but their text stays, which is what the rendered-text loop later splits
// rows on. Without the foot, the result is empty.
TEST(KeywordIndexTest, RelatedKeywordsRewriting) {
  // Each cell in the answer follows CR LF plus 16 blanks. The rewrite keeps the 16 blanks and
  // drops the line break, so a run of 15 or 17 blanks, or an upper-case TR or TDNOW, leaves a row
  // unmarked.
  const std::string cell = "\r\n" + spaces(16);
  const RewriteCase cases[] = {
      {"every row marked, script tags and line breaks gone",
       "<html><center>top</center>\r\n  <table>\r\n<tr class=\"trf\">" + cell + "<td>" +
           gbk("关键字") + "</td>" + cell + "<td class=\"tdnow\">5</td>" + cell +
           "<td><a href=\"/z\">z</a><script type=\"text/javascript\">setTimeout(1);</script>"
           "</td></tr>\r\n<tr class=\"trl\">" +
           cell + "<td>b</td>" + cell + "<td class=\"tdnow\">6</td>" + cell +
           "<td><a href=\"/y\">y</a></td></tr>\r\n"
           "</table>\r\n<div class=\"foot\">foot</div></html>",
       "<table><tr class=\"trf\">" + spaces(16) + "<td>[begin]" + gbk("关键字") + "</td>" +
           spaces(16) + "<td class=\"tdnow\">[end][endd]5[eend]</td>" + spaces(16) +
           "<td><a href=\"/z\">z</a>setTimeout(1);</td></tr><tr class=\"trl\">" + spaces(16) +
           "<td>[begin]b</td>" + spaces(16) + "<td class=\"tdnow\">[end][endd]6[eend]</td>" +
           spaces(16) + "<td><a href=\"/y\">y</a></td></tr></table>"},
      {"case and blank runs must match exactly",
       "</center><TR class=\"trf\">" + spaces(16) + "<td>a</td><tr class=\"trl\">" + spaces(15) +
           "<td>b</td>" + spaces(17) +
           "<td><a href=\"/\"><td class=\"TDNOW\"><SCRIPT>"
           "<div class=\"foot\">",
       "<TR class=\"trf\">" + spaces(16) + "<td>a</td><tr class=\"trl\">" + spaces(15) +
           "<td>b</td>" + spaces(17) + "<td><a href=\"/\"><td class=\"TDNOW\"><SCRIPT>"},
      {"an answer without its foot gives nothing", "</center><tr class=\"trf\">", ""},
  };
  // All cases share one EXPECT_EQ, so the trace is what tells a failing case apart.
  for (const RewriteCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RewriteRelatedKeywords(c.answer), c.expected);
  }
}

// The cut runs from after </center> up to the suggestions heading, ending at </table>. A plain
// </td></tr> becomes [end]</td></tr>[kaishi], as the second case shows, but the header row's close
// keeps no [end]. A trf row that follows CR LF plus 31 blanks gets [kaishi][begin] in front of it
// and loses those blanks. Dates are wrapped as [begin]…[end1] and values as [begin1]…[end]. With
// 30 blanks, the trf row and its 16-blank cell stay as they were.
TEST(KeywordIndexTest, AttentionIndexRewriting) {
  // Every row of the answer follows CR LF plus exactly 31 blanks; cell breaks use 16, as in the
  // related-keywords answer.
  const std::string row = "\r\n" + spaces(31);
  const std::string cell = "\r\n" + spaces(16);
  const std::string tail = gbk("<h3>搜索关键词建议</h3>");
  const RewriteCase cases[] = {
      {"header without end token, trf rows with a second begin",
       "<center>k</center>\r\n<table>" + row + "<tr class=\"trt\"><td>" + gbk("日期") +
           "</td><td>" + gbk("用户关注度") + "</td></tr>" + row + "<tr class=\"trf\">" + cell +
           "<td>2008-05-01</td>" + cell + "<td class=\"tdnow\">100</td></tr>" + row +
           "<tr class=\"trl\">" + cell + "<td>2008-05-02</td>" + cell +
           "<td class=\"tdnow\">200</td></tr>\r\n</table>\r\n" + tail + "<p>more</p>",
       "<table>" + spaces(31) + "<tr class=\"trt\"><td>" + gbk("日期") + "</td><td>" +
           gbk("用户关注度") +
           "</td></tr>[kaishi][begin]<tr class=\"trf\"><td>[begin]2008-05-01[end1]</td>"
           "<td class=\"tdnow\">[begin1]100[end]</td></tr>[kaishi]" +
           spaces(31) +
           "<tr class=\"trl\"><td>[begin]2008-05-02[end1]</td><td class=\"tdnow\">[begin1]200"
           "[end]</td></tr>[kaishi]</table>"},
      {"a trf row needs the 31 blanks after the row before",
       "</center><td>x</td></tr>" + spaces(30) + "<tr class=\"trf\">" + spaces(16) + "<td>d</td>" +
           tail,
       "<td>x[end]</td></tr>[kaishi]" + spaces(30) + "<tr class=\"trf\">" + spaces(16) +
           "<td>d</td>"},
      {"an answer without the suggestions heading gives nothing", "</center><td>x</td></tr>", ""},
  };
  for (const RewriteCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RewriteKeywordIndex(c.answer), c.expected);
  }
}

// In the rendered text, a keyword runs from [begin] to [end] and keeps its trailing tab, and a
// volume runs from [endd] to [eend]. Each setTimeout closes one row. The list stops at the first
// segment whose keyword is empty or that has no row at all, so the third and fourth cases yield
// only their first row. Text without marks, or an empty page, gives no rows.
TEST(KeywordIndexTest, RelatedKeywordRowsFromRenderedText) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::pair<std::string, std::string>> rows;
  } cases[] = {
      {"one row without any setTimeout", "[begin]a\t[end][endd]5[eend]\tz", {{"a\t", "5"}}},
      {"one row per setTimeout",
       "[begin]" + gbk("关键字") +
           "\t[end][endd]5[eend]\tzsetTimeout(1);\n[begin]b\t[end][endd]6"
           "[eend]\tysetTimeout(2);\n[begin]c\t[end][endd]7[eend]\txsetTimeout(3);",
       {{gbk("关键字") + "\t", "5"}, {"b\t", "6"}, {"c\t", "7"}}},
      {"rows stop at the first empty keyword",
       "[begin]a[end][endd]5[eend]setTimeout(1);[end][endd]6[eend]setTimeout(2);"
       "[begin]c[end][endd]7[eend]setTimeout(3);",
       {{"a", "5"}}},
      {"a script without a row ends the list",
       "[begin]a[end][endd]5[eend]setTimeout(1);setTimeout(2);",
       {{"a", "5"}}},
      {"no marks", "相关检索词\t搜索量\t指数", {}},
      {"empty page", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::pair<std::string, std::string>> rows;
    // The rows are turned into pairs so one comparison checks both the keyword and the volume of
    // every row, in order.
    for (const RelatedKeywordRow& row : ExtractRelatedKeywords(c.text))
      rows.emplace_back(row.keyword, row.volume);
    EXPECT_EQ(rows, c.rows);
  }
}

// A date runs from [begin] to [end1] and a value from [begin1] to [end]. A doubled [begin] still
// yields the date. Tokens the browser moved ahead of the header are skipped. The list stops at the
// first empty value. A header that kept its [end] yields no rows at all, and text without any
// [end] gives none either.
TEST(KeywordIndexTest, AttentionIndexRowsFromRenderedText) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::pair<std::string, std::string>> rows;
  } cases[] = {
      {"the header row gives no row",
       gbk("日期\t用户关注度") + "\n[begin][begin]2008-05-01[end1]\t[begin1]100[end]\n"
                                 "[begin]2008-05-02[end1]\t[begin1]200[end]\n",
       {{"2008-05-01", "100"}, {"2008-05-02", "200"}}},
      {"tokens and the header put in front of the table by the browser",
       "[kaishi][begin][kaishi] [kaishi][begin][kaishi]\n" + gbk("日期\t用户关注度") +
           "\n[begin]2008-05-01[end1]\t[begin1]100[end]\n[begin]2008-05-02[end1]\t[begin1]200"
           "[end]\n[begin]2008-05-03[end1]\t[begin1]300[end]",
       {{"2008-05-01", "100"}, {"2008-05-02", "200"}, {"2008-05-03", "300"}}},
      {"rows stop at the first empty value",
       "[begin]a[end1][begin1]1[end] [begin]b[end1][begin1][end] [begin]c[end1][begin1]3[end]",
       {{"a", "1"}}},
      {"a header that kept its end token hides every row",
       gbk("用户关注度") + "[end]\n[begin]a[end1][begin1]1[end]",
       {}},
      {"no end token", "[begin]a[end1][begin1]1", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::pair<std::string, std::string>> rows;
    for (const AttentionIndexRow& row : ExtractAttentionIndex(c.text))
      rows.emplace_back(row.date, row.value);
    EXPECT_EQ(rows, c.rows);
  }
}

// ASCII letters pass through unchanged. Other characters are turned into GBK bytes and escaped
// with upper-case hex. A blank becomes %20 rather than '+', and '+', '&' and '=' are escaped so
// they cannot split the query. An empty keyword gives an empty result.
TEST(KeywordIndexTest, KeywordGoesOnTheWireAsPercentEncodedGbk) {
  const struct {
    const char* typed;
    const char* wire;
  } cases[] = {
      {"seo", "seo"},
      {"关键字", "%B9%D8%BC%FC%D7%D6"},
      {"a b+c&d=e", "a%20b%2Bc%26d%3De"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(KeywordOnTheWire(QString::fromUtf8(c.typed)), QByteArray(c.wire));
  }
}

// Tabs, CR and LF are stripped from both ends, but plain blanks stay (third case), inside or
// outside. A cell holding only a tab gives an empty string.
TEST(KeywordIndexTest, KeywordOfARelatedRowLosesTheRenderedSeparators) {
  const struct {
    QString cell, keyword;
  } cases[] = {{QStringLiteral("seo优化\t"), QStringLiteral("seo优化")},
               {QStringLiteral("\r\n关键字 工具\t\n"), QStringLiteral("关键字 工具")},
               {QStringLiteral(" seo "), QStringLiteral(" seo ")},
               {QStringLiteral("\t"), QString()}};
  for (const auto& c : cases) EXPECT_EQ(KeywordOfRelatedRow(c.cell), c.keyword);
}

// Setting the host makes the URLs predictable. The related query posts to /about and the attention
// query to /zhishu, each with the keyword in kw, which is left empty when no keyword is given.
TEST(KeywordIndexTest, TheTwoFormPosts) {
  Endpoints::setHost(Endpoint::KeywordIndex, QStringLiteral("zhishu.example"));
  const HttpRequest related =
      KeywordIndexRequest(KeywordIndexQuery::RelatedKeywords, QStringLiteral("关键字"));
  const HttpRequest index = KeywordIndexRequest(KeywordIndexQuery::AttentionIndex, QString());
  // The checks run after the reset, so each request must already hold its finished URL rather than
  // read the host later.
  Endpoints::resetDefaults();
  EXPECT_EQ(related.url.toEncoded(),
            QByteArray("http://zhishu.example/about?kw=%B9%D8%BC%FC%D7%D6"));
  EXPECT_EQ(index.url.toEncoded(), QByteArray("http://zhishu.example/zhishu?kw="));
  // Both queries share the method, the pf=1 form body and the same three headers; QList equality
  // also checks the header order.
  for (const HttpRequest& request : {related, index}) {
    EXPECT_EQ(request.method, QByteArray("POST"));
    EXPECT_EQ(request.body, QByteArray("pf=1"));
    const QList<std::pair<QByteArray, QByteArray>> headers = {
        {"Content-Type", "application/x-www-form-urlencoded"},
        {"Accept", "text/html, */*"},
        {"User-Agent", "Mozilla/3.0 (compatible; Indy Library)"}};
    EXPECT_EQ(request.headers, headers);
  }
}

// The comparison ignores case ("abc" equals "ABC") and goes character by character, so "10" sorts
// before "2". A prefix sorts first. '_' sorts after "a" because letters compare upper-cased, and
// '_' lies above 'Z' in ASCII. A GBK character sorts after 'z', so bytes above ASCII count as
// larger.
TEST(KeywordIndexTest, ListTextOrder) {
  const struct {
    std::string a, b;
    int sign;
  } cases[] = {
      {"a", "B", -1},      {"B", "a", 1}, {"abc", "ABC", 0}, {"10", "2", -1},
      {"1", "10", -1},     {"", "a", -1}, {"_", "a", 1},  // "a" compares as "A"
      {gbk("啊"), "z", 1}, {"z", "Z", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.a + " vs " + c.b);
    const int order = CompareListText(c.a, c.b);
    // Only the sign of the comparison is specified, so it is reduced to -1, 0 or 1.
    EXPECT_EQ((order > 0) - (order < 0), c.sign);
  }
}

TEST(KeywordIndexTest, SortDirectionStartsDescendingAndFlipsOnEveryUse) {
  // The direction lives in the object: the first next() gives false (descending), each call after
  // that flips it, and a fresh toggle starts over.
  SortToggle direction;
  EXPECT_FALSE(direction.next());
  EXPECT_TRUE(direction.next());
  EXPECT_FALSE(direction.next());
}

// Returns empty bytes when the file cannot be opened, so a missing file fails the comparison
// instead of stopping the test.
QByteArray contentsOf(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The longer first write is followed by a shorter one, and only the second remains, so each write
// replaces the whole file. The bytes go out unchanged, including the ones beyond ASCII, with a
// single CR LF added. An empty returned QString means success.
TEST(KeywordIndexTest, ScratchPageIsOneLineWithItsBytesUnchanged) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("zhishu.htm"));
  ASSERT_TRUE(WriteScratchPage(path, std::string(300, 'x')).isEmpty());
  const std::string markup = gbk("<td>[begin]关键字</td>") + "\x81\x5B";
  ASSERT_TRUE(WriteScratchPage(path, markup).isEmpty());
  EXPECT_EQ(contentsOf(path), QByteArray::fromStdString(markup + "\r\n"));
}

TEST(KeywordIndexTest, FailedScratchWriteLeavesTheEarlierFileWhole) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("temp.htm"));
  const std::string earlier = "<p>earlier</p>";
  ASSERT_TRUE(WriteScratchPage(path, earlier).isEmpty());

  // Files of this process may not grow beyond 64 bytes for a moment, so the write fails half
  // way, as on a full disk.
  rlimit saved{};
  // The current limit is kept so it can be restored exactly after the write.
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  small.rlim_cur = 64;
  // Going past RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process. With the signal
  // ignored, the write call fails instead, so the function has to report the failure itself.
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const QString error = WriteScratchPage(path, std::string(4096, 'y'));
  // The limit and handler are restored before any check, so later file writes of the test run are
  // not capped.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previousHandler);

  // A non-empty text means the failure was reported. The old content must still be whole, and the
  // folder must hold no file besides temp.htm.
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(contentsOf(path), QByteArray::fromStdString(earlier + "\r\n"));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("temp.htm")});
}

}  // namespace
