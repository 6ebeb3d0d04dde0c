// The site overview page end to end: real panes against the fixture web, the day's row in a
// scratch database.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <set>

#include "app/MainForm.h"
#include "data/DataModule.h"
#include "overview/PendingOverview.h"
#include "overview/ui/ComparisonDialog.h"
#include "overview/ui/OverviewHistory.h"
#include "overview/ui/OverviewPage.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/Endpoints.h"
#include "platform/PagePane.h"
#include "platform/ui/AppWindows.h"
#include "ranking/RankRules.h"
#include "tests/support/GuiTestMain.h"
#include "tests/support/OverviewFixtures.h"
#include "tests/support/ScratchInstall.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/SearchFixtures.h"
#include "tests/unit/DatabaseFixture.h"

using namespace tandor;
using namespace tandor::testing;

namespace {

// The day the fixture clock reports. Every stored row the tests expect carries this day at
// midnight, although the constructor sets the clock to 10:00.
const QDate kToday(2008, 5, 1);

// The stored row of the default fixture values, as the database holds it.
QStringList StoredRow(const QString& site, const QString& pr = QStringLiteral("5")) {
  // The eleven columns come in the order rows() selects them. The measures are the texts the page
  // stores, with their prefixes and suffixes already on, and the last column is kToday at
  // midnight. pr lets a test expect another PageRank; the retry test passes "4".
  return {site,      pr,      "12K 2008-5-1", "第12,345位", "12,300篇",           "1,230篇",
          "4,560篇", "321篇", "1,020篇",      "789篇",      "2008-05-01 00:00:00"};
}

// Each test gets a fresh ZongHeChaXun table in its own ScratchInstall, a fixed clock, empty
// pending values and an empty request log. So no row, value or request carries over from an
// earlier test.
class OverviewPageTest : public ::testing::Test {
 protected:
  OverviewPageTest() {
    // The clock is fixed before any page exists, so every date the page reads during the test is
    // kToday.
    Clock::setFixed(QDateTime(kToday, QTime(10, 0)));
    // The table is created through the same query object the program uses, in the scratch database
    // that rows() later reads through install.
    AdoQuery& create = DM().ADOQuery1;
    create.SetSQL(CreateZongHeChaXunStatement());
    create.ExecSQL();
    // The pending values belong to the process; each test starts as a fresh program would.
    PendingOverviewValues().clear();
    // Requests are counted per test, so requestsTo in the whois and walk tests sees only this
    // test's traffic.
    fixtureWeb().clearRequests();
  }
  ~OverviewPageTest() override {
    // The page goes first, and pump(50) then lets events it left queued run while the clock is
    // still fixed. Only after that is the clock released.
    page.reset();
    pump(50);
    Clock::setFixed(std::nullopt);
  }

  // The panes exist once the page is built, so the connections are made here after construction.
  // Completions go into a set, so a pane that completes twice counts once until start() clears it.
  void open() {
    page = std::make_unique<TFramezonghechaxun>(nullptr);
    page->show();
    for (PagePane* pane : panes())
      QObject::connect(pane, &PagePane::DocumentComplete,
                       [this](PagePane* p) { completed.insert(p); });
  }
  // All twelve panes in a fixed order. open() connects every one of them, while the waits below
  // pick subsets.
  std::vector<PagePane*> panes() const {
    return {page->WebBrowser1, page->WebBrowser2,  page->WebBrowser3,  page->WebBrowser4,
            page->WebBrowser5, page->WebBrowser6,  page->WebBrowser7,  page->WebBrowser8,
            page->WebBrowser9, page->WebBrowser10, page->WebBrowser11, page->WebBrowser12};
  }
  // The user types the site into the picker.
  void typeSite(const QString& site) {
    // selectAll followed by one KeyPress carrying the whole text replaces the picker's text as
    // typing over it would. Key_unknown means only the event's text matters.
    QLineEdit* line = page->CWeb->lineEdit();
    line->selectAll();
    QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, site);
    QCoreApplication::sendEvent(line, &key);
  }
  void start() {
    // completed is cleared before the click, so a later wait sees only completions of this query
    // and none of the previous one.
    completed.clear();
    page->sBitBtn1->click();
  }
  // Waits until every pane of the list has completed since the start.
  bool waitFor(std::initializer_list<PagePane*> list) {
    // Returns what waitUntil returns: true once every listed pane is in completed, false if that
    // never happens in time.
    return waitUntil([&] {
      for (PagePane* pane : list)
        if (!completed.count(pane)) return false;
      return true;
    });
  }
  // Nine panes: 1–3 and 5–10. Pane 4 and the rank panes 11 and 12 are left out. The .org test,
  // which requests no whois page, still waits on this same set.
  bool waitForMeasures() {
    return waitFor({page->WebBrowser1, page->WebBrowser2, page->WebBrowser3, page->WebBrowser5,
                    page->WebBrowser6, page->WebBrowser7, page->WebBrowser8, page->WebBrowser9,
                    page->WebBrowser10});
  }
  // Ordered by ID, so rows come back in the order they were inserted. The columns match StoredRow
  // position for position.
  QList<QStringList> rows() const {
    return install.rows(QStringLiteral(
        "select Web, PR, Baidukuaizhao, shijiepaiming, Baidushoulu, Gugeshoulu, Yahushoulu, "
        "BaiduFanlian, GugeFanlian, YahuFanlian, CDate from ZongHeChaXun order by ID"));
  }

