// The keyword rank query page through the fixture web and real panes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTreeWidget>
#include <cmath>

#include "platform/Clock.h"
#include "platform/Desktop.h"
#include "platform/Gbk.h"
#include "ranking/RankRules.h"
#include "ranking/ui/RankQueryPage.h"
#include "ranking/ui/RankWalker.h"
#include "tests/support/GuiTestMain.h"
#include "tests/support/ScratchInstall.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/SearchFixtures.h"

using namespace tandor;
using namespace tandor::testing;

namespace {

class RankQueryPageTest : public ::testing::Test {
 protected:
  // The members are destroyed in reverse order, so the page goes first, while the scratch install
  // and the message script it may still use are alive.
  ScratchInstall install;
  MessageScript messages;
  // The page is built before SetUp inserts the site row, yet the picker test finds that row, so
  // the picker is filled after construction, by the show or the resize in SetUp.
  std::unique_ptr<TFrame_guanjianzichaxun> page =
      std::make_unique<TFrame_guanjianzichaxun>(nullptr);

  void SetUp() override {
    install.exec("insert into Web_Info (Web_Name, Web_Url) values ('mine', 'www.mysite.com')");
    page->resize(595, 518);
    page->show();
  }
  // A fixed time set by the save test must not leak into later tests, which share the clock.
  void TearDown() override { Clock::setFixed(std::nullopt); }

  // Sets the five inputs the start button reads; the end page defaults to ten pages.
  void fill(const QString& site, const QString& keywords, bool baidu, bool google,
            const QString& endPage = "10") {
    page->sComboBox1->setEditText(site);
    page->sEdit1->setText(keywords);
    page->CheckBox1->setChecked(baidu);
    page->CheckBox2->setChecked(google);
    page->sComboBox3->setEditText(endPage);
  }
  // The counts are minimums and the start button must be enabled again, so rows may still arrive
  // afterwards; tests that need an exact count wait a second time.
  bool waitForRows(int baidu, int google) {
    return waitUntil([&] {
      return page->ListView1->topLevelItemCount() >= baidu &&
             page->ListView2->topLevelItemCount() >= google && page->sBitBtn1->isEnabled();
    });
  }
  // Every start that passes validation stores one row here and every successful save another, so
  // the tests count rows to see which steps wrote.
  int settingsRows() const { return install.rows("select * from KeyWord_Info").size(); }
};

}  // namespace

// Typing 55 and then resizing gives 10 again, so a resize puts the end page back to its default;
// saving is disabled while there are no results.
TEST_F(RankQueryPageTest, SetUpFillsThePickerAndResetsTheEndPage) {
  EXPECT_EQ(page->sComboBox1->count(), 1);
  EXPECT_EQ(page->sComboBox1->itemText(0), QStringLiteral("www.mysite.com"));
  EXPECT_EQ(page->sComboBox3->count(), 99);
  page->sComboBox3->setEditText("55");
  page->resize(600, 518);
  EXPECT_EQ(page->sComboBox3->currentText(), QStringLiteral("10"));
  EXPECT_FALSE(page->sSpeedButton1->isEnabled());
}

// Each case is valid in every field checked before the faulty one, so the one message shown tells
// which check runs at that place in the order: site, keywords, engine, page range.
TEST_F(RankQueryPageTest, StartChecksItsInputsInOrder) {
  const struct {
    const char* site;
    const char* keywords;
    bool baidu;
    const char* endPage;
    const char* message;
  } cases[] = {
      {"", "a", true, "10", "友情提示：网站地址不能为空！"},
      {"www.mysite.com", "", true, "10", "友情提示：关键字信息不能为空！"},
      {"www.mysite.com", "a", false, "10", "友情提示：您至少要选择一个搜索引擎！"},
      {"www.mysite.com", "a", true, "0", "友情提示：页数范围输入的不正确！"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    messages->shown.clear();
    fill(c.site, c.keywords, c.baidu, false, c.endPage);
    page->sBitBtn1Click();
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].text, QString::fromUtf8(c.message));
    EXPECT_EQ(messages->shown[0].caption, QStringLiteral("提示"));
    EXPECT_TRUE(page->sBitBtn1->isEnabled());
  }
  // No failed check may store the settings row.
  EXPECT_EQ(settingsRows(), 0);
  // An end page that is not a number stops the start with a conversion error, storing nothing.
  messages->shown.clear();
  // An empty end page passes the check for zero and fails only on conversion, which surfaces as an
  // error message, so the click runs inside runCommand.
  fill("www.mysite.com", "a", true, false, "");
  runCommand([&] { page->sBitBtn1Click(); });
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_EQ(messages->shown[0].kind, ShownMessage::Error);
  EXPECT_EQ(messages->shown[0].text, QStringLiteral("“”不是有效的整数"));
  EXPECT_EQ(settingsRows(), 0);
}

