#pragma once
// Search result pages as the engines wrote them, in ordinary HTML: the markers the rank rules
// look for appear in the pane's markup read once a browser has loaded them.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tandor::testing {

// A Baidu result page: `promoted` paid entries for other sites, then one natural entry per host,
// numbered from firstPosition. A host given as "paid:<host>" is a paid entry for that host.
QByteArray baiduResultPage(int promoted, const QStringList& naturalHosts, int firstPosition = 1);
// Google's first result page: one result per host, the link before its click handler.
QByteArray googleFirstPage(const QStringList& hosts);
// A later Google page: the click handler before the link, numbered from firstPosition, with the
// 'clnk' or the 'res' form of the handler.
QByteArray googleLaterPage(const QStringList& hosts, int firstPosition, bool resForm = false);
// Pages that load fine but are no result page. The verification pages echo the query (and so the
// site's address when it is the keyword), as the engines' pages do.
QByteArray baiduVerificationPage(const QString& query);
QByteArray googleSorryPage(const QString& query);
// The engines' own pages for a query without results.
QByteArray baiduNoResultsPage(const QString& query);
QByteArray googleNoResultsPage(const QString& query);
// A service's own error page, and a page of some other site (a proxy's or a portal's).
QByteArray serviceErrorPage();
QByteArray unrelatedPage(const QString& mentioning = {});
// Answers the address with a redirect to Google's verification path, which answers with the
// sorry page echoing the query.
void serveGoogleSorryRedirect(const QString& address, const QString& query);

// Hosts "www.other<n>.com" for filling pages.
QStringList otherHosts(int count, int from = 1);

// Registers the result pages of one keyword with the fixture web: page i of the list is result
// page i + 1.
void serveBaiduPages(const QString& keyword, const QList<QByteArray>& pages);
void serveGooglePages(const QString& keyword, const QList<QByteArray>& pages);
// Ten result pages of both engines for the keyword, ten other hosts each; the site stands fifth
// on page sitePage (1 to 10; 0: on none of them).
void serveTenResultPages(const QString& keyword, const QString& site, int sitePage);

}  // namespace tandor::testing