  // The scratch install whose database both the page and rows() use.
  ScratchInstall install;
  // Scripted message boxes. Tests assert messages->shown to check that no box appeared.
  MessageScript messages;
  // Held by unique_ptr so the destructor can drop it first and the closing test can reset it in
  // the middle of a walk.
  std::unique_ptr<TFramezonghechaxun> page;
  // Panes that have sent DocumentComplete since the last start().
  std::set<PagePane*> completed;
};

// The Yahoo links page answers 2.5 s late, so panes 1–9 finish well before pane 10. Between the
// two waits the test checks that no row exists yet and that comparison is still disabled.
TEST_F(OverviewPageTest, FirstQueryWritesTheDayRowOnlyOnceAllNineValuesArrived) {
  // Longer than the created table's 20 characters: stored whole.
  const QString site = QStringLiteral("www.overview-first-site.com");
  // Only pages are served here; no keyword is set, so the rank fields take their no-keyword text.
  ServeOverviewPages(fixtureWeb(), site);
  fixtureWeb().answerSlowly(OverviewAddressesOf(site).yahooLinks, 2500);
  open();
  typeSite(site);
  start();
  // Both rank fields show their no-keyword text as soon as start() returns, before any pane has
  // completed.
  EXPECT_EQ(page->sEdit4->text(), QStringLiteral("未输入关键字！"));
  EXPECT_EQ(page->sEdit5->text(), QStringLiteral("未输入关键字！"));

  ASSERT_TRUE(waitFor({page->WebBrowser1, page->WebBrowser2, page->WebBrowser3, page->WebBrowser4,
                       page->WebBrowser5, page->WebBrowser6, page->WebBrowser7, page->WebBrowser8,
                       page->WebBrowser9}));
  // sEdit11 is the field that later shows 789篇, the Yahoo links value, so it is the one still
  // showing progress while pane 10 is outstanding.
  EXPECT_EQ(page->sEdit11->text(), QStringLiteral("数据查询中."));
  EXPECT_TRUE(rows().isEmpty());
  EXPECT_FALSE(page->sSpeedButton3->isEnabled());

  ASSERT_TRUE(waitFor({page->WebBrowser10}));
  // The row appears only after the tenth pane completes, and it holds the full 27-character site.
  EXPECT_EQ(rows(), QList<QStringList>{StoredRow(site)});
  EXPECT_TRUE(page->sSpeedButton3->isEnabled());
  // sEdit3 shows 15-1-2003, a value that is not among the stored columns. sEdit12 shows the
  // PageRank padded as " 5 " while the row stores "5".
  const struct {
    QLineEdit* edit;
    const char* text;
  } shown[] = {
      {page->sEdit1, "第12,345位"}, {page->sEdit2, "12K 2008-5-1"}, {page->sEdit3, "15-1-2003"},
      {page->sEdit6, "12,300篇"},   {page->sEdit7, "1,230篇"},      {page->sEdit8, "4,560篇"},
      {page->sEdit9, "321篇"},      {page->sEdit10, "1,020篇"},     {page->sEdit11, "789篇"},
      {page->sEdit12, " 5 "},
  };
  for (const auto& s : shown) {
    SCOPED_TRACE(s.edit->objectName().toStdString());
    EXPECT_EQ(s.edit->text(), QString::fromUtf8(s.text));
  }
  EXPECT_FALSE(page->Image1->isHidden());
  EXPECT_TRUE(page->sWebLabel1->isHidden());
  // Comparing QImages compares pixels, so this checks that the picture for PageRank 5 was loaded
  // from the PR folder beside the program.
  EXPECT_EQ(page->Image1->pixmap().toImage(),
            QPixmap(AppPaths::beside(QStringLiteral("PR/5.jpg"))).toImage());
}