// The requests show the walkers start keyword by keyword, Baidu before Google for each keyword,
// giving the four addresses in that order.
TEST_F(RankQueryPageTest, TwoKeywordsOnBothEnginesStartFourWalkersInOrder) {
  for (const char* keyword : {"a", "b"}) {
    serveBaiduPages(keyword, {baiduResultPage(1, otherHosts(2) << "www.mysite.com")});
    serveGooglePages(keyword, {googleFirstPage(otherHosts(1) << "www.mysite.com")});
  }
  fixtureWeb().clearRequests();
  fill("www.mysite.com", "a | b", true, true);
  page->sBitBtn1Click();
  EXPECT_FALSE(page->sBitBtn1->isEnabled());
  EXPECT_TRUE(page->sSpeedButton1->isEnabled());
  ASSERT_TRUE(waitForRows(2, 2));
  // waitForRows only proved at least two rows, so the Google list is awaited again for exactly
  // two.
  ASSERT_TRUE(waitUntil([&] { return page->ListView2->topLevelItemCount() == 2; }));
  EXPECT_EQ(fixtureWeb().requests().mid(0, 4),
            (QStringList{"www.baidu.com/s?wd=a&pn=0",
                         "www.google.cn/search?hl=zh-CN&newwindow=1&q=a&start=0&sa=N",
                         "www.baidu.com/s?wd=b&pn=0",
                         "www.google.cn/search?hl=zh-CN&newwindow=1&q=b&start=0&sa=N"}));
  // Across these tests the expected text matches the first argument of baiduResultPage as the
  // promoted count: one promoted entry plus two other hosts put the site fourth overall and third
  // among the natural results.
  EXPECT_EQ(page->ListView1->topLevelItem(0)->text(1),
            QStringLiteral("搜索排名为4(推广1 - 自然3)"));
  // One other host before the site on Google's first page gives second place.
  EXPECT_EQ(page->ListView2->topLevelItem(0)->text(1), QStringLiteral("第2位"));
  const QList<QStringList> settings =
      install.rows("select web, KeyWord, Baidu, Google, BeginPage, EndPage from KeyWord_Info");
  // The keywords are stored as typed, spaces and bar included, with the begin page 1 and both
  // engines as 1.
  EXPECT_EQ(settings, (QList<QStringList>{{"www.mysite.com", "a | b", "1", "1", "1", "10"}}));
}

// Spaces pass the empty check, so the settings row is stored, but no keyword is left to walk and
// the button is never disabled.
TEST_F(RankQueryPageTest, BlankKeywordsStartNothingAndLeaveTheButtonEnabled) {
  fill("www.mysite.com", "   ", true, true);
  page->sBitBtn1Click();
  EXPECT_TRUE(page->sBitBtn1->isEnabled());
  EXPECT_EQ(settingsRows(), 1);
}

