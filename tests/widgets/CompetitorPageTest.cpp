// The competitor analysis page end to end: real panes and backlink walkers against the fixture
// web.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <map>
#include <memory>
#include <set>

#include "app/MainForm.h"
#include "app/NavigationPanels.h"
#include "platform/Endpoints.h"
#include "platform/PagePane.h"
#include "platform/ui/FrameBar.h"
#include "tests/support/BacklinkFixtures.h"
#include "tests/support/GuiTestMain.h"
#include "tests/support/OverviewFixtures.h"
#include "tests/support/ScratchInstall.h"
#include "tests/support/ScriptedMessages.h"
#include "tools/ui/CompetitorBacklinkWalker.h"
#include "tools/ui/CompetitorPage.h"

using namespace tandor;
using namespace tandor::testing;

namespace {

class CompetitorPageTest : public ::testing::Test {
 protected:
  CompetitorPageTest() { fixtureWeb().clearRequests(); }
  ~CompetitorPageTest() override {
    page.reset();
    pump(50);
  }

  void open() {
    page = std::make_unique<TFrame_duishoufenxi>(nullptr);
    page->show();
    for (size_t i = 0; i < 6; ++i) {
      // Connected after the page's own handler: this sees the page as the handler left it.
      QObject::connect(panes()[i], &PagePane::DocumentComplete, [this, i](PagePane* pane) {
        completed.insert(pane);
        QLineEdit* edit = edits()[i];
        if (page->focusWidget() != edit || edit->cursorPosition() != 0) focusMissed.insert(pane);
      });
    }
  }
  std::vector<PagePane*> panes() const {
    return {page->WebBrowser1, page->WebBrowser2, page->WebBrowser3,
            page->WebBrowser4, page->WebBrowser5, page->WebBrowser6};
  }
  std::vector<QLineEdit*> edits() const {
    return {page->sEdit1, page->sEdit2, page->sEdit3, page->sEdit4, page->sEdit5, page->sEdit6};
  }
  void typeSite(const QString& site) {
    QLineEdit* line = page->cwEB->lineEdit();
    line->selectAll();
    QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, site);
    QCoreApplication::sendEvent(line, &key);
  }
  // Presses the start button; returns the walk it started.
  QPointer<TForm_DuiShouFenxi> start() {
    completed.clear();
    page->sBitBtn1->click();
    return page->backlinkWalker();
  }
  bool waitForPanes(const std::vector<PagePane*>& list) {
    return waitUntil([&] {
      for (PagePane* pane : list)
        if (!completed.count(pane)) return false;
      return true;
    });
  }
  QList<QStringList> rows() const {
    QList<QStringList> all;
    for (int r = 0; r < page->ListView1->topLevelItemCount(); ++r) {
      const QTreeWidgetItem* item = page->ListView1->topLevelItem(r);
      all << QStringList{item->text(0), item->text(1), item->text(2)};
    }
    return all;
  }
  static QList<QStringList> rowsOf(const QList<LinkingPage>& links) {
    QList<QStringList> all;
    for (int i = 0; i < links.size(); ++i)
      all << QStringList{QString::number(i + 1), links[i].title, links[i].host};
    return all;
  }
  static qsizetype requested(const QString& address) {
    return fixtureWeb().requestsTo(FixtureWeb::keyOf(address)).size();
  }

  ScratchInstall install;
  MessageScript messages;
  std::unique_ptr<TFrame_duishoufenxi> page;
  std::set<PagePane*> completed;
  std::set<PagePane*> focusMissed;
};