// The test shows the row is edited in place rather than added: every value changes, the date stays
// kToday, and the ID list is identical before and after.
TEST_F(OverviewPageTest, SecondQueryOfTheSameSiteOnTheSameDayEditsTheRow) {
  const QString site = QStringLiteral("www.twice.com");
  ServeOverviewPages(fixtureWeb(), site);
  open();
  typeSite(site);
  start();
  ASSERT_TRUE(waitForMeasures());
  ASSERT_EQ(rows(), QList<QStringList>{StoredRow(site)});
  const QList<QStringList> firstId = install.rows(QStringLiteral("select ID from ZongHeChaXun"));

  OverviewPageValues later;
  later.worldRank = QStringLiteral("9,999");
  later.snapshot = QStringLiteral("13K 2008-5-2");
  later.pageRank = QStringLiteral("6");
  later.baiduPages = QStringLiteral("1");
  later.googlePages = QStringLiteral("2");
  later.yahooPages = QStringLiteral("3");
  later.baiduLinks = QStringLiteral("4");
  later.googleLinks = QStringLiteral("5");
  later.yahooLinks = QStringLiteral("6");
  // The same addresses now answer with the later values, and the site and day are unchanged.
  ServeOverviewPages(fixtureWeb(), site, later);
  start();
  ASSERT_TRUE(waitForMeasures());
  // The raw fixture numbers gain their stored form. For example, worldRank "9,999" is stored as
  // "第9,999位" and baiduPages "1" as "1篇".
  const QStringList updated = {
      site,  "6",   "13K 2008-5-2", "第9,999位",          "1篇", "2篇", "3篇",
      "4篇", "5篇", "6篇",          "2008-05-01 00:00:00"};
  EXPECT_EQ(rows(), QList<QStringList>{updated});
  EXPECT_EQ(install.rows(QStringLiteral("select ID from ZongHeChaXun")), firstId);
}

TEST_F(OverviewPageTest, ChoosingAnotherSiteEmptiesThePendingValues) {
  const QString first = QStringLiteral("www.first.com");
  const QString second = QStringLiteral("www.second.com");
  // Two sites in Web_Info give the picker two entries when the page is built. The second site's
  // pages carry no PageRank.
  install.exec(QStringLiteral("insert into Web_Info (Web_Name, Web_Url) values ('a', '%1'), "
                              "('b', '%2')")
                   .arg(first, second));
  ServeOverviewPages(fixtureWeb(), first);
  OverviewPageValues noPageRank;
  noPageRank.pageRank = std::nullopt;
  ServeOverviewPages(fixtureWeb(), second, noPageRank);
  open();
  ASSERT_EQ(page->CWeb->count(), 2);
  typeSite(first);
  start();
  ASSERT_TRUE(waitForMeasures());
  ASSERT_TRUE(PendingOverviewValues().complete());
  ASSERT_TRUE(page->sSpeedButton3->isEnabled());

  // The user picks the second site from the list with the arrow key.
  while (page->CWeb->currentText() != second) {
    const int before = page->CWeb->currentIndex();
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(page->CWeb, &down);
    ASSERT_NE(page->CWeb->currentIndex(), before);
  }
  // Picking another site empties all nine pending values and disables comparison, although the
  // first site's query had completed them.
  const PendingOverview& pending = PendingOverviewValues();
  for (const QString* value : {&pending.pr, &pending.baidukuaizhao, &pending.shijiepaiming,
                               &pending.baidushoulu, &pending.gugeshoulu, &pending.yahushoulu,
                               &pending.baidufanlian, &pending.gugefanlian, &pending.yahufanlian})
    EXPECT_TRUE(value->isEmpty());
  EXPECT_FALSE(page->sSpeedButton3->isEnabled());

  // Its query finds no PageRank, so its row is not written; the first site's row stays.
  start();
  ASSERT_TRUE(waitForMeasures());
  EXPECT_EQ(rows(), QList<QStringList>{StoredRow(first)});
  EXPECT_FALSE(page->sSpeedButton3->isEnabled());
}

