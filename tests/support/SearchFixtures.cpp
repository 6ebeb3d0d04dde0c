#include "tests/support/SearchFixtures.h"

#include "platform/Gbk.h"
#include "ranking/RankRules.h"
#include "tests/support/FixtureWeb.h"
#include "tests/support/GuiTestMain.h"

namespace tandor::testing {
namespace {

QByteArray page(const QString& title, const QString& body) {
  return (QStringLiteral("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                         "charset=utf-8\"><title>") +
          title + QStringLiteral("</title></head><body>") + body + QStringLiteral("</body></html>"))
      .toUtf8();
}

QString baiduEntry(const QString& host, const QString& kind, const QString& position, int id) {
  return QStringLiteral(
             "<table class=\"result\" id=\"%4\"><tr><td class=f>"
             "<h3 class=\"t\"><a onmousedown=\"return c({'fm':'%2','title':this.innerHTML,"
             "'url':this.href,'p1':%3})\" href=\"http://%1/\" target=\"_blank\">%1 的首页</a></h3>"
             "<font size=-1>网站介绍文字……<br><font color=#008000>%1/ 12K 2008-5-%4 </font>- "
             "<a class=\"m\" href=\"http://cache.baidu.test/c?u=%1\">百度快照</a></font>"
             "</td></tr></table><br>")
      .arg(host, kind, position)
      .arg(id);
}

}  // namespace

QStringList otherHosts(int count, int from) {
  QStringList hosts;
  for (int i = 0; i < count; ++i) hosts << QStringLiteral("www.other%1.com").arg(from + i);
  return hosts;
}

QByteArray baiduResultPage(int promoted, const QStringList& naturalHosts, int firstPosition) {
  QString body = QStringLiteral("<div id=\"header\">百度一下</div>");
  for (int i = 0; i < promoted; ++i)
    body += baiduEntry(QStringLiteral("www.paid%1.com").arg(i + 1), QStringLiteral("pp"),
                       QStringLiteral("0})"), i + 1);
  int position = firstPosition;
  for (const QString& host : naturalHosts) {
    if (host.startsWith(QLatin1String("paid:"))) {
      body += baiduEntry(host.mid(5), QStringLiteral("pp"), QStringLiteral("0})"), 1);
    } else {
      body += baiduEntry(host, QStringLiteral("as"), QString::number(position) + ",'y':'A1'",
                         position % 28 + 1);
      ++position;
    }
  }
  body += QStringLiteral("<div id=\"page\">下一页</div>");
  return page(QStringLiteral("百度搜索"), body);
}

QByteArray googleFirstPage(const QStringList& hosts) {
  QString body = QStringLiteral("<div id=res><ol>");
  int position = 1;
  for (const QString& host : hosts) {
    body += QStringLiteral(
                "<li class=g><h3 class=r><a href=\"http://%1/\" class=l "
                "onmousedown=\"return clk(0,'','','clnk','%2','')\">%1</a></h3>"
                "<div class=s>简介<br><cite>%1/ - 8k</cite></div></li>")
                .arg(host)
                .arg(position++);
  }
  body += QStringLiteral("</ol></div>");
  return page(QStringLiteral("Google 搜索"), body);
}

QByteArray googleLaterPage(const QStringList& hosts, int firstPosition, bool resForm) {
  QString body = QStringLiteral("<div id=res><ol>");
  int position = firstPosition;
  for (const QString& host : hosts) {
    body +=
        QStringLiteral(
            "<li class=g><h3 class=r><a onmousedown=\"return clk(this.href,'','','%3','%2','')\" "
            "href=\"http://%1/\" class=l>%1</a></h3>"
            "<div class=s>简介<br><cite>%1/ - 8k</cite></div></li>")
            .arg(host)
            .arg(position++)
            .arg(resForm ? QStringLiteral("res") : QStringLiteral("clnk"));
  }
  body += QStringLiteral("</ol></div>");
  return page(QStringLiteral("Google 搜索"), body);
}

QByteArray baiduVerificationPage(const QString& query) {
  return page(QStringLiteral("百度安全验证"),
              QStringLiteral("<div class=\"timeout\"><p>网络不给力，请稍后重试</p>"
                             "<form action=\"/s\"><input type=hidden name=wd value=\"%1\">"
                             "<p>请输入验证码：<input name=vcode><img src=\"/cdn/vcode.jpg\"></p>"
                             "<a href=\"http://%1/\">返回</a><button>提交</button></form></div>")
                  .arg(query.toHtmlEscaped()));
}

QByteArray googleSorryPage(const QString& query) {
  return page(
      QStringLiteral("https://www.google.com/search?q=%1").arg(query.toHtmlEscaped()),
      QStringLiteral("<div>我们的系统检测到您的计算机网络中存在异常流量。Our systems have detected "
                     "unusual traffic from your computer network.</div><form action=\"index\">"
                     "<input type=hidden name=q value=\"%1\"><a href=\"http://%1/\">%1</a>"
                     "<input type=submit></form>")
          .arg(query.toHtmlEscaped()));
}

QByteArray baiduNoResultsPage(const QString& query) {
  return page(QStringLiteral("百度搜索_%1").arg(query),
              QStringLiteral("<div id=\"header\">百度一下</div><div class=\"nors\"><p>抱歉，没有"
                             "找到与“<em>%1</em>”相关的网页。</p></div>")
                  .arg(query.toHtmlEscaped()));
}

QByteArray googleNoResultsPage(const QString& query) {
  return page(QStringLiteral("%1 - Google 搜索").arg(query),
              QStringLiteral("<div id=res><p>找不到和您的查询 \"<b>%1</b>\" 相符的内容或信息。</p>"
                             "</div>")
                  .arg(query.toHtmlEscaped()));
}

QByteArray serviceErrorPage() {
  return page(QStringLiteral("Service Unavailable"),
              QStringLiteral("<h1>服务器错误</h1><p>The server is temporarily unable to service "
                             "your request. 请稍后再试。</p>"));
}

QByteArray unrelatedPage(const QString& mentioning) {
  return page(QStringLiteral("欢迎光临"),
              QStringLiteral("<h2>上网导航</h2><p>热门站点：<a href=\"http://%1/\">%1</a></p>")
                  .arg(mentioning.isEmpty() ? QStringLiteral("www.example.com") : mentioning));
}

void serveGoogleSorryRedirect(const QString& address, const QString& query) {
  const QString sorry = QStringLiteral("http://www.google.cn/sorry/index?continue=search");
  FixtureResponse redirect;
  redirect.status = 302;
  redirect.location = sorry.toUtf8();
  fixtureWeb().addPage(address, redirect);
  fixtureWeb().addPage(sorry, googleSorryPage(query));
}

void serveBaiduPages(const QString& keyword, const QList<QByteArray>& pages) {
  for (int i = 0; i < pages.size(); ++i)
    fixtureWeb().addPage(fromGbk(BaiduResultAddress(toGbk(keyword), i)), pages[i]);
}

void serveGooglePages(const QString& keyword, const QList<QByteArray>& pages) {
  for (int i = 0; i < pages.size(); ++i)
    fixtureWeb().addPage(fromGbk(GoogleResultAddress(toGbk(keyword), i)), pages[i]);
}

void serveTenResultPages(const QString& keyword, const QString& site, int sitePage) {
  QList<QByteArray> baidu, google;
  for (int page = 1; page <= 10; ++page) {
    QStringList hosts = otherHosts(10, page * 10);
    if (page == sitePage) hosts[4] = site;
    baidu << baiduResultPage(page == 1 ? 2 : 0, hosts, (page - 1) * 10 + 1);
    google << (page == 1 ? googleFirstPage(hosts) : googleLaterPage(hosts, (page - 1) * 10 + 1));
  }
  serveBaiduPages(keyword, baidu);
  serveGooglePages(keyword, google);
}

}  // namespace tandor::testing