TEST_F(CompetitorPageTest, SixMeasuresAndAWalkOverThreeResultPages) {
  const QString site = QStringLiteral("www.rival.com");
  ServeOverviewPages(fixtureWeb(), site);
  const QList<LinkingPage> links = LinkingPages(7);
  ServeBacklinkPages(
      fixtureWeb(), site,
      {BacklinkResultPage(links.mid(0, 3), true), BacklinkResultPage(links.mid(3, 2), true, 51),
       BacklinkResultPage(links.mid(5, 2), false, 101)});
  fixtureWeb().answerSlowly(BacklinkPageAddress(site, 101), 1500);
  open();
  typeSite(site);
  QPointer<TForm_DuiShouFenxi> walker = start();
  ASSERT_TRUE(walker);
  for (QLineEdit* edit : edits()) EXPECT_EQ(edit->text(), QStringLiteral("查询中"));
  EXPECT_FALSE(page->sPanel1->isHidden());
  EXPECT_EQ(page->sPanel1->text(), QStringLiteral("正在查询第1条数据，请稍候..."));

  ASSERT_TRUE(waitForPanes(panes()));
  const char* const shown[] = {"15-1-2003", "2008-5-1", "5", "12,300篇", "1,230篇", "4,560篇"};
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(edits()[i]->text(), QString::fromUtf8(shown[i]));
  EXPECT_TRUE(focusMissed.empty());

  ASSERT_TRUE(waitUntil([&] { return requested(BacklinkPageAddress(site, 101)) == 1; }));
  EXPECT_EQ(page->sPanel1->text(), QStringLiteral("正在查询第101条数据，请稍候..."));
  EXPECT_EQ(page->ListView1->topLevelItemCount(), 0);

  ASSERT_TRUE(waitUntil([&] { return walker.isNull(); }));
  EXPECT_EQ(fixtureWeb().requestsTo(FixtureWeb::keyOf(BacklinkPageAddress(site, 1)).chopped(1)),
            (QStringList{FixtureWeb::keyOf(BacklinkPageAddress(site, 1)),
                         FixtureWeb::keyOf(BacklinkPageAddress(site, 51)),
                         FixtureWeb::keyOf(BacklinkPageAddress(site, 101))}));
  EXPECT_EQ(rows(), rowsOf(links));
  EXPECT_EQ(page->ListBox1->item(0)->text(),
            QStringLiteral("[站名]标题1[站名结束][域名]www.link1.com[域名结束]"));
  EXPECT_EQ(page->sPanel1->text(),
            QStringLiteral("查询完毕，共找到 [ 7 ] 条外链，数据列表生成中..."));
  EXPECT_TRUE(page->sPanel1->isHidden());
  EXPECT_TRUE(messages->shown.empty());
}

// The entries of a one-page walk are listed; the same host twice gives two rows.
TEST_F(CompetitorPageTest, OnePageWalkListsItsEntries) {
  const QString site = QStringLiteral("www.small.org");
  ServeOverviewPages(fixtureWeb(), site);
  const QList<LinkingPage> links = {{QStringLiteral("某某网"), QStringLiteral("a.b.com")},
                                    {QStringLiteral("某某网新闻"), QStringLiteral("a.b.com")}};
  ServeBacklinkPages(fixtureWeb(), site, {BacklinkResultPage(links, false)});
  open();
  typeSite(site);
  QPointer<TForm_DuiShouFenxi> walker = start();
  EXPECT_EQ(page->sEdit1->text(), QStringLiteral("查询失败."));
  ASSERT_TRUE(waitUntil([&] { return walker.isNull(); }));
  EXPECT_EQ(rows(), rowsOf(links));
  EXPECT_EQ(page->sPanel1->text(),
            QStringLiteral("查询完毕，共找到 [ 2 ] 条外链，数据列表生成中..."));
  EXPECT_TRUE(page->sPanel1->isHidden());
  ASSERT_TRUE(waitForPanes({page->WebBrowser2, page->WebBrowser3, page->WebBrowser4,
                            page->WebBrowser5, page->WebBrowser6}));
  EXPECT_EQ(page->sEdit1->text(), QStringLiteral("查询失败."));
  EXPECT_EQ(fixtureWeb().requestsTo(Endpoints::host(Endpoint::WhoisLookup)), QStringList());
}