// For a .org site the whois field shows failure at once and still shows it after the panes finish.
// No request reaches the whois host. The row is still written, so whois is not one of the nine
// stored values.
TEST_F(OverviewPageTest, HostSuffixWithoutWhoisShowsFailureAndRequestsNoWhoisPage) {
  const QString site = QStringLiteral("www.site.org");
  ServeOverviewPages(fixtureWeb(), site);
  open();
  typeSite(site);
  start();
  EXPECT_EQ(page->sEdit3->text(), QStringLiteral("查询失败."));
  ASSERT_TRUE(waitForMeasures());
  EXPECT_EQ(page->sEdit3->text(), QStringLiteral("查询失败."));
  EXPECT_EQ(fixtureWeb().requestsTo(Endpoints::host(Endpoint::WhoisLookup)), QStringList());
  // The world-rank host receives exactly one request, for the world-rank address.
  EXPECT_EQ(fixtureWeb().requestsTo(Endpoints::host(Endpoint::AlexaLookup)),
            QStringList{FixtureWeb::keyOf(OverviewAddressesOf(site).worldRank)});
  EXPECT_EQ(rows(), QList<QStringList>{StoredRow(site)});
}

TEST_F(OverviewPageTest, FailedPageRankShowsRetryLinkAndRetryAsksWithTheSiteText) {
  const QString site = QStringLiteral("www.retry.com");
  OverviewPageValues values;
  values.pageRank = std::nullopt;
  ServeOverviewPages(fixtureWeb(), site, values);
  // The retry address is built from the PageRank host, the fixed tool path and the site text. It
  // is served separately with PageRank 4.
  const QString retry = Endpoints::host(Endpoint::PageRankLookup) +
                        QStringLiteral("/tw/tools/google-pagerank/") + site;
  fixtureWeb().addPage(
      retry, OverviewHtml(QStringLiteral("PR查询"), PageRankBody(site, QStringLiteral("4"))));
  open();
  typeSite(site);
  start();
  ASSERT_TRUE(waitForMeasures());
  EXPECT_FALSE(page->sWebLabel1->isHidden());
  EXPECT_EQ(page->sWebLabel1->text(), QStringLiteral("查询失败,点击重查."));
  EXPECT_TRUE(page->Image1->isHidden());
  // The failed PageRank leaves the pending set incomplete, so no row exists before the retry.
  EXPECT_TRUE(rows().isEmpty());

  // Cleared so the following wait sees only the completion that the retry causes.
  completed.clear();
  const QPointF at(5, 5);
  // A press and release at (5, 5) inside the label, with global positions mapped from the label,
  // make the click that starts the retry.
  QMouseEvent press(QEvent::MouseButtonPress, at, page->sWebLabel1->mapToGlobal(at), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, at, page->sWebLabel1->mapToGlobal(at),
                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(page->sWebLabel1, &press);
  QCoreApplication::sendEvent(page->sWebLabel1, &release);
  // Only pane 3 reloads. The other eight values are still pending from the first query, so this
  // one completion makes the set complete and writes the row with PR 4.
  ASSERT_TRUE(waitFor({page->WebBrowser3}));
  EXPECT_EQ(fixtureWeb().requestsTo(Endpoints::host(Endpoint::PageRankLookup)).last(), retry);
  EXPECT_TRUE(page->sWebLabel1->isHidden());
  EXPECT_FALSE(page->Image1->isHidden());
  EXPECT_EQ(page->Image1->pixmap().toImage(),
            QPixmap(AppPaths::beside(QStringLiteral("PR/4.jpg"))).toImage());
  EXPECT_EQ(rows(), QList<QStringList>{StoredRow(site, QStringLiteral("4"))});
}

TEST_F(OverviewPageTest, PaidBaiduEntryOfTheSiteIsExplainedWithoutABoxAndTheRestGoesOn) {
  const QString site = QStringLiteral("www.paidsite.com");
  ServeOverviewPages(fixtureWeb(), site);
  // On Baidu the site appears only as a paid entry. On the Google first page the site comes third,
  // after two other hosts.
  serveBaiduPages(QStringLiteral("paidword"),
                  {baiduResultPage(1, QStringList{"paid:" + site} << otherHosts(3))});
  serveGooglePages(QStringLiteral("paidword"),
                   {googleFirstPage(otherHosts(2) << site << otherHosts(3, 3))});
  open();
  typeSite(site);
  page->Ekey->setText(QStringLiteral("paidword"));
  start();
  ASSERT_TRUE(waitFor({page->WebBrowser11, page->WebBrowser12}));
  ASSERT_TRUE(waitForMeasures());
  // The paid Baidu entry is explained in the field itself. No message box appears, the Google rank
  // is still found, and the measures row is still written.
  EXPECT_EQ(page->sEdit4->text(),
            QStringLiteral("您的站为百度推广站，程序拒绝检查百度推广站的排名！"));
  EXPECT_EQ(page->sEdit5->text(), QStringLiteral("第3位"));
  EXPECT_TRUE(messages->shown.empty());
  EXPECT_EQ(rows(), QList<QStringList>{StoredRow(site)});
}

TEST_F(OverviewPageTest, RankWalksCountPaidEntriesOnEveryPageAndStopAfterTenPages) {
  const QString site = QStringLiteral("www.walked.com");
  ServeOverviewPages(fixtureWeb(), site);
  // Three Baidu pages: 10 other hosts, 10 more, then 2 others followed by the site. That puts the
  // site at natural position 23 (10 + 10 + 3), shown with paid count 1 as rank 24.
  serveBaiduPages(QStringLiteral("walkword"),
                  {baiduResultPage(2, otherHosts(10)), baiduResultPage(0, otherHosts(10, 11), 11),
                   baiduResultPage(1, otherHosts(2, 21) << site, 21)});
  // The Google address for start 0, cut before "&start=". With the "*" below it answers every
  // start offset with ten other hosts, so the site is never found.
  const QString googlePrefix = fromGbk(GoogleResultAddress(toGbk(QStringLiteral("walkword")), 0))
                                   .section(QStringLiteral("&start="), 0, 0);
  fixtureWeb().addPage(googlePrefix + QStringLiteral("*"), googleLaterPage(otherHosts(10), 1));
  open();
  QStringList baiduShown, googleShown;
  QObject::connect(page->sEdit4, &QLineEdit::textChanged,
                   [&](const QString& t) { baiduShown << t; });
  QObject::connect(page->sEdit5, &QLineEdit::textChanged,
                   [&](const QString& t) { googleShown << t; });
  typeSite(site);
  page->Ekey->setText(QStringLiteral("walkword"));
  start();
  const QString notFound = QStringLiteral("在1-10页中未查询到结果");
  // The Google walk needs ten page loads, so this wait allows up to 60 s.
  ASSERT_TRUE(waitUntil([&] { return page->sEdit5->text() == notFound; }, 60000));
  ASSERT_TRUE(waitUntil([&] { return baiduShown.size() >= 3; }));
  EXPECT_EQ(baiduShown,
            (QStringList{"正在查询第 0 页", "正在查询第 1 页", "搜索排名为24(推广1 - 自然23)"}));
  QStringList googleExpected;
  for (int i = 0; i < 10; ++i) googleExpected << QStringLiteral("正在查询第 %1 页").arg(i);
  googleExpected << notFound;
  EXPECT_EQ(googleShown, googleExpected);
  // Pages 0 through 9 are each requested once, and the walk then stops with the not-found text.
  EXPECT_EQ(fixtureWeb().requestsTo(FixtureWeb::keyOf(googlePrefix)).size(), 10);
}

TEST_F(OverviewPageTest, ClosingThePageMidWalkStopsItsWalksAndPanes) {
  const QString site = QStringLiteral("www.closed.com");
  ServeOverviewPages(fixtureWeb(), site);
  // Neither walk finds the site on its first page. The Google first page answers 1.5 s late, so
  // that walk is still waiting when the page goes.
  serveBaiduPages(QStringLiteral("stopword"), {baiduResultPage(0, otherHosts(10))});
  serveGooglePages(QStringLiteral("stopword"), {googleFirstPage(otherHosts(10))});
  const QString googleFirst = fromGbk(GoogleResultAddress(toGbk(QStringLiteral("stopword")), 0));
  fixtureWeb().answerSlowly(googleFirst, 1500);
  open();
  // The page goes while the Baidu walk lets events run after its first page.
  QObject::connect(page->sEdit4, &QLineEdit::textChanged, [this](const QString& text) {
    // The reset is deferred with a zero-time timer, so the page is not destroyed inside its own
    // textChanged emission.
    if (text == QStringLiteral("正在查询第 0 页")) QTimer::singleShot(0, [this] { page.reset(); });
  });
  typeSite(site);
  page->Ekey->setText(QStringLiteral("stopword"));
  start();
  ASSERT_TRUE(waitUntil([this] { return !page; }));
  // 2.5 s outlasts the delayed Google answer. Any next page either walk still requested would show
  // up in the counts below.
  pump(2500);
  const auto requested = [](const QString& address) {
    return fixtureWeb().requestsTo(FixtureWeb::keyOf(address)).size();
  };
  // The Google first page was requested once, before the page went, and neither walk asked for its
  // second page.
  EXPECT_EQ(requested(googleFirst), 1);
  EXPECT_EQ(requested(fromGbk(BaiduResultAddress(toGbk(QStringLiteral("stopword")), 1))), 0);
  EXPECT_EQ(requested(fromGbk(GoogleResultAddress(toGbk(QStringLiteral("stopword")), 1))), 0);
  EXPECT_TRUE(messages->shown.empty());
}

TEST_F(OverviewPageTest, MenuItemOpensThePageWithItsPickerFilled) {
  install.exec(
      QStringLiteral("insert into Web_Info (Web_Name, Web_Url) values ('a', 'www.menu.com')"));
  TMainForm form;
  form.show();
  // The main form's menu item opens the overview page as its current tool page. The picker is
  // filled from the one Web_Info row.
  form.menuItem(QStringLiteral("N11"))->trigger();
  auto* opened = dynamic_cast<TFramezonghechaxun*>(form.CurrentToolPage.data());
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened->sLabelFX1->text(), QStringLiteral("网站综合查询"));
  EXPECT_EQ(opened->CWeb->itemText(0), QStringLiteral("www.menu.com"));
  EXPECT_FALSE(opened->sSpeedButton3->isEnabled());
  EXPECT_TRUE(messages->shown.empty());
}

