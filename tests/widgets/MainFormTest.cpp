// The main window on the offscreen platform: tool bar, menu, page switching, first showing.
#include <gtest/gtest.h>

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTextDocument>
#include <QToolButton>

#include "app/AboutBox.h"
#include "app/FrameMain.h"
#include "app/MainForm.h"
#include "app/NavigationPanels.h"
#include "data/DataModule.h"
#include "platform/Desktop.h"
#include "platform/Endpoints.h"
#include "platform/Gbk.h"
#include "platform/PagePane.h"
#include "platform/ui/FrameBar.h"
#include "tests/support/GuiTestMain.h"
#include "tests/support/ScratchInstall.h"
#include "tests/support/ScriptedMessages.h"

using namespace tandor;
using namespace tandor::testing;

namespace {

// Empty ToolPage subclasses that keep ToolPage's constructors. They only give OpenToolPage two
// distinct page classes to switch between.
class PageA : public ToolPage {
 public:
  using ToolPage::ToolPage;
};
class PageB : public ToolPage {
 public:
  using ToolPage::ToolPage;
};

// gtest builds a new fixture object for each test, so every test gets its own install and
// messages. Both exist before the test body builds its TMainForm and outlive it, and
// messages->shown records the message boxes the form raises.
class MainFormTest : public ::testing::Test {
 protected:
  ScratchInstall install;
  MessageScript messages;
};

}  // namespace

// Each row of the table gives a button's caption, left edge and enabled state, and all five
// buttons share the 111x44 size. SCOPED_TRACE labels a failure with the caption, so a mismatch
// shows which button broke.
TEST_F(MainFormTest, ToolBarButtonsAsLaidOut) {
  TMainForm form;
  EXPECT_EQ(form.windowTitle(), QStringLiteral("TandorV1.6"));
  EXPECT_EQ(form.client()->size(), QSize(813, 588));
  const struct {
    QToolButton* button;
    const char* caption;
    int left;
    bool enabled;
  } buttons[] = {
      {form.sSpeedButton2, "站点管理", 30, true},   {form.sSpeedButton3, "综合查询", 170, false},
      {form.sSpeedButton4, "排名查询", 289, false}, {form.sSpeedButton6, "关于工具", 434, true},
      {form.sSpeedButton7, "关闭软件", 554, true},
  };
  for (const auto& b : buttons) {
    SCOPED_TRACE(b.caption);
    EXPECT_EQ(b.button->text(), QString::fromUtf8(b.caption));
    EXPECT_EQ(b.button->geometry().left(), b.left);
    EXPECT_EQ(b.button->size(), QSize(111, 44));
    EXPECT_EQ(b.button->isEnabled(), b.enabled);
  }
  // Separators are found by an object name built from their left edge, e.g. 152 gives
  // "separator152". Each one must be disabled and sit at that x with y 6 and size 9x47.
  for (int left : {12, 152, 414}) {
    auto* separator =
        form.sCoolBar1->findChild<QToolButton*>(QStringLiteral("separator%1").arg(left));
    ASSERT_NE(separator, nullptr) << left;
    EXPECT_FALSE(separator->isEnabled());
    EXPECT_EQ(separator->geometry(), QRect(left, 6, 9, 47));
  }
}

TEST_F(MainFormTest, MenuItemsInOrderWithSeparators) {
  TMainForm form;
  const QList<QAction*> menus = form.MainMenu1->actions();
  ASSERT_EQ(menus.size(), 3);
  const QStringList expected[] = {
      {"N4 数据库备份", "N5 -", "N6 数据库还原", "N30 数据库服务器", "N7 -", "N8 退出"},
      {"N20 站点管理", "N21 -", "N16 查询功能", "N17 -", "N9 关键字排名查询", "N10 相关关键词查询",
       "N11 网站信息综合查询", "N12 友情链接批量检查", "N13 百度最近收录查询",
       "N14 模拟搜索引擎抓取", "N15 关键词密度检测"},
      {"SEO1 关于Tandor", "N18 -", "SEO2 Orvell", "N19 -", "SEO3 SEO论坛"},
  };
  const char* titles[] = {"数据库管理", "功能列表", "关于"};
  for (int m = 0; m < 3; ++m) {
    EXPECT_EQ(menus[m]->text(), QString::fromUtf8(titles[m]));
    QStringList items;
    // A separator has no caption to compare, so it becomes "-" after its objectName, e.g. "N5 -".
    // This keeps separators and their positions part of the expected list.
    for (QAction* item : menus[m]->menu()->actions())
      items << item->objectName() + " " +
                   (item->isSeparator() ? QStringLiteral("-") : item->text());
    EXPECT_EQ(items, expected[m]);
  }
  // N16 is the third item of the second menu and must start disabled.
  EXPECT_FALSE(form.menuItem(QStringLiteral("N16"))->isEnabled());
}

