#pragma once
// Result pages of the site explorer's inbound-link search, in ordinary HTML: once a browser has
// loaded them, the pane's markup read holds the entry headings, snippets and the pager that the
// backlink walk looks for. Shared by the competitor page's tests and the walk's benchmark.
#include <QByteArray>
#include <QList>
#include <QString>

#include "platform/Gbk.h"
#include "tests/support/FixtureWeb.h"
#include "tools/CompetitorBacklinks.h"

namespace tandor::testing {

// One linking page as a result page lists it.
struct LinkingPage {
  QString title;
  QString host;
};

// An entry heading: its number, the linking page's address as a snippet, then the link to the
// linking host with the page's title.
inline QString BacklinkHeading(int number, const LinkingPage& link) {
  return QStringLiteral(
             "<h1><em><b>%1</b></em><span><a href=\"http://%2/page%1.html\">%2/page%1.html</a>"
             "</span>. <a href=\"http://%2/\">%3</a></h1><p>引用了该网站的网页 %1</p>")
      .arg(number)
      .arg(link.host, link.title);
}

// A whole result page: the header with the mail-service anchor, the entries numbered from
// firstNumber, extra markup after them, and the pager with a next-page link when more follow.
inline QByteArray BacklinkResultPage(const QList<LinkingPage>& links, bool hasNext,
                                     int firstNumber = 1, const QString& extra = {}) {
  QString body = QStringLiteral(
      "<div class=hd><a href=\"http://mail.cn.yahoo.com/\">邮箱</a> | "
      "<a href=\"http://cn.yahoo.com/\">雅虎首页</a></div><div class=results>");
  for (int i = 0; i < links.size(); ++i) body += BacklinkHeading(firstNumber + i, links[i]);
  body += extra + QStringLiteral("</div><div class=pager><a href=\"#prev\">上一页</a>");
  if (hasNext) body += QStringLiteral(" <a href=\"#next\">下一页</a>");
  body += QStringLiteral("</div>");
  return (QStringLiteral("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                         "charset=utf-8\"><title>雅虎站长工具</title></head><body>") +
          body + QStringLiteral("</body></html>"))
      .toUtf8();
}

// The address of the result page from the given offset.
inline QString BacklinkPageAddress(const QString& site, int offset) {
  return fromGbk(BacklinkResultRequest(toGbk(site), offset));
}

// Registers result pages with the fixture web: page i of the list answers offset 1 + 50 i.
inline void ServeBacklinkPages(FixtureWeb& web, const QString& site,
                               const QList<QByteArray>& pages) {
  for (int i = 0; i < pages.size(); ++i)
    web.addPage(BacklinkPageAddress(site, kBacklinkFirstOffset + i * kBacklinksPerPage), pages[i]);
}

// Linking pages "标题<n>" of the hosts "www.link<n>.com", from the given number.
inline QList<LinkingPage> LinkingPages(int count, int from = 1) {
  QList<LinkingPage> links;
  for (int i = from; i < from + count; ++i)
    links.append({QStringLiteral("标题%1").arg(i), QStringLiteral("www.link%1.com").arg(i)});
  return links;
}

}  // namespace tandor::testing