// Two rows match the site: the first is in capitals, so the lookup ignores case and takes the
// first match, with its keywords, engines and end page 25.
TEST_F(RankQueryPageTest, LeavingThePickerLoadsTheFirstStoredSettings) {
  install.exec(
      "insert into KeyWord_Info (web, KeyWord, Baidu, Google, BeginPage, EndPage) values "
      "('WWW.MYSITE.COM', 'first|kw', 1, 0, '1', '25'), ('www.mysite.com', 'second', 0, 1, '1', "
      "'3')");
  fill("www.mysite.com", "typed", false, true, "10");
  page->sComboBox1Exit();
  EXPECT_EQ(page->sEdit1->text(), QStringLiteral("first|kw"));
  EXPECT_TRUE(page->CheckBox1->isChecked());
  EXPECT_FALSE(page->CheckBox2->isChecked());
  EXPECT_EQ(page->sComboBox3->currentText(), QStringLiteral("25"));

  // A site with no stored settings clears the keywords and both engines but keeps the end page
  // loaded before.
  page->sComboBox1->setEditText("www.nosettings.com");
  page->sComboBox1Exit();
  EXPECT_TRUE(page->sEdit1->text().isEmpty());
  EXPECT_FALSE(page->CheckBox1->isChecked());
  EXPECT_FALSE(page->CheckBox2->isChecked());
  EXPECT_EQ(page->sComboBox3->currentText(), QStringLiteral("25"));
}