TEST_F(CompetitorPageTest, ClosingThePageMidWalkStopsTheWalk) {
  const QString site = QStringLiteral("www.closing.com");
  ServeOverviewPages(fixtureWeb(), site);
  ServeBacklinkPages(
      fixtureWeb(), site,
      {BacklinkResultPage(LinkingPages(2), true), BacklinkResultPage(LinkingPages(2, 3), true, 51),
       BacklinkResultPage(LinkingPages(2, 5), false, 101)});
  fixtureWeb().answerSlowly(BacklinkPageAddress(site, 51), 1000);
  open();
  typeSite(site);
  QPointer<TForm_DuiShouFenxi> walker = start();
  ASSERT_TRUE(waitUntil([&] { return requested(BacklinkPageAddress(site, 51)) == 1; }));
  page.reset();
  ASSERT_TRUE(waitUntil([&] { return walker.isNull(); }, 3000));
  pump(2000);
  EXPECT_EQ(requested(BacklinkPageAddress(site, 101)), 0);
  EXPECT_TRUE(messages->shown.empty());
}

// A new start stops the running walk; the new walk lists only what it found itself, and the
// earlier site's late whois page does not replace the new site's domain date.
TEST_F(CompetitorPageTest, NewStartStopsTheRunningWalkAndListsOnlyItsOwnEntries) {
  const QString first = QStringLiteral("www.first-rival.com");
  const QString second = QStringLiteral("www.second-rival.org");
  ServeOverviewPages(fixtureWeb(), first);
  ServeOverviewPages(fixtureWeb(), second);
  ServeBacklinkPages(fixtureWeb(), first,
                     {BacklinkResultPage(LinkingPages(3), true),
                      BacklinkResultPage(LinkingPages(3, 4), false, 51)});
  fixtureWeb().answerSlowly(BacklinkPageAddress(first, 51), 1500);
  fixtureWeb().answerSlowly(OverviewAddressesOf(first).whois, 1500);
  const QList<LinkingPage> secondLinks = LinkingPages(2, 10);
  ServeBacklinkPages(fixtureWeb(), second, {BacklinkResultPage(secondLinks, false)});
  open();
  typeSite(first);
  QPointer<TForm_DuiShouFenxi> firstWalk = start();
  ASSERT_TRUE(waitUntil([&] { return requested(BacklinkPageAddress(first, 51)) == 1; }));
  ASSERT_EQ(page->ListBox1->count(), 3);

  typeSite(second);
  QPointer<TForm_DuiShouFenxi> secondWalk = start();
  ASSERT_TRUE(waitUntil([&] { return firstWalk.isNull() && secondWalk.isNull(); }));
  ASSERT_TRUE(waitForPanes({page->WebBrowser2, page->WebBrowser3, page->WebBrowser4,
                            page->WebBrowser5, page->WebBrowser6}));
  // Long enough for the first site's whois page to have come back.
  pump(2000);
  EXPECT_EQ(rows(), rowsOf(secondLinks));
  EXPECT_EQ(page->ListBox1->count(), 2);
  EXPECT_TRUE(page->sPanel1->isHidden());
  EXPECT_EQ(page->sEdit1->text(), QStringLiteral("查询失败."));
  EXPECT_EQ(page->sEdit6->text(), QStringLiteral("4,560篇"));
}

// A result page that could not be opened ends the walk with what it found, and a message says
// so; a measure page that could not be opened says so in its edit.
TEST_F(CompetitorPageTest, PagesThatDoNotLoadAreNotReadAsValues) {
  ShortPaneTimeLimit limit(1500);
  const QString site = QStringLiteral("www.unreachable.com");
  ServeOverviewPages(fixtureWeb(), site);
  fixtureWeb().neverAnswer(OverviewAddressesOf(site).yahooPages);
  const QList<LinkingPage> links = LinkingPages(3);
  ServeBacklinkPages(fixtureWeb(), site, {BacklinkResultPage(links, true)});
  fixtureWeb().neverAnswer(BacklinkPageAddress(site, 51));
  open();
  typeSite(site);
  QPointer<TForm_DuiShouFenxi> walker = start();
  ASSERT_TRUE(waitUntil([&] { return walker.isNull(); }));
  EXPECT_EQ(rows(), rowsOf(links));
  // The list is left uncovered and a message says the walk ended early.
  EXPECT_TRUE(page->sPanel1->isHidden());
  EXPECT_EQ(messages->texts(),
            QStringList{QStringLiteral(
                "查询提前结束（第51条数据起：页面无法打开），已列出找到的 [ 3 ] 条外链")});
  EXPECT_EQ(messages->shown.back().caption, QStringLiteral("提示"));
  ASSERT_TRUE(waitForPanes(panes()));
  EXPECT_EQ(page->sEdit6->text(), PagePane::notOpenedText());
  EXPECT_EQ(page->sEdit4->text(), QStringLiteral("12,300篇"));
}