// The first show() must put the home frame in place with no fade, disable ActionOverView and open
// panel 0 of the frame bar. Opening another page is what starts the fade.
TEST_F(MainFormTest, FirstShowingShowsHomePageWithoutFadeAndLaterSwitchesFade) {
  TMainForm form;
  form.show();
  auto* home = qobject_cast<TFrameMain*>(form.CurrentToolPage.data());
  ASSERT_NE(home, nullptr);
  EXPECT_FALSE(form.fadingIn());
  EXPECT_EQ(home->geometry(), QRect(203, 64, 601, 521));
  EXPECT_FALSE(form.ActionOverView->isEnabled());
  EXPECT_EQ(form.sFrameBar1->openIndex(), 0);
  EXPECT_NE(qobject_cast<TFramejibengongneng*>(form.sFrameBar1->panel(0)), nullptr);

  // A QPointer goes null when its object is deleted. That is how the test sees OpenToolPage
  // destroy the old page rather than hide it.
  QPointer<ToolPage> homeGuard = home;
  PageA* page = form.OpenToolPage<PageA>();
  EXPECT_TRUE(form.fadingIn());
  EXPECT_TRUE(homeGuard.isNull());
  EXPECT_TRUE(form.ActionOverView->isEnabled());
  EXPECT_EQ(page->geometry(), QRect(203, 64, 601, 521));
  // The fade must end within the limit given to waitUntil, after which the new page is visible.
  EXPECT_TRUE(waitUntil([&] { return !form.fadingIn(); }, 3000));
  EXPECT_TRUE(page->isVisible());
}

// Opening the class that is already current still builds a new page and deletes the old one, so
// exactly one PageA child stays under client(). Switching to PageB likewise leaves a single
// ToolPage.
TEST_F(MainFormTest, OpeningTheSamePageClassGivesAFreshPage) {
  TMainForm form;
  form.show();
  QPointer<PageA> first = form.OpenToolPage<PageA>();
  QPointer<PageA> second = form.OpenToolPage<PageA>();
  EXPECT_TRUE(first.isNull());
  ASSERT_FALSE(second.isNull());
  EXPECT_EQ(form.CurrentToolPage.data(), second.data());
  EXPECT_EQ(form.client()->findChildren<PageA*>().size(), 1);
  QPointer<PageB> other = form.OpenToolPage<PageB>();
  EXPECT_TRUE(second.isNull());
  EXPECT_EQ(form.client()->findChildren<ToolPage*>().size(), 1);
}

TEST_F(MainFormTest, HomePageLoadsTheNewsPage) {
  // The request log is cleared before the form exists, so any request found later came from this
  // window.
  fixtureWeb().clearRequests();
  TMainForm form;
  form.show();
  auto* home = qobject_cast<TFrameMain*>(form.CurrentToolPage.data());
  ASSERT_NE(home, nullptr);
  bool loaded = false;
  // The slot is connected before waiting, and it sets the flag that waitUntil polls.
  QObject::connect(home->WebBrowser1, &PagePane::DocumentComplete, [&] { loaded = true; });
  ASSERT_TRUE(waitUntil([&] { return loaded; }));
  EXPECT_TRUE(fixtureWeb().requests().contains(QStringLiteral("www.orvell.com/softnew/news.htm")));
  // ReadBodyText returns a std::string of encoded bytes, so the expected text is converted with
  // gbk() before searching.
  EXPECT_NE(home->WebBrowser1->ReadBodyText().find(gbk("软件新闻")), std::string::npos);
}

TEST_F(MainFormTest, FirstShowingCreatesTheOverviewTableWithTwentyCharacterColumns) {
  // The empty tableSql shows the scratch install starts without the table, so any SQL found later
  // was made by the form.
  ASSERT_TRUE(install.tableSql(QStringLiteral("ZongHeChaXun")).isEmpty());
  TMainForm form;
  form.show();
  const QString sql = install.tableSql(QStringLiteral("ZongHeChaXun"));
  ASSERT_FALSE(sql.isEmpty());
  for (const char* column :
       {"Web", "PR", "Baidukuaizhao", "shijiepaiming", "Baidushoulu", "Gugeshoulu", "Yahushoulu",
        "BaiduFanlian", "GugeFanlian", "YahuFanlian"}) {
    // Each of the ten text columns must be VARCHAR(20). On failure the message prints the whole
    // SQL.
    EXPECT_TRUE(sql.contains(QStringLiteral("%1 VARCHAR(20)").arg(column)))
        << column << " " << sql.toStdString();
  }
  EXPECT_TRUE(sql.contains(QStringLiteral("CDate DATETIME")));
  EXPECT_TRUE(messages->shown.empty());
}