TEST_F(OverviewPageTest, HistoryWindowStaysFilledWhileThePageSavesItsRow) {
  const QString site = QStringLiteral("www.history.com");
  // An older site's row from the day before is inserted first, so the history grid lists two sites
  // and the page's row is the second by ID.
  install.exec(QStringLiteral(
      "insert into ZongHeChaXun (Web, PR, CDate) values ('www.older.com', '2', '2008-04-30 "
      "00:00:00')"));
  ServeOverviewPages(fixtureWeb(), site);
  TFrm_ZongHeXIanShi history;
  // The page's history button opens this window. It is reset to nullptr after the click so no
  // later code keeps a pointer to this stack object.
  appWindows().overviewHistory = &history;
  open();
  typeSite(site);
  start();
  ASSERT_TRUE(waitForMeasures());

  // The user opens the history and queries the site again; its pages complete, and each
  // completion rewrites the day's row, while the window is open.
  OverviewPageValues later;
  later.baiduPages = QStringLiteral("99");
  ServeOverviewPages(fixtureWeb(), site, later);
  auto shownSites = [&history] {
    QStringList sites;
    // The grid's column for Web, taken from DataSource3's field order.
    const int web = DM().DataSource3.fieldColumn(QStringLiteral("Web"));
    for (int row = 0; row < history.dxDBGrid1->model()->rowCount(); ++row)
      sites << history.dxDBGrid1->model()->index(row, web).data().toString();
    return sites;
  };
  QStringList onOpening, afterSaves;
  bool saved = false;
  // The zero-time timer runs inside the window's own event loop after the button opens it. The
  // test relies on click() returning only after this lambda closes the window.
  QTimer::singleShot(0, [&] {
    onOpening = shownSites();
    start();
    // Second row by ID, fifth column (Baidushoulu). value() gives an empty string for a missing
    // row or column instead of failing.
    saved = waitForMeasures() && waitUntil([this] { return rows().value(1).value(4) == "99篇"; });
    afterSaves = shownSites();
    history.close();
  });
  page->sSpeedButton2->click();
  appWindows().overviewHistory = nullptr;

  EXPECT_TRUE(saved);
  EXPECT_EQ(onOpening, (QStringList{"www.older.com", site}));
  EXPECT_EQ(afterSaves, onOpening);
}

