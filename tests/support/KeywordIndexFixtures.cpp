/*
 * Builds the keyword-index service's two answer pages as GBK bytes, for tests to add to the
 * fixture web. Both pages start from the same head, add a header row, then add one table row per
 * item. Row and cell lines open with fixed runs of blanks, and row classes alternate through
 * rowClass. The two address functions give the prefix keys for such pages.
 */
#include "tests/support/KeywordIndexFixtures.h"

#include <QUrl>

#include "platform/Endpoints.h"
#include "platform/Gbk.h"

namespace tandor::testing {
namespace {

// Every row line opens with kRowIndent and every cell line with kCellIndent in both answers, so
// changing a length changes every line of both.
const QString kCellIndent(16, QLatin1Char(' '));
const QString kRowIndent(31, QLatin1Char(' '));

// The byte count is passed with the pointer, so the whole converted string is copied.
QByteArray gbkBytes(const QString& text) {
  const std::string bytes = toGbk(text);
  return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// The head declares gb2312 and defines mark(), which the setTimeout in each related-keyword row
// calls.
QString head(const QString& title) {
  return QStringLiteral(
             "<html>\r\n<head>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; "
             "charset=gb2312\">\r\n<title>%1</title>\r\n"
             "<script type=\"text/javascript\">function mark(n) { return n; }</script>\r\n"
             "</head>\r\n<body>\r\n")
      .arg(title);
}

// Counting from 0, even rows get "trf" and odd rows "trl": rows 0, 1, 2 read trf, trl, trf.
QString rowClass(qsizetype i) { return i % 2 == 0 ? QStringLiteral("trf") : QStringLiteral("trl"); }

}  // namespace

QByteArray RelatedKeywordsAnswer(const QList<FixtureKeyword>& rows) {
  QString page = head(QStringLiteral("百度指数-相关检索词"));
  page += QStringLiteral("<center><a href=\"/\">百度指数</a> | <b>相关检索词</b></center>\r\n");
  page += QStringLiteral("<table class=\"list\" width=\"500\">\r\n");
  page += kRowIndent + QStringLiteral("<tr class=\"trt\">\r\n") + kCellIndent +
          QStringLiteral("<td>相关检索词</td>\r\n") + kCellIndent +
          QStringLiteral("<td>搜索量</td>\r\n") + kCellIndent +
          QStringLiteral("<td>指数</td></tr>\r\n");
  for (qsizetype i = 0; i < rows.size(); ++i) {
    page += kRowIndent + QStringLiteral("<tr class=\"%1\">\r\n").arg(rowClass(i));
    page += kCellIndent + QStringLiteral("<td>%1</td>\r\n").arg(rows[i].keyword);
    page += kCellIndent + QStringLiteral("<td class=\"tdnow\">%1</td>\r\n").arg(rows[i].volume);
    // The keyword in the link is percent-encoded from its UTF-8 bytes, so "a b" becomes kw=a%20b,
    // and mark's argument counts rows from 1.
    page += kCellIndent + QStringLiteral(
                              "<td><a href=\"/zhishu?kw=%1\">查看指数</a><script "
                              "type=\"text/javascript\">setTimeout(\"mark(%2)\", 10);</script>"
                              "</td></tr>\r\n")
                              .arg(QString::fromLatin1(QUrl::toPercentEncoding(rows[i].keyword)))
                              .arg(i + 1);
  }
  page += QStringLiteral("</table>\r\n<div class=\"foot\">&copy;2008 Baidu</div>\r\n");
  page += QStringLiteral("</body>\r\n</html>\r\n");
  return gbkBytes(page);
}

QByteArray AttentionIndexAnswer(const QString& keyword, const QList<FixtureIndexDay>& days) {
  QString page = head(QStringLiteral("百度指数-用户关注度"));
  page += QStringLiteral("<center><b>%1</b> 的用户关注度</center>\r\n").arg(keyword);
  page += QStringLiteral("<table class=\"list\" width=\"300\">\r\n");
  page +=
      kRowIndent + QStringLiteral("<tr class=\"trt\"><td>日期</td><td>用户关注度</td></tr>\r\n");
  for (qsizetype i = 0; i < days.size(); ++i) {
    page += kRowIndent + QStringLiteral("<tr class=\"%1\">\r\n").arg(rowClass(i));
    page += kCellIndent + QStringLiteral("<td>%1</td>\r\n").arg(days[i].date);
    page += kCellIndent + QStringLiteral("<td class=\"tdnow\">%1</td></tr>\r\n").arg(days[i].value);
  }
  page += QStringLiteral(
      "</table>\r\n<h3>搜索关键词建议</h3>\r\n<p>更多</p>\r\n</body>\r\n</html>\r\n");
  return gbkBytes(page);
}

QString RelatedKeywordsAddress() {
  // The trailing "*" makes the key answer every address that begins with the /about address,
  // whatever query follows.
  return Endpoints::url(Endpoint::KeywordIndex, QStringLiteral("/about")) + QLatin1Char('*');
}

QString AttentionIndexAddress() {
  return Endpoints::url(Endpoint::KeywordIndex, QStringLiteral("/zhishu")) + QLatin1Char('*');
}

}  // namespace tandor::testing