TEST_F(CompetitorPageTest, NavigationButtonOpensThePageWithItsControls) {
  install.exec(
      QStringLiteral("insert into Web_Info (Web_Name, Web_Url) values ('a', 'www.picked.com')"));
  TMainForm form;
  form.show();
  auto* panel = qobject_cast<TFramejibengongneng*>(form.sFrameBar1->panel(0));
  ASSERT_NE(panel, nullptr);
  panel->sBitBtn2->click();
  auto* opened = dynamic_cast<TFrame_duishoufenxi*>(form.CurrentToolPage.data());
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened->sLabelFX1->text(), QStringLiteral("对手网站综合分析"));
  EXPECT_EQ(opened->sLabelFX2->text(), QStringLiteral("对手网站外链列表"));
  EXPECT_EQ(opened->sBitBtn1->text(), QStringLiteral("开始分析"));
  EXPECT_EQ(opened->cwEB->itemText(0), QStringLiteral("www.picked.com"));
  QTreeWidget* list = opened->ListView1;
  EXPECT_EQ(list->headerItem()->text(0), QStringLiteral("序号"));
  EXPECT_EQ(list->headerItem()->text(1), QStringLiteral("网站名称"));
  EXPECT_EQ(list->headerItem()->text(2), QStringLiteral("网站域名"));
  EXPECT_EQ(list->columnWidth(0), 40);
  EXPECT_EQ(list->columnWidth(1), 375);
  EXPECT_EQ(list->columnWidth(2), 140);
  EXPECT_EQ(list->selectionMode(), QAbstractItemView::ExtendedSelection);
  EXPECT_TRUE(opened->ListBox1->isHidden());
  EXPECT_TRUE(opened->sPanel1->isHidden());
  for (QLineEdit* edit : {opened->sEdit1, opened->sEdit2, opened->sEdit3, opened->sEdit4,
                          opened->sEdit5, opened->sEdit6})
    EXPECT_TRUE(edit->isReadOnly());
  EXPECT_TRUE(messages->shown.empty());
}

}  // namespace

// A selected row keeps its text readable, in the active window and in an inactive one: the list
// has the report lists' look, selected colours included.
TEST_F(CompetitorPageTest, SelectedRowsShowTheirText) {
  open();
  auto* item = new QTreeWidgetItem(page->ListView1, {"1", "某某网某某网某某网", "a.b.com"});
  item->setSelected(true);
  for (bool active : {true, false}) {
    SCOPED_TRACE(active);
    if (active) {
      QApplication::setActiveWindow(page.get());
    } else {
      QApplication::setActiveWindow(nullptr);
    }
    pump(50);
    const QImage shot = page->ListView1->viewport()->grab().toImage();
    const QRect row = page->ListView1->visualItemRect(item);
    const int background = shot.pixelColor(row.right() - 4, row.center().y()).lightness();
    int textPixels = 0;
    for (int y = row.top() + 2; y < row.bottom() - 1; ++y) {
      for (int x = row.left() + 2; x < row.right() - 2; ++x)
        if (std::abs(shot.pixelColor(x, y).lightness() - background) > 100) ++textPixels;
    }
    EXPECT_GT(textPixels, 30);
  }
}