// Only a tab or mouse focus change loads the settings; a popup, such as the picker's own list, or
// a window switch keeps what the user typed.
TEST_F(RankQueryPageTest, OnlyLeavingThePickerForThePageLoadsTheSettings) {
  install.exec(
      "insert into KeyWord_Info (web, KeyWord, Baidu, Google, BeginPage, EndPage) values "
      "('www.mysite.com', 'stored', 1, 0, '1', '25')");
  const struct {
    Qt::FocusReason reason;
    bool loads;
  } cases[] = {{Qt::TabFocusReason, true},
               {Qt::MouseFocusReason, true},
               {Qt::PopupFocusReason, false},
               {Qt::ActiveWindowFocusReason, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    fill("www.mysite.com", "typed", false, true);
    QFocusEvent leave(QEvent::FocusOut, c.reason);
    QApplication::sendEvent(page->sComboBox1, &leave);
    EXPECT_EQ(page->sEdit1->text(), c.loads ? QStringLiteral("stored") : QStringLiteral("typed"));
  }
}

// The cursor is moved to the end, so accepted digits append: "1" takes 5 to "15", drops "a" and
// "-", takes 0 to "150", and backspace gives "15".
TEST_F(RankQueryPageTest, EndPageTakesOnlyDigitsAndBackspace) {
  page->sComboBox3->setEditText("1");
  page->sComboBox3->lineEdit()->end(false);
  const struct {
    Qt::Key key;
    const char* text;
  } keys[] = {{Qt::Key_A, "a"},
              {Qt::Key_5, "5"},
              {Qt::Key_Minus, "-"},
              {Qt::Key_0, "0"},
              {Qt::Key_Backspace, "\b"}};
  // The drop-down itself receives the keys the user types while it has the focus.
  for (const auto& k : keys) {
    QKeyEvent press(QEvent::KeyPress, k.key, Qt::NoModifier, QString::fromLatin1(k.text));
    QApplication::sendEvent(page->sComboBox3, &press);
  }
  EXPECT_EQ(page->sComboBox3->currentText(), QStringLiteral("15"));
}

// Chinese numerals and full-width digits are refused, and "5a" is refused whole rather than
// filtered to "5", since only the last commit turns "1" into "15".
TEST_F(RankQueryPageTest, EndPageTakesOnlyDigitsFromAnInputMethodToo) {
  page->sComboBox3->setEditText("1");
  QLineEdit* edit = page->sComboBox3->lineEdit();
  edit->end(false);
  for (const char* commit : {"十五", "１５", "5a", "5"}) {
    QInputMethodEvent event;
    event.setCommitString(QString::fromUtf8(commit));
    QApplication::sendEvent(edit, &event);
  }
  EXPECT_EQ(page->sComboBox3->currentText(), QStringLiteral("15"));
}

namespace {

// The WCAG contrast ratio of two colours, 1 (same) to 21 (black on white).
double contrast(QRgb a, QRgb b) {
  // Relative luminance per WCAG: each channel is linearised and weighted; for black on white the
  // luminances are 0 and 1, so the ratio is 1.05 / 0.05 = 21.
  auto luminance = [](QRgb rgb) {
    auto channel = [](int value) {
      const double c = value / 255.0;
      return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) +
           0.0722 * channel(qBlue(rgb));
  };
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The strongest contrast between the text and the background (its most frequent colour) of
// one cell as the list paints it.
double cellContrast(QTreeWidget* list, QTreeWidgetItem* item, int column) {
  // The grab is of the viewport, so the item rectangle and the header's section position share its
  // coordinates; their intersection is the cell of one column.
  const QImage image = list->viewport()->grab().toImage();
  const QRect cell =
      list->visualItemRect(item).intersected(QRect(list->header()->sectionViewportPosition(column),
                                                   0, list->columnWidth(column), image.height()));
  QHash<QRgb, int> counts;
  for (int y = cell.top(); y <= cell.bottom(); ++y)
    for (int x = cell.left(); x <= cell.right(); ++x) ++counts[image.pixel(x, y)];
  // The colour painted most often in the cell is taken as its background; any other colour,
  // usually the text, is compared with it.
  QRgb background = 0;
  for (auto it = counts.begin(); it != counts.end(); ++it)
    if (it.value() > counts.value(background)) background = it.key();
  // Starting at 1 means a cell of a single colour reports the lowest possible ratio.
  double best = 1;
  for (auto it = counts.begin(); it != counts.end(); ++it)
    best = std::max(best, contrast(it.key(), background));
  return best;
}

}  // namespace

// 4.5 is the WCAG AA minimum for normal text; the selected row is checked with the list focused,
// with another widget focused, and with another window active, in both lists.
TEST_F(RankQueryPageTest, SelectedRowsStayReadableFocusedOrNot) {
  for (QTreeWidget* list : {page->ListView1, page->ListView2}) {
    SCOPED_TRACE(list->objectName().toStdString());
    auto* row = new QTreeWidgetItem(list, {"关键字一", "第3位", "第1页"});
    // A second, unselected row keeps the selected one from being the list's only row.
    new QTreeWidgetItem(list, {"关键字二", "第5位", "第1页"});
    row->setSelected(true);
    page->activateWindow();
    list->setFocus();
    ASSERT_TRUE(waitUntil([&] { return page->isActiveWindow() && list->hasFocus(); }, 5000));
    EXPECT_GE(cellContrast(list, row, 0), 4.5) << "focused, active window";

    page->sEdit1->setFocus();
    EXPECT_GE(cellContrast(list, row, 0), 4.5) << "not focused";

    // The other window lives only for this iteration, so the next list starts with the page able
    // to become active again.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(waitUntil([&] { return other.isActiveWindow(); }, 5000));
    EXPECT_GE(cellContrast(list, row, 0), 4.5) << "window not active";
  }
}

// Captions are found by their text, since only the status labels have member names here.
TEST_F(RankQueryPageTest, StatusTextsFitTheirLabelsWhole) {
  QLabel* baiduCaption = nullptr;
  QLabel* googleCaption = nullptr;
  for (QLabel* label : page->findChildren<QLabel*>()) {
    if (label->text() == QStringLiteral("百度查询状态：")) baiduCaption = label;
    if (label->text() == QStringLiteral("谷歌查询状态：")) googleCaption = label;
  }
  ASSERT_TRUE(baiduCaption && googleCaption);
  const struct {
    QLabel* label;
    QStringList texts;
  } labels[] = {
      {baiduCaption, {"百度查询状态："}},
      {googleCaption, {"谷歌查询状态："}},
      {page->sLabel8,
       {"百度关键字查询完毕！", "百度关键字查询完毕，未查询到结果！", "正在查询第 100 页",
        "百度关键字查询未完成：第1页无法打开！", "百度关键字查询未完成：第100页无法打开！"}},
      {page->sLabel10,
       {"谷歌关键字查询完毕！", "谷歌关键字查询完毕，未查询到结果！", "正在查询第 100 页",
        "谷歌关键字查询未完成：第1页无法打开！", "谷歌关键字查询未完成：第100页无法打开！"}},
  };
  // Each text, including the widest page number 100, must fit the label's contents on one line,
  // both in width and in font height.
  for (const auto& l : labels) {
    for (const QString& text : l.texts) {
      SCOPED_TRACE(text.toStdString());
      l.label->setText(text);
      EXPECT_LE(l.label->sizeHint().width(), l.label->contentsRect().width());
      EXPECT_LE(l.label->fontMetrics().height(), l.label->contentsRect().height());
    }
  }
  // Each caption before its status on one line, Baidu's line above Google's, none over another,
  // all inside the page and below the lists.
  EXPECT_LE(baiduCaption->geometry().right(), page->sLabel8->geometry().left());
  EXPECT_LE(googleCaption->geometry().right(), page->sLabel10->geometry().left());
  EXPECT_EQ(baiduCaption->y(), page->sLabel8->y());
  EXPECT_EQ(googleCaption->y(), page->sLabel10->y());
  EXPECT_LE(page->sLabel8->geometry().bottom(), googleCaption->geometry().top());
  EXPECT_LT(page->ListView2->geometry().bottom(), page->sLabel8->geometry().top());
  for (const QLabel* label : {page->sLabel8, page->sLabel10})
    EXPECT_LE(label->geometry().bottom(), page->height());
}

TEST_F(RankQueryPageTest, SaveWritesEveryRowWithTheClocksTimeInOneGo) {
  serveBaiduPages("save", {baiduResultPage(0, {"www.mysite.com"})});
  serveGooglePages("save", {googleFirstPage({"www.mysite.com"})});
  fill("www.mysite.com", "save", true, true);
  page->sBitBtn1Click();
  ASSERT_TRUE(waitForRows(1, 1));
  ASSERT_TRUE(waitUntil([&] {
    return page->ListView2->topLevelItemCount() == 1 && page->ListView1->topLevelItemCount() == 1;
  }));
  // The clock is fixed only after the results arrive, so SDate holds the save time, 2008-05-01
  // 09:05:07.
  Clock::setFixed(QDateTime(QDate(2008, 5, 1), QTime(9, 5, 7)));
  messages->shown.clear();
  page->sSpeedButton1Click();
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_EQ(messages->shown[0].text, QStringLiteral("查询设置及查询结果已成功保存到数据库中！"));
  EXPECT_EQ(messages->shown[0].caption, QStringLiteral("保存成功"));
  EXPECT_FALSE(page->sSpeedButton1->isEnabled());
  // BaiduDate is on a different day from the fixed clock, so the save does not take it from the
  // clock.
  EXPECT_EQ(install.rows(
                "select Web, KeyText, BaiduResults, BaiPage, BaiduDate, SDate from Key_BDResults"),
            (QList<QStringList>{{"www.mysite.com", "save", "搜索排名为1(推广0 - 自然1)", "第1页",
                                 "2008-5-2 ", "2008-05-01 09:05:07"}}));
  EXPECT_EQ(
      install.rows("select web, KeyText, GoogleResults, GooglePage, SDate from Key_GGResults"),
      (QList<QStringList>{{"www.mysite.com", "save", "第1位", "第1页", "2008-05-01 09:05:07"}}));
  // One settings row comes from the start and one from the save.
  EXPECT_EQ(settingsRows(), 2);
  // A new start enables saving again at once, as it did in the four-walker test.
  page->sBitBtn1Click();
  EXPECT_TRUE(page->sSpeedButton1->isEnabled());
}

TEST_F(RankQueryPageTest, SaveThatFailsStoresNothing) {
  serveBaiduPages("fail", {baiduResultPage(0, {"www.mysite.com"})});
  fill("www.mysite.com", "fail", true, false);
  page->sBitBtn1Click();
  ASSERT_TRUE(waitForRows(1, 0));
  // A Google row is added by hand and its table dropped, so the save fails at the Google insert
  // after the Baidu rows are ready.
  page->ListView2->addTopLevelItem(new QTreeWidgetItem(QStringList{"fail", "第1位", "第1页"}));
  install.exec("drop table Key_GGResults");
  messages->shown.clear();
  runCommand([&] { page->sSpeedButton1Click(); });
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_EQ(messages->shown[0].kind, ShownMessage::Error);
  // No Baidu row and no second settings row remain, so the whole save is undone together.
  EXPECT_TRUE(install.rows("select * from Key_BDResults").isEmpty());
  EXPECT_EQ(settingsRows(), 1);  // only the row of the start
}

TEST_F(RankQueryPageTest, OpeningAResultPageUsesTheRowsKeywordAndPage) {
  QStringList opened;
  // The opener is replaced to record the addresses instead of opening them, and the previous one
  // is put back before checking.
  Desktop::Opener previous = Desktop::setOpener([&](const QString& url) { opened << url; });
  auto* row = new QTreeWidgetItem(page->ListView1,
                                  QStringList{"seo", "搜索排名为3(推广0 - 自然23)", "第3页", "x"});
  page->ListView1->setCurrentItem(row);
  // Page 3 maps to Baidu's pn=20, that is (3 - 1) * 10.
  page->N3Click();
  // With several rows selected, the first of them in the list counts, not the current one.
  auto* grow = new QTreeWidgetItem(page->ListView2, QStringList{"seo", "第12位", "第2页"});
  auto* later = new QTreeWidgetItem(page->ListView2, QStringList{"seo", "第31位", "第4页"});
  grow->setSelected(true);
  later->setSelected(true);
  // NoUpdate makes the later row current without changing the selection, so page 2 of the first
  // selected row gives start=10.
  page->ListView2->setCurrentItem(later, 0, QItemSelectionModel::NoUpdate);
  page->N6Click();
  Desktop::setOpener(previous);
  EXPECT_EQ(opened,
            (QStringList{"http://www.baidu.com/s?wd=seo&pn=20",
                         "http://www.google.cn/search?hl=zh-CN&newwindow=1&q=seo&start=10&sa=N"}));
}

TEST_F(RankQueryPageTest, ReplacingThePageWhileWalksRunLeavesNoWalkerWritingIntoIt) {
  serveBaiduPages("slow", {baiduResultPage(0, {"www.mysite.com"})});
  fixtureWeb().answerSlowly("http://www.baidu.com/s?wd=slow&pn=0", 700);
  fill("www.mysite.com", "slow|slow2", true, false);
  // QPointer turns null when a walker is deleted, so the test can see each walker go after the
  // page does.
  const QPointer<TFm_Search> walkers[] = {page->StartRankWalker("slow", 1),
                                          page->StartRankWalker("slow2", 1)};
  pump(100);
  page.reset();
  for (const QPointer<TFm_Search>& walker : walkers)
    EXPECT_TRUE(waitUntil([&] { return walker.isNull(); }, 5000));
  // The slow answer comes after 700 ms, well inside this pause, and must reach no deleted page.
  pump(1500);  // the answers arrive after the page went; nothing may touch it
}

// A row whose result page could not be opened is shown but not saved; the other rows are.
TEST_F(RankQueryPageTest, UnopenedRowsAreShownButNotSaved) {
  // A short pane time limit makes the never-answered page give up within a second.
  ShortPaneTimeLimit limit(1000);
  serveBaiduPages("good", {baiduResultPage(0, {"www.mysite.com"})});
  // The address is built by the same function the walker uses and converted from GBK, so it
  // matches the request exactly.
  fixtureWeb().neverAnswer(fromGbk(BaiduResultAddress("lost", 0)));
  fill("www.mysite.com", "good|lost", true, false);
  page->sBitBtn1Click();
  ASSERT_TRUE(waitUntil([&] { return page->ListView1->topLevelItemCount() == 2; }));
  EXPECT_EQ(page->sLabel8->text(), QStringLiteral("百度关键字查询未完成：第1页无法打开！"));
  page->sSpeedButton1Click();
  EXPECT_EQ(install.rows("select KeyText, BaiduResults from Key_BDResults"),
            (QList<QStringList>{{"good", "搜索排名为1(推广0 - 自然1)"}}));
}

// A new query stops the walks of the one before: their rows never reach the new lists.
TEST_F(RankQueryPageTest, SecondQueryStopsTheWalksOfTheFirst) {
  serveBaiduPages("first", {baiduResultPage(0, {"www.mysite.com"})});
  serveBaiduPages("fast", {baiduResultPage(0, {"www.mysite.com"})});
  fixtureWeb().answerSlowly(fromGbk(BaiduResultAddress("first", 0)), 1500);
  fill("www.mysite.com", "fast|first", true, false);
  page->sBitBtn1Click();
  // The fast walk ends and enables the start button while the slow one still waits.
  ASSERT_TRUE(waitForRows(1, 0));
  fixtureWeb().clearRequests();
  serveBaiduPages("second", {baiduResultPage(0, otherHosts(1) << "www.mysite.com")});
  fill("www.mysite.com", "second", true, false);
  page->sBitBtn1Click();
  ASSERT_TRUE(waitForRows(1, 0));
  // 2500 ms is longer than the held-back 1500 ms, so the stopped walk's answer has arrived by now
  // and must not add a row.
  pump(2500);  // the first query's slow answer arrives meanwhile
  ASSERT_EQ(page->ListView1->topLevelItemCount(), 1);
  EXPECT_EQ(page->ListView1->topLevelItem(0)->text(0), QStringLiteral("second"));
}

// The save says how many rows it could not save, and why; "重查未完成" asks again only for the
// unanswered keywords, replaces their rows, and the next save stores only what was not saved yet.
TEST_F(RankQueryPageTest, UnansweredRowsAreAskedAgainAndSavedOnce) {
  // A short retry pause keeps the failed keyword's retries quick; it is put back to 2000 ms at the
  // end.
  TFm_Search::setRetryPauseMs(100);
  serveBaiduPages("good", {baiduResultPage(0, {"www.mysite.com"})});
  // A service error page leaves "later" unanswered, so its row is shown but left out of the save.
  fixtureWeb().addPage(fromGbk(BaiduResultAddress("later", 0)), serviceErrorPage());
  fill("www.mysite.com", "good|later", true, false);
  page->sBitBtn1Click();
  ASSERT_TRUE(waitForRows(2, 0));
  ASSERT_TRUE(waitUntil([&] { return page->ListView1->topLevelItemCount() == 2; }));
  messages->shown.clear();
  page->sSpeedButton1Click();
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_TRUE(messages->shown[0].text.startsWith(QStringLiteral("已保存1行查询结果，1行未保存")))
      << messages->shown[0].text.toStdString();
  EXPECT_EQ(messages->shown[0].caption, QStringLiteral("提示"));

  serveBaiduPages("later", {baiduResultPage(0, otherHosts(1) << "www.mysite.com")});
  fixtureWeb().clearRequests();
  // The real page is served first, so asking again replaces the second row with a rank; no request
  // for "good" proves only unanswered keywords are asked again.
  page->sSpeedButton3Click();
  ASSERT_TRUE(waitUntil([&] {
    return page->ListView1->topLevelItemCount() == 2 && page->sBitBtn1->isEnabled() &&
           !IsUnopenedRow(*page->ListView1->topLevelItem(1));
  }));
  EXPECT_EQ(page->ListView1->topLevelItem(1)->text(1),
            QStringLiteral("搜索排名为2(推广0 - 自然2)"));
  EXPECT_TRUE(fixtureWeb().requestsTo("www.baidu.com/s?wd=good").isEmpty());
  messages->shown.clear();
  page->sSpeedButton1Click();
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_EQ(messages->shown[0].caption, QStringLiteral("保存成功"));
  // "good" appears once, so rows saved by the first save are not stored again.
  EXPECT_EQ(install.rows("select KeyText from Key_BDResults order by ID"),
            (QList<QStringList>{{"good"}, {"later"}}));
  TFm_Search::setRetryPauseMs(2000);
}