// A table that already exists with other widths (50) must come through the showing with the same
// SQL text, and no message box may appear.
TEST_F(MainFormTest, ExistingOverviewTableIsLeftUnchanged) {
  install.exec(
      QStringLiteral("create table zonghechaxun (ID integer primary key, Web VARCHAR(50), "
                     "PR VARCHAR(50), CDate DATETIME)"));
  const QString before = install.tableSql(QStringLiteral("ZongHeChaXun"));
  TMainForm form;
  form.show();
  EXPECT_EQ(install.tableSql(QStringLiteral("ZongHeChaXun")), before);
  EXPECT_TRUE(messages->shown.empty());
}

// A result set opened before the form on the same database must still be active after two
// showings. It must still count the single inserted row.
TEST_F(MainFormTest, ShowingKeepsTheOpenResultSetsOfTheSameDatabase) {
  install.exec(QStringLiteral("INSERT INTO Key_BDResults (Web, KeyText) VALUES ('a.com', 'seo')"));
  AdoQuery& results = DM().ADO_Key_Results;
  results.SetSQL(QStringLiteral("select * from Key_BDResults"));
  results.Open();
  TMainForm form;
  form.show();
  form.hide();
  form.show();
  EXPECT_TRUE(results.Active());
  EXPECT_EQ(results.RecordCount(), 1);
  EXPECT_TRUE(messages->shown.empty());
}

TEST_F(MainFormTest, MissingDatabaseOnShowingReachesTheErrorBoxAndTheWindowStaysUsable) {
  // Removing the database file before the form is built makes the work done on showing fail. The
  // first recorded message must be an Error, and the window must still work afterwards.
  QFile::remove(install.databasePath());
  TMainForm form;
  form.show();
  ASSERT_FALSE(messages->shown.empty());
  EXPECT_EQ(messages->shown.front().kind, ShownMessage::Error);
  // The window goes on: the home page is shown and pages can still be switched.
  EXPECT_NE(qobject_cast<TFrameMain*>(form.CurrentToolPage.data()), nullptr);
  EXPECT_NE(form.OpenToolPage<PageA>(), nullptr);
}

TEST_F(MainFormTest, MakerAddressesOpenInTheDesktopBrowser) {
  QStringList opened;
  // setOpener returns the opener it replaced. It is restored before the assertions because the
  // lambda captures opened by reference and must not outlive it.
  Desktop::Opener previous = Desktop::setOpener([&](const QString& url) { opened << url; });
  TMainForm form;
  form.menuItem(QStringLiteral("SEO2"))->trigger();
  form.menuItem(QStringLiteral("SEO3"))->trigger();
  Desktop::setOpener(previous);
  EXPECT_EQ(opened, (QStringList{"http://www.orvell.com/", "http://bbs.orvell.com/"}));
}

// The about box's link shows the maker's address from the endpoints file as text, whatever it
// holds, and opens that address.
TEST_F(MainFormTest, AboutBoxShowsTheEndpointAddressAsText) {
  // The host holds markup and quotes. The label must show it as literal text, not parse it.
  const QString host = QStringLiteral("a.test/\"><b>x</b><img src=\"y");
  Endpoints::setHost(Endpoint::MakerSite, host);
  TFrm_ABout about;
  // Defaults are reset right after the box is built, so the box must already have read the host
  // during construction.
  Endpoints::resetDefaults();
  const auto* link = about.findChild<QLabel*>(QStringLiteral("sWebLabel1"));
  ASSERT_NE(link, nullptr);
  // Rendering the label's rich text through QTextDocument gives the text a user sees. Unescaped
  // markup in the host would be parsed and change the plain text.
  QTextDocument shown;
  shown.setHtml(link->text());
  EXPECT_EQ(shown.toPlainText(), QStringLiteral("http://") + host + u'/');
  QStringList opened;
  Desktop::Opener previous = Desktop::setOpener([&](const QString& url) { opened << url; });
  // The activated link differs from the box's own address. The opener must still receive the
  // endpoint address, so the box ignores the link text it is given.
  emit const_cast<QLabel*>(link)->linkActivated(QStringLiteral("http://other.test/"));
  Desktop::setOpener(previous);
  EXPECT_EQ(opened, QStringList{QStringLiteral("http://") + host + u'/'});
}
