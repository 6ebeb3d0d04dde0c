// The friend-link batch check end to end: the real page, partner check windows and panes against
// the fixture web.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <memory>

#include "app/MainForm.h"
#include "platform/Desktop.h"
#include "platform/FetchUrlText.h"
#include "platform/Gbk.h"
#include "platform/PagePane.h"
#include "tests/support/GuiTestMain.h"
#include "tests/support/OverviewFixtures.h"
#include "tests/support/ScratchInstall.h"
#include "tests/support/ScriptedMessages.h"
#include "tools/FriendLinkCheck.h"
#include "tools/ui/FriendLinkPage.h"
#include "tools/ui/PartnerCheck.h"

using namespace tandor;
using namespace tandor::testing;

namespace {

// The mixed-case site checks how hosts and link-backs are compared against the typed site.
const QString kSite = QStringLiteral("www.MySite.test");

// Encodes the markup in GBK and declares that charset, the way the link-check and PageRank pages
// are served.
FixtureResponse GbkPage(const QString& html) {
  FixtureResponse response;
  response.body = QByteArray::fromStdString(toGbk(html));
  response.contentType = "text/html; charset=gbk";
  return response;
}

// The link-check service page for kSite: the site's own row first, then the given links.
void serveLinks(const QStringList& hrefs) {
  // The service page lists the site's own row first, then one row per href. Each link carries the
  // id=linkhref marker that recognition looks for, followed by a count span.
  QString rows;
  for (const QString& href : QStringList{kSite + "/"} + hrefs)
    rows += QStringLiteral(
                "<tr><td><a target=_blank href=\"http://%1\" id =linkhref>%1</a></td>"
                "<td><span id=baiducountspan>0</span></td></tr>")
                .arg(href);
  // The page is registered under the address the page itself requests, built through GBK so the
  // keys match.
  fixtureWeb().addPage(fromGbk(LinkCheckRequest(toGbk(kSite))),
                       GbkPage("<html><body><table>" + rows + "</table></body></html>"));
}

// The Baidu and PageRank pages of a partner; a value of nullopt gives a page without markers.
void servePartner(const QString& partner, const std::optional<QString>& count,
                  const std::optional<QString>& pageRank) {
  const std::string p = toGbk(partner);
  // Without a count the page has only "没有找到", which carries no count marker.
  fixtureWeb().addPage(fromGbk(PartnerCountRequest(p)),
                       OverviewHtml(QStringLiteral("百度搜索"),
                                    count ? BaiduCountBody(*count) : QStringLiteral("没有找到")));
  // Every partner's snapshot shows "12K 2008-5-1", which is where the " 2008-5-1 " column of every
  // expected row comes from.
  fixtureWeb().addPage(fromGbk(PartnerSnapshotRequest(p)),
                       OverviewHtml(QStringLiteral("百度搜索"),
                                    SnapshotBody(partner, QStringLiteral("12K 2008-5-1"))));
  // Without a PageRank value the page lacks the span with class "pr", so it is no answer.
  fixtureWeb().addPage(
      fromGbk(PartnerPageRankRequest(p)),
      GbkPage(pageRank ? QStringLiteral("<div>%1 <span class=\"pr\">%2</span> ，近期更新</div>")
                             .arg(partner, *pageRank)
                       : QStringLiteral("<div>查询失败</div>")));
}

// Turns a GBK request address into the key under which fixtureWeb records requests.
QString keyOf(const std::string& gbkUrl) { return FixtureWeb::keyOf(fromGbk(gbkUrl)); }

// The partner's home page has one link, to linkTo.
void serveHome(const QString& partner, const QString& linkTo) {
  fixtureWeb().addPage(
      QStringLiteral("http://%1/").arg(partner),
      OverviewHtml(partner, QStringLiteral("<a href=\"http://%1/\">友情链接</a>").arg(linkTo)));
}

// Five partners: p1 links back as typed, p2 in another case, p3 never answers, p4 has no link
// (and a count page that is no count page), p5 is listed with a path; p1 is listed twice.
void serveFivePartners() {
  // Six hrefs on five hosts: p1 appears with two paths, and the site's own row is added by
  // serveLinks.
  serveLinks({"www.p1.test/", "www.p2.test/", "www.p1.test/links.html", "www.p3.test/",
              "www.p4.test/", "www.p5.test/blog/index.html"});
  servePartner("www.p1.test", "1,200", QStringLiteral("4"));
  servePartner("www.p2.test", "35", std::nullopt);
  servePartner("www.p3.test", "7", QStringLiteral("2"));
  servePartner("www.p4.test", std::nullopt, QStringLiteral("0"));
  servePartner("www.p5.test", "88", QStringLiteral("6"));
  serveHome("www.p1.test", kSite);
  serveHome("www.p2.test", QStringLiteral("www.mysite.test"));
  fixtureWeb().neverAnswer(QStringLiteral("http://www.p3.test/"));
  serveHome("www.p4.test", QStringLiteral("www.other.test"));
  serveHome("www.p5.test", kSite);
}

// Rows are sorted by the number in their first column, so the comparison does not depend on the
// order in which checks finished and added them.
QList<QStringList> rowsByOrdinal(const QTreeWidget* list) {
  QList<QStringList> rows;
  for (int r = 0; r < list->topLevelItemCount(); ++r) {
    QStringList row;
    for (int c = 0; c < list->columnCount(); ++c) row << list->topLevelItem(r)->text(c);
    rows << row;
  }
  std::sort(rows.begin(), rows.end(),
            [](const QStringList& a, const QStringList& b) { return a[0].toInt() < b[0].toInt(); });
  return rows;
}

// Counts the partner check windows not yet destroyed; a QPointer becomes null when its window is
// deleted.
int checksAlive(const TFrame_YoulianJianCe& page) {
  return static_cast<int>(
      std::count_if(page.partnerChecks().begin(), page.partnerChecks().end(),
                    [](const QPointer<TFrm_YOUCHA>& c) { return !c.isNull(); }));
}

class FriendLinkPageTest : public ::testing::Test {
 protected:
  // The pane time limit is shortened for the fixture's life, and the site is typed before each
  // test starts.
  FriendLinkPageTest() : shortLimit(3000) {
    // Clears earlier tests' requests so the request counts below cover this test only.
    fixtureWeb().clearRequests();
    page = std::make_unique<TFrame_YoulianJianCe>(nullptr);
    page->resize(595, 518);
    page->show();
    page->cweb->setEditText(kSite);
  }
  ~FriendLinkPageTest() override {
    // The page and its windows go first; the short pump then lets pending events run while the
    // install and time limit still exist.
    page.reset();
    pump(50);
  }
  // Members are destroyed in reverse order, so the page goes before the time limit and the scratch
  // install.
  ScratchInstall install;
  ShortPaneTimeLimit shortLimit;
  std::unique_ptr<TFrame_YoulianJianCe> page;
};

}  // namespace