TEST_F(OverviewPageTest, CompareCommandHandsOverTheSavedValuesAndItsDialogGoesWhenClosed) {
  const QString site = QStringLiteral("www.compare.com");
  ServeOverviewPages(fixtureWeb(), site);
  open();
  typeSite(site);
  start();
  ASSERT_TRUE(waitForMeasures());
  ASSERT_TRUE(page->sSpeedButton3->isEnabled());
  // By the time the user compares, the edits may already show a later query's progress.
  for (QLineEdit* edit : {page->sEdit1, page->sEdit2, page->sEdit6, page->sEdit11})
    edit->setText(QStringLiteral("数据查询中."));

  QPointer<TFrm_ZongHeShuJuDuiBi> shown;
  ComparisonHandOver handed;
  // Runs once the dialog's event loop is going. It copies the handover before closing, because the
  // QPointer going null afterwards shows the dialog is deleted on close.
  QTimer::singleShot(0, [&] {
    shown = page->findChild<TFrm_ZongHeShuJuDuiBi*>();
    if (!shown) return;
    handed = shown->HandOver;
    EXPECT_TRUE(shown->isModal());
    EXPECT_EQ(shown->size(), QSize(571, 460));
    shown->close();
  });
  page->sSpeedButton3->click();

  // If the lambda found no dialog, handed keeps its default values and Web is empty.
  ASSERT_FALSE(handed.Web.isEmpty()) << "no comparison dialog was shown";
  EXPECT_TRUE(shown.isNull());
  EXPECT_FALSE(page->sSpeedButton3->isEnabled());
  EXPECT_EQ(handed.Web, site);
  // The dialog is handed the comparison button itself, and the button is disabled once the dialog
  // has gone.
  EXPECT_EQ(handed.compareCommand, page->sSpeedButton3);
  const PendingOverview& pending = PendingOverviewValues();
  const QStringList expected = {pending.pr,           pending.baidukuaizhao, pending.shijiepaiming,
                                pending.baidushoulu,  pending.gugeshoulu,    pending.yahushoulu,
                                pending.baidufanlian, pending.gugefanlian,   pending.yahufanlian};
  EXPECT_EQ((QStringList{handed.PR, handed.Baidukuaizhao, handed.shijiepaiming, handed.Baidushoulu,
                         handed.Gugeshoulu, handed.Yahushoulu, handed.BaiduFanlian,
                         handed.GugeFanlian, handed.YahuFanlian}),
            expected);
  EXPECT_EQ(handed.shijiepaiming, QStringLiteral("第12,345位"));
  EXPECT_EQ(handed.Baidushoulu, QStringLiteral("12,300篇"));
  EXPECT_EQ(handed.YahuFanlian, QStringLiteral("789篇"));
}

}  // namespace