TEST_F(FriendLinkPageTest, BatchWritesOneRowPerPartnerAndReleasesItsWindows) {
  serveFivePartners();
  page->sBitBtn1->click();
  // p1, listed twice, yields one entry, which with the site's own entry and a final empty one
  // makes seven.
  EXPECT_EQ(page->ListBox2->count(), 7);  // the site, five partners, the empty last entry
  EXPECT_EQ(page->partnerChecks().size(), 5);
  // Waits for all five rows and then for every check window to be released.
  ASSERT_TRUE(waitUntil([&] { return page->ListView1->topLevelItemCount() == 5; }, 30000));
  ASSERT_TRUE(waitUntil([&] { return checksAlive(*page) == 0; }, 5000));
  const QString notOpened = PagePane::notOpenedText();
  // A count or PageRank page without its markers is no answer: never shown as a value.
  const QString noAnswer = QStringLiteral("返回的不是查询结果页");
  // p2 lacks a PageRank marker and its home links to the site in another case. p3's home never
  // answers, so it shows the not-opened text. p4's count page has no marker and its home links
  // elsewhere.
  EXPECT_EQ(rowsByOrdinal(page->ListView1),
            (QList<QStringList>{
                {"1", "www.p1.test", "1,200篇", " 2008-5-1 ", "4", "√ 首页有本站链接"},
                {"2", "www.p2.test", "35篇", " 2008-5-1 ", noAnswer, "× 首页无本站链接"},
                {"3", "www.p3.test", "7篇", " 2008-5-1 ", "2", notOpened},
                {"4", "www.p4.test", noAnswer, " 2008-5-1 ", "0", "× 首页无本站链接"},
                {"5", "www.p5.test", "88篇", " 2008-5-1 ", "6", "√ 首页有本站链接"},
            }));
  EXPECT_TRUE(page->sBitBtn1->isEnabled());
  // After the batch the button is usable again and the status panel is hidden.
  EXPECT_FALSE(page->sPanel1->isVisible());
  // The site's own entry gets no check; the missing PageRank is asked for once more.
  EXPECT_TRUE(fixtureWeb().requestsTo(keyOf(PartnerCountRequest(toGbk(kSite)))).isEmpty());
  EXPECT_EQ(fixtureWeb().requestsTo(keyOf(PartnerPageRankRequest("www.p2.test"))).size(), 2);
  EXPECT_EQ(fixtureWeb().requestsTo(keyOf(PartnerPageRankRequest("www.p1.test"))).size(), 1);
  EXPECT_EQ(fixtureWeb().requestsTo(QStringLiteral("www.p1.test/")).size(), 1);
}

TEST_F(FriendLinkPageTest, DoubleClickOpensTheSelectedPartnerOnly) {
  QStringList opened;
  // Opened URLs are recorded in place of a real opener, which is put back before the checks so
  // later tests get it again.
  Desktop::Opener previous = Desktop::setOpener([&](const QString& url) { opened << url; });
  new QTreeWidgetItem(page->ListView1, {"1", "www.p1.test", "", "", "", ""});
  page->ListView1DblClick();
  EXPECT_TRUE(opened.isEmpty());
  page->ListView1->topLevelItem(0)->setSelected(true);
  page->ListView1DblClick();
  Desktop::setOpener(previous);
  EXPECT_EQ(opened, QStringList{"http://www.p1.test"});
}

TEST_F(FriendLinkPageTest, SecondBatchStopsTheFirst) {
  serveFivePartners();
  for (const char* partner : {"www.p1.test", "www.p2.test", "www.p4.test", "www.p5.test"})
    fixtureWeb().answerSlowly(QStringLiteral("http://%1/").arg(partner), 1500);
  page->sBitBtn1->click();
  const QList<QPointer<TFrm_YOUCHA>> first = page->partnerChecks();
  ASSERT_EQ(page->ListView1->topLevelItemCount(), 0);
  page->sBitBtn1->click();
  // By the time the second click returns, none of the first batch's windows may still be loading.
  EXPECT_TRUE(std::all_of(first.begin(), first.end(), [](const QPointer<TFrm_YOUCHA>& c) {
    return c.isNull() || !c->WebBrowser3->loading();
  }));
  ASSERT_TRUE(waitUntil([&] { return page->ListView1->topLevelItemCount() == 5; }, 30000));
  ASSERT_TRUE(waitUntil([&] { return checksAlive(*page) == 0; }, 5000));
  // Gives late events from the first batch time to land. Rows numbered exactly 1 to 5 show that
  // none of them added rows.
  pump(300);
  QStringList captions;
  for (const QStringList& row : rowsByOrdinal(page->ListView1)) captions << row[0];
  EXPECT_EQ(captions, (QStringList{"1", "2", "3", "4", "5"}));
  EXPECT_TRUE(std::all_of(first.begin(), first.end(),
                          [](const QPointer<TFrm_YOUCHA>& c) { return c.isNull(); }));
}

TEST_F(FriendLinkPageTest, ClosingThePageMidBatchStopsEveryCheck) {
  serveFivePartners();
  for (const char* partner : {"www.p1.test", "www.p2.test", "www.p4.test", "www.p5.test"})
    fixtureWeb().answerSlowly(QStringLiteral("http://%1/").arg(partner), 1500);
  page->sBitBtn1->click();
  const QList<QPointer<TFrm_YOUCHA>> checks = page->partnerChecks();
  ASSERT_EQ(checks.size(), 5);
  // Destroying the page mid-batch must destroy all five checks within 3 seconds.
  page.reset();
  EXPECT_TRUE(waitUntil(
      [&] {
        return std::all_of(checks.begin(), checks.end(),
                           [](const QPointer<TFrm_YOUCHA>& c) { return c.isNull(); });
      },
      3000));
  // The slow answers arrive about 1.5 seconds later, after the windows they were meant for are
  // gone; the test passes only if they touch nothing.
  pump(2000);  // the slow home pages would have answered by now
}