// A measure whose page could not be opened says so in its field and gives no value: the stored
// row keeps what it held, and the incomplete set is not offered for comparison.
TEST_F(OverviewPageTest, MeasurePageThatDoesNotLoadOverwritesNothing) {
  const QString site = QStringLiteral("www.stuck.com");
  // Panes give up after 1.5 s within this scope, so a page that never loads ends within the wait.
  ShortPaneTimeLimit limit(1500);
  ServeOverviewPages(fixtureWeb(), site);
  open();
  typeSite(site);
  start();
  ASSERT_TRUE(waitForMeasures());
  ASSERT_EQ(rows(), QList<QStringList>{StoredRow(site)});

  OverviewPageValues later;
  later.baiduPages = QStringLiteral("1");
  ServeOverviewPages(fixtureWeb(), site, later);
  const OverviewAddresses addresses = OverviewAddressesOf(site);
  // The Baidu pages address never answers, and the snapshot page runs an endless script. These are
  // the two panes checked below for the not-opened text.
  fixtureWeb().neverAnswer(addresses.baiduPages);
  fixtureWeb().addPage(addresses.snapshot,
                       "<html><body>busy<script>for(;;){}</script></body></html>");
  start();
  ASSERT_TRUE(waitForMeasures());
  EXPECT_FALSE(page->WebBrowser5->loaded());
  EXPECT_EQ(page->sEdit6->text(), PagePane::notOpenedText());
  EXPECT_EQ(page->sEdit2->text(), PagePane::notOpenedText());
  EXPECT_TRUE(PendingOverviewValues().baidushoulu.isEmpty());
  EXPECT_FALSE(page->sSpeedButton3->isEnabled());
  // The later Baidu count "1" never arrived, so the row keeps 12,300篇 and its other values.
  EXPECT_EQ(rows(), QList<QStringList>{StoredRow(site)});
}