// A row that waits for its PageRank asks for it again while other events run; the page going
// in that wait releases the check, and the answer that comes after must touch nothing of it.
TEST_F(FriendLinkPageTest, PageGoingDuringTheSecondPageRankFetchEndsTheCheckCleanly) {
  serveLinks({"www.p9.test/"});
  // With no PageRank marker, the row asks for its PageRank a second time.
  servePartner("www.p9.test", "5", std::nullopt);
  serveHome("www.p9.test", kSite);
  const QString pageRankKey = keyOf(PartnerPageRankRequest("www.p9.test"));
  // Answering slowly keeps the second request pending long enough for the page to be destroyed
  // before its reply arrives.
  fixtureWeb().answerSlowly(pageRankKey, 800);
  QTimer closer;
  closer.setInterval(10);
  // Polls every 10 ms and destroys the page as soon as the second PageRank request has been seen.
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (fixtureWeb().requestsTo(pageRankKey).size() < 2) return;
    closer.stop();
    page.reset();
  });
  closer.start();
  page->sBitBtn1->click();
  ASSERT_EQ(page->partnerChecks().size(), 1);
  const QPointer<TFrm_YOUCHA> check = page->partnerChecks().first();
  // The page goes while the second fetch waits, and its check window must go with it.
  ASSERT_TRUE(waitUntil([&] { return !page; }, 20000));
  EXPECT_TRUE(check.isNull());
  pump(1500);  // the second answer has come and gone
  // Exactly two requests show that the late answer started no further fetch.
  EXPECT_EQ(fixtureWeb().requestsTo(pageRankKey).size(), 2);
}

// A partner host is outside text: the status panel shows it as it is, markup and all.
TEST_F(FriendLinkPageTest, PartnerHostShowsAsTextInTheStatusPanel) {
  // A host holding markup would be rendered if the panel read it as rich text.
  const QString host = QStringLiteral("<i>www.p8.test");
  serveLinks({host + "/"});
  QString shown;
  QTimer watch;
  // A zero-interval timer fires whenever events are processed during the click, keeping the
  // panel's first visible text.
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (page && page->sPanel1->isVisible() && shown.isEmpty()) shown = page->sPanel1->text();
  });
  watch.start(0);
  page->sBitBtn1->click();
  watch.stop();
  ASSERT_EQ(shown, QStringLiteral("正在检测[ ") + host + QStringLiteral(" ]的站点,请稍等..."));
  // The panel must show the literal "<i>" and stay in plain-text format.
  EXPECT_EQ(page->sPanel1->textFormat(), Qt::PlainText);
}

TEST_F(FriendLinkPageTest, EmptySiteOrUnreachableServiceStartsNoCheck) {
  MessageScript messages;
  // The fetch limit is shortened so the silent service gives up quickly, and it is restored
  // afterwards.
  const int previousLimit = fetchTimeLimit();
  setFetchTimeLimit(1500);
  fixtureWeb().neverAnswer(fromGbk(LinkCheckRequest(toGbk(QStringLiteral("www.silent.test")))));
  struct Case {
    QString site;
    QString message;
  };
  // An empty site is refused with its own message before any fetch. A service that never answers
  // gives the not-opened text, and both show under the caption "提示".
  const Case cases[] = {{QString(), QStringLiteral("对不起，网站地址不能为空！")},
                        {QStringLiteral("www.silent.test"), PagePane::notOpenedText()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.site.toStdString());
    messages->shown.clear();
    page->cweb->setEditText(c.site);
    page->sBitBtn1->click();
    EXPECT_EQ(messages->texts(), QStringList{c.message});
    EXPECT_EQ(messages->shown.back().caption, QStringLiteral("提示"));
    EXPECT_TRUE(page->partnerChecks().isEmpty());
    EXPECT_EQ(page->ListView1->topLevelItemCount(), 0);
  }
  setFetchTimeLimit(previousLimit);
  // Neither case reached a partner count, so no request went to the Baidu host.
  EXPECT_TRUE(fixtureWeb().requestsTo(QStringLiteral("www.baidu.com/")).isEmpty());
}

TEST(FriendLinkCommand, N12OpensTheFriendLinkPage) {
  ScratchInstall install;
  TMainForm form;
  form.show();
  // The menu item must leave the friend-link page as the current tool page.
  form.menuItem(QStringLiteral("N12"))->trigger();
  EXPECT_NE(qobject_cast<TFrame_YoulianJianCe*>(form.CurrentToolPage.data()), nullptr);
}
