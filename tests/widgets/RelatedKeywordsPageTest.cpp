// The related keywords and keyword index page end to end: the two form posts against the fixture
// web, the scratch files in a scratch install, the real panes rendering them.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QMouseEvent>
#include <QThread>
#include <QTimer>
#include <map>
#include <memory>

#include "app/MainForm.h"
#include "app/NavigationPanels.h"
#include "platform/Gbk.h"
#include "platform/HttpRequest.h"
#include "platform/PagePane.h"
#include "platform/ui/FrameBar.h"
#include "tests/support/GuiTestMain.h"
#include "tests/support/KeywordIndexFixtures.h"
#include "tests/support/ScratchInstall.h"
#include "tests/support/ScriptedMessages.h"
#include "tools/KeywordIndex.h"
#include "tools/ui/RelatedKeywordsPage.h"

using namespace tandor;
using namespace tandor::testing;

namespace {

// Exercises the related keywords and keyword index page against the fixture web. Each query button
// posts a form, the answer is written to a scratch file, a page pane loads that file, and the
// pane's completion fills a list. The fixture registers both fixture pages and drops recorded
// requests before each test. open builds the page and counts every pane's DocumentComplete, and
// waitForPane waits on those counts, so a test calls open before it clicks. Failures are checked
// through the shown messages and through lists and files left as they were.
const QList<FixtureKeyword> kKeywords = {{QStringLiteral("关键字"), QStringLiteral("1200")},
                                         {QStringLiteral("seo"), QStringLiteral("34")},
                                         {QStringLiteral("关键字工具"), QStringLiteral("5")}};
// Dates and values for the attention index answer; three days give three rows in the second list.
const QList<FixtureIndexDay> kDays = {{QStringLiteral("2008-05-01"), QStringLiteral("100")},
                                      {QStringLiteral("2008-05-02"), QStringLiteral("200")},
                                      {QStringLiteral("2008-05-03"), QStringLiteral("300")}};

// Returns empty when the file cannot be opened, so a missing file compares as empty.
QByteArray contentsOf(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed ASSERT only leaves this helper; the calling test carries on.
void writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// One string per row with the cells joined by |, so a whole list compares in a single check.
QStringList rowsOf(const QTreeWidget& list) {
  QStringList rows;
  for (int i = 0; i < list.topLevelItemCount(); ++i) {
    QStringList cells;
    for (int c = 0; c < list.columnCount(); ++c) cells << list.topLevelItem(i)->text(c);
    rows << cells.join(u'|');
  }
  return rows;
}

QStringList columnOf(const QTreeWidget& list, int column) {
  QStringList cells;
  for (int i = 0; i < list.topLevelItemCount(); ++i) cells << list.topLevelItem(i)->text(column);
  return cells;
}

void mouse(QWidget* target, QEvent::Type type, const QPoint& at) {
  // The left button is held on press and double click and none on release, as a real click reports
  // it.
  QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton,
                    type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(target, &event);
}

// The user double-clicks the list at a point of its viewport.
void doubleClick(QTreeWidget* list, const QPoint& at) {
  QWidget* viewport = list->viewport();
  // Press, release, double click, release is the sequence a double click produces, so the view
  // reacts as to the user.
  mouse(viewport, QEvent::MouseButtonPress, at);
  mouse(viewport, QEvent::MouseButtonRelease, at);
  mouse(viewport, QEvent::MouseButtonDblClick, at);
  mouse(viewport, QEvent::MouseButtonRelease, at);
}

// The user clicks a column title.
void clickColumn(QTreeWidget* list, int column) {
  QHeaderView* header = list->header();
  // This is the middle of the column's title within the header viewport.
  const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                  header->height() / 2);
  mouse(header->viewport(), QEvent::MouseButtonPress, at);
  mouse(header->viewport(), QEvent::MouseButtonRelease, at);
}

class RelatedKeywordsPageTest : public ::testing::Test {
 protected:
  RelatedKeywordsPageTest() {
    fixtureWeb().addPage(RelatedKeywordsAddress(), RelatedKeywordsAnswer(kKeywords));
    fixtureWeb().addPage(AttentionIndexAddress(),
                         AttentionIndexAnswer(QStringLiteral("seo"), kDays));
    // Requests recorded by earlier tests are dropped, so each test counts from zero.
    fixtureWeb().clearRequests();
  }

  void open() {
    page = std::make_unique<TFrame_BDzhishu>(nullptr);
    page->show();
    // Every completion is counted per pane; waitForPane compares against these counts.
    for (PagePane* pane : {page->WebBrowser2, page->WebBrowser3})
      QObject::connect(pane, &PagePane::DocumentComplete,
                       [this](PagePane* p) { ++completions[p]; });
  }
  // Waits until the pane has completed this many loads since the page opened, and the handler of
  // the last one has run.
  bool waitForPane(PagePane* pane, int count = 1) {
    // False when the count is not reached in time. The pump then lets the handler of the last load
    // finish before the test reads the lists.
    if (!waitUntil([&] { return completions[pane] >= count; })) return false;
    pump(50);
    return true;
  }
  QList<RecordedRequest> requestsTo(const QString& path) const {
    QList<RecordedRequest> found;
    for (const RecordedRequest& request : fixtureWeb().recordedRequests())
      if (request.key.startsWith(QStringLiteral("index.baidu.com") + path)) found << request;
    return found;
  }

  ScratchInstall install;
  MessageScript messages;
  std::unique_ptr<TFrame_BDzhishu> page;
  std::map<PagePane*, int> completions;
};

}  // namespace

TEST_F(RelatedKeywordsPageTest, ControlsAsLaidOut) {
  open();
  EXPECT_EQ(page->objectName(), QStringLiteral("Frame_BDzhishu"));
  QStringList labels;
  for (QLabel* label : page->findChildren<QLabel*>()) labels << label->text();
  EXPECT_TRUE(labels.contains(QStringLiteral("百度相关关键字及指数查询")));
  EXPECT_TRUE(labels.contains(QStringLiteral("请输入关键字：")));
  EXPECT_EQ(page->Ekey->objectName(), QStringLiteral("Ekey"));
  EXPECT_TRUE(page->Ekey->text().isEmpty());
  EXPECT_EQ(page->sBitBtn1->text(), QStringLiteral("查询相关关键字"));
  EXPECT_EQ(page->sBitBtn2->text(), QStringLiteral("关键字指数查询"));
  EXPECT_EQ(page->sPanel1->text(), QStringLiteral("正在获取相关关键字列表，请稍等..."));
  EXPECT_TRUE(page->sPanel1->isHidden());

  const struct {
    QTreeWidget* list;
    const char* name;
    QStringList titles;
    QList<int> widths;
    QList<bool> centred;
  } lists[] = {
      {page->ListView1,
       "ListView1",
       {"序号", "相关关键字", "搜索量", "指数查看"},
       {45, 120, 60, 120},
       {false, true, true, true}},
      {page->bsSkinListView2, "bsSkinListView2", {"日期", "用户关注度"}, {90, 90}, {false, true}},
  };
  for (const auto& l : lists) {
    SCOPED_TRACE(l.name);
    EXPECT_EQ(l.list->objectName(), QString::fromLatin1(l.name));
    ASSERT_EQ(l.list->columnCount(), l.titles.size());
    for (int c = 0; c < l.titles.size(); ++c) {
      EXPECT_EQ(l.list->headerItem()->text(c), l.titles[c]);
      EXPECT_EQ(l.list->columnWidth(c), l.widths[c]);
      // A column counts as centred only when its title alignment is exactly AlignCenter.
      EXPECT_EQ(l.list->headerItem()->textAlignment(c) == Qt::AlignCenter, l.centred[c]);
    }
    EXPECT_EQ(l.list->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(l.list->selectionBehavior(), QAbstractItemView::SelectRows);
  }
  EXPECT_EQ(page->ListView1->editTriggers(), QAbstractItemView::NoEditTriggers);
  for (PagePane* pane : {page->WebBrowser2, page->WebBrowser3}) EXPECT_TRUE(pane->silent());
}

TEST_F(RelatedKeywordsPageTest, OpenedByTheMenuItemAndTheNavigationButton) {
  TMainForm form;
  form.show();
  form.menuItem(QStringLiteral("N10"))->trigger();
  // The QPointer turns null once the page is deleted, which shows that the navigation button
  // replaced the page rather than adding a second one.
  QPointer<ToolPage> fromMenu = form.CurrentToolPage;
  EXPECT_NE(qobject_cast<TFrame_BDzhishu*>(fromMenu.data()), nullptr);

  auto* navigation = qobject_cast<TFramejibengongneng*>(form.sFrameBar1->panel(0));
  ASSERT_NE(navigation, nullptr);
  EXPECT_EQ(navigation->sBitBtn1->text(), QStringLiteral("相关关键词查询"));
  navigation->sBitBtn1->click();
  EXPECT_TRUE(fromMenu.isNull());
  EXPECT_NE(qobject_cast<TFrame_BDzhishu*>(form.CurrentToolPage.data()), nullptr);
}

TEST_F(RelatedKeywordsPageTest, RelatedKeywordsThenTheIndexOfADoubleClickedRow) {
  // The answer takes 400 ms, longer than the 150 ms timer below.
  fixtureWeb().answerSlowly(RelatedKeywordsAddress(), 400);
  open();
  page->Ekey->setText(QStringLiteral("关键字"));
  // The waiting panel shows while the post blocks the page.
  bool panelWhileWaiting = false;
  // The timer fires during the click, while the post is still waiting, so it sees what the user
  // would see then.
  QTimer::singleShot(150, [&] { panelWhileWaiting = page->sPanel1->isVisible(); });
  page->sBitBtn1->click();
  EXPECT_TRUE(panelWhileWaiting);
  ASSERT_TRUE(waitForPane(page->WebBrowser2));

  const QList<RecordedRequest> posts = requestsTo(QStringLiteral("/about"));
  ASSERT_EQ(posts.size(), 1);
  const RecordedRequest& post = posts.first();
  EXPECT_EQ(post.method, QByteArray("POST"));
  // The keyword is percent-encoded into the query string, while the form body carries only pf=1.
  EXPECT_EQ(post.target, QByteArray("http://index.baidu.com/about?kw=%B9%D8%BC%FC%D7%D6"));
  EXPECT_EQ(post.body, QByteArray("pf=1"));
  EXPECT_EQ(post.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
  EXPECT_EQ(post.header("Accept"), QByteArray("text/html, */*"));
  EXPECT_EQ(post.header("User-Agent"), QByteArray("Mozilla/3.0 (compatible; Indy Library)"));

  // The keyword as cut runs up to the next cell, so it keeps the browser's cell separator.
  EXPECT_EQ(rowsOf(*page->ListView1),
            QStringList({"1|关键字\t|1200|双击显示指数", "2|seo\t|34|双击显示指数",
                         "3|关键字工具\t|5|双击显示指数"}));
  EXPECT_TRUE(page->sPanel1->isHidden());
  const QByteArray answer = RelatedKeywordsAnswer(kKeywords);
  // The scratch file holds the rewritten answer followed by CRLF.
  EXPECT_EQ(contentsOf(TFrame_BDzhishu::RelatedKeywordsFile()),
            QByteArray::fromStdString(RewriteRelatedKeywords(answer.toStdString()) + "\r\n"));

  const QRect second = page->ListView1->visualItemRect(page->ListView1->topLevelItem(1));
  // The second row's keyword is seo, so the index post asks for seo.
  doubleClick(page->ListView1, second.center());
  ASSERT_TRUE(waitForPane(page->WebBrowser3));
  const QList<RecordedRequest> indexPosts = requestsTo(QStringLiteral("/zhishu"));
  ASSERT_EQ(indexPosts.size(), 1);
  EXPECT_EQ(indexPosts.first().method, QByteArray("POST"));
  // The keyword of the row goes out without the cell separator it was cut with.
  EXPECT_EQ(indexPosts.first().target, QByteArray("http://index.baidu.com/zhishu?kw=seo"));
  EXPECT_EQ(indexPosts.first().body, QByteArray("pf=1"));
  EXPECT_EQ(indexPosts.first().header("Content-Type"),
            QByteArray("application/x-www-form-urlencoded"));
  EXPECT_EQ(rowsOf(*page->bsSkinListView2),
            QStringList({"2008-05-01|100", "2008-05-02|200", "2008-05-03|300"}));
  const QByteArray indexAnswer = AttentionIndexAnswer(QStringLiteral("seo"), kDays);
  EXPECT_EQ(contentsOf(TFrame_BDzhishu::AttentionIndexFile()),
            QByteArray::fromStdString(RewriteKeywordIndex(indexAnswer.toStdString()) + "\r\n"));
  EXPECT_TRUE(messages->shown.empty());
}

TEST_F(RelatedKeywordsPageTest, EmptyKeyword) {
  open();
  // A stale row shows that the refused empty query still clears the list.
  new QTreeWidgetItem(page->ListView1, {"1", "old", "1", "双击显示指数"});
  page->sBitBtn1->click();
  EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("对不起，关键字不能为空！")});
  EXPECT_EQ(messages->shown.back().caption, QStringLiteral("提示"));
  EXPECT_EQ(page->ListView1->topLevelItemCount(), 0);
  EXPECT_TRUE(requestsTo(QStringLiteral("/about")).isEmpty());

  // The index query asks for an empty keyword all the same.
  page->sBitBtn2->click();
  // The fixture answers whatever keyword is sent, so three rows arrive even for an empty one.
  ASSERT_TRUE(waitForPane(page->WebBrowser3));
  const QList<RecordedRequest> posts = requestsTo(QStringLiteral("/zhishu"));
  ASSERT_EQ(posts.size(), 1);
  EXPECT_EQ(posts.first().target, QByteArray("http://index.baidu.com/zhishu?kw="));
  EXPECT_EQ(page->bsSkinListView2->topLevelItemCount(), 3);
}

TEST_F(RelatedKeywordsPageTest, FailedPostTellsWhichQueryAndWhyAndChangesNothing) {
  // A short limit, so the no answer case fails after the 0.5 seconds its reason quotes.
  HttpRequest::setDefaultTimeLimit(500);
  const struct {
    const char* name;
    FixtureResponse answer;
    const char* reason;
  } failures[] = {
      {"error status", {"<html>busy</html>", "text/html", 503, 0, false}, "服务器返回错误状态 503"},
      {"connection closed", {"", "text/html", 200, 0, false, true}, "无法连接服务器"},
      {"no answer", {"", "text/html", 200, 0, true}, "服务器在 0.5 秒内没有应答"},
      // Answers that are not the service's page are no list either.
      {"error page",
       {"<html><body>服务器错误</body></html>", "text/html", 200, 0, false},
       "返回的不是查询结果页"},
      {"empty body", {" ", "text/html", 200, 0, false}, "返回的不是查询结果页"},
  };
  open();
  page->Ekey->setText(QStringLiteral("关键字"));
  // Rows and scratch files from an earlier query, which none of the failures may replace.
  new QTreeWidgetItem(page->ListView1, {"1", "kept", "9", "双击显示指数"});
  new QTreeWidgetItem(page->bsSkinListView2, {"2008-04-30", "90"});
  const QByteArray earlier = "<p>earlier</p>\r\n";
  writeFile(TFrame_BDzhishu::RelatedKeywordsFile(), earlier);
  writeFile(TFrame_BDzhishu::AttentionIndexFile(), earlier);
  for (const auto& failure : failures) {
    SCOPED_TRACE(failure.name);
    // Both addresses get the same failing answer, so both buttons meet it.
    fixtureWeb().addPage(RelatedKeywordsAddress(), failure.answer);
    fixtureWeb().addPage(AttentionIndexAddress(), failure.answer);
    const struct {
      QPushButton* button;
      const char* query;
    } commands[] = {{page->sBitBtn1, "相关关键字查询失败："},
                    {page->sBitBtn2, "关键字指数查询失败："}};
    for (const auto& command : commands) {
      // Cleared per click so that each click must show exactly one message.
      messages->shown.clear();
      command.button->click();
      pump(100);
      ASSERT_EQ(messages->shown.size(), 1u);
      EXPECT_TRUE(messages->lastText().startsWith(QString::fromUtf8(command.query)))
          << messages->lastText().toStdString();
      EXPECT_TRUE(messages->lastText().contains(QString::fromUtf8(failure.reason)))
          << messages->lastText().toStdString();
      EXPECT_EQ(messages->shown.back().caption, QStringLiteral("提示"));
      EXPECT_TRUE(page->sPanel1->isHidden());
    }
  }
  // Restores a long limit so later requests are not cut short.
  HttpRequest::setDefaultTimeLimit(30000);
  EXPECT_EQ(rowsOf(*page->ListView1), QStringList{"1|kept|9|双击显示指数"});
  EXPECT_EQ(rowsOf(*page->bsSkinListView2), QStringList{"2008-04-30|90"});
  EXPECT_EQ(contentsOf(TFrame_BDzhishu::RelatedKeywordsFile()), earlier);
  EXPECT_EQ(contentsOf(TFrame_BDzhishu::AttentionIndexFile()), earlier);
  // No pane loaded anything, so no failed answer reached a pane.
  EXPECT_EQ(completions[page->WebBrowser2] + completions[page->WebBrowser3], 0);
}

TEST_F(RelatedKeywordsPageTest, APageThatCouldNotBeOpenedIsNotReadAsRows) {
  open();
  // A 1 ms limit makes the pane give up on the scratch file, yet it still signals completion.
  page->WebBrowser2->setTimeLimit(1);
  page->Ekey->setText(QStringLiteral("关键字"));
  page->sBitBtn1->click();
  ASSERT_TRUE(waitForPane(page->WebBrowser2));
  EXPECT_FALSE(page->WebBrowser2->loaded());
  EXPECT_EQ(messages->texts(),
            QStringList{QStringLiteral("相关关键字查询失败：") + PagePane::notOpenedText()});
  EXPECT_EQ(page->ListView1->topLevelItemCount(), 0);
  EXPECT_TRUE(page->sPanel1->isHidden());

  // The next query reads its file as usual.
  page->WebBrowser2->setTimeLimit(15000);
  // With the limit back, the same query loads and fills as usual.
  page->sBitBtn1->click();
  // This is the second completion of this pane since open.
  ASSERT_TRUE(waitForPane(page->WebBrowser2, 2));
  EXPECT_EQ(columnOf(*page->ListView1, 1), QStringList({"关键字\t", "seo\t", "关键字工具\t"}));
}

TEST_F(RelatedKeywordsPageTest, DoubleClickWithoutASelectedRowDoesNothing) {
  open();
  for (const char* keyword : {"a", "b"})
    new QTreeWidgetItem(page->ListView1, {"1", keyword, "1", "双击显示指数"});
  page->ListView1->clearSelection();
  const QRect last = page->ListView1->visualItemRect(page->ListView1->topLevelItem(1));
  // 40 pixels below the last row is empty viewport, so no row becomes selected.
  doubleClick(page->ListView1, QPoint(last.center().x(), last.bottom() + 40));
  pump(300);
  EXPECT_TRUE(page->ListView1->selectedItems().isEmpty());
  EXPECT_TRUE(requestsTo(QStringLiteral("/zhishu")).isEmpty());
  EXPECT_TRUE(messages->shown.empty());
  EXPECT_EQ(completions[page->WebBrowser3], 0);
}

TEST_F(RelatedKeywordsPageTest, OneSortDirectionForAllColumnsAndPages) {
  const auto fill = [this] {
    for (const char* row : {"1|b", "2|A", "10|c"}) {
      const QStringList cells = QString::fromLatin1(row).split(u'|');
      new QTreeWidgetItem(page->ListView1, {cells[0], cells[1], "1", "双击显示指数"});
    }
  };
  const QStringList keywordsUp = {"A", "b", "c"};
  const QStringList keywordsDown = {"c", "b", "A"};
  // Numbers sort as text, so 10 falls between 1 and 2.
  const QStringList numbersUp = {"1", "10", "2"};  // as text
  const QStringList numbersDown = {"2", "10", "1"};

  open();
  fill();
  clickColumn(page->ListView1, 1);
  const QStringList first = columnOf(*page->ListView1, 1);
  // The direction carries over from any earlier sort, so either order is accepted here, and the
  // later checks follow from it.
  ASSERT_TRUE(first == keywordsUp || first == keywordsDown) << first.join(u',').toStdString();
  const bool firstAscending = first == keywordsUp;
  // A click on another column flips the shared direction instead of starting afresh.
  clickColumn(page->ListView1, 0);
  EXPECT_EQ(columnOf(*page->ListView1, 0), firstAscending ? numbersDown : numbersUp);

  // The direction outlives the page: the next page's first click goes on from it.
  page.reset();
  // On a new page the shared direction goes on from the last click.
  open();
  fill();
  // This is the third click overall, so it sorts the same way as the first.
  clickColumn(page->ListView1, 0);
  EXPECT_EQ(columnOf(*page->ListView1, 0), firstAscending ? numbersUp : numbersDown);
  clickColumn(page->ListView1, 1);
  EXPECT_EQ(columnOf(*page->ListView1, 1), firstAscending ? keywordsDown : keywordsUp);
}

TEST_F(RelatedKeywordsPageTest, KeywordRedVolumePurpleTheRestBlack) {
  open();
  // Wide, dark glyphs give each cell plenty of ink to sample.
  new QTreeWidgetItem(page->ListView1, {"8888", "WWWW", "8888", "WWWW"});
  // Cleared so that no selection highlight tints the pixels.
  page->ListView1->clearSelection();
  pump(100);
  const QImage shot = page->ListView1->viewport()->grab().toImage();
  const QRect row = page->ListView1->visualItemRect(page->ListView1->topLevelItem(0));
  // The darkest pixel of each cell's text is the colour it is drawn in.
  const auto inkOf = [&](int column) {
    QHeaderView* header = page->ListView1->header();
    QColor darkest = Qt::white;
    // Stays two pixels in from each column edge to keep clear of the grid and neighbouring text.
    for (int x = header->sectionViewportPosition(column) + 2;
         x < header->sectionViewportPosition(column) + header->sectionSize(column) - 2; ++x) {
      for (int y = row.top() + 1; y < row.bottom(); ++y) {
        const QColor pixel = shot.pixelColor(x, y);
        if (pixel.lightness() < darkest.lightness()) darkest = pixel;
      }
    }
    return darkest;
  };
  const struct {
    int column;
    QColor colour;
  } cells[] = {{0, Qt::black}, {1, QColor(255, 0, 0)}, {2, QColor(128, 0, 128)}, {3, Qt::black}};
  for (const auto& cell : cells) {
    SCOPED_TRACE(cell.column);
    const QColor ink = inkOf(cell.column);
    // A tolerance of 40 per channel allows for blending at glyph edges.
    EXPECT_NEAR(ink.red(), cell.colour.red(), 40);
    EXPECT_NEAR(ink.green(), cell.colour.green(), 40);
    EXPECT_NEAR(ink.blue(), cell.colour.blue(), 40);
  }
}

TEST_F(RelatedKeywordsPageTest, AFillOvertakenWhileEventsRunStopsAndLeavesTheListToTheNewerOne) {
  open();
  page->Ekey->setText(QStringLiteral("关键字"));
  page->sBitBtn1->click();
  ASSERT_TRUE(waitForPane(page->WebBrowser2));
  ASSERT_EQ(page->ListView1->topLevelItemCount(), 3);

  // The list is filled again from the same page; the first row takes long enough for events to
  // run after it, and while they run a newer fill (as from a second query's completion) starts
  // and fills the whole list.
  bool newerStarted = false;
  // Reacts to the first row the refill inserts. The guard lets every later insertion pass,
  // including those of the newer fill.
  QObject::connect(page->ListView1->model(), &QAbstractItemModel::rowsInserted, [&] {
    if (newerStarted) return;
    newerStarted = true;
    // The sleep makes the first row slow. The queued call then runs as the newer fill while the
    // first is still running events.
    QThread::msleep(50);
    QTimer::singleShot(0, page.get(), [this] { page->WebBrowser2DocumentComplete(); });
  });
  page->WebBrowser2DocumentComplete();
  pump(100);
  ASSERT_TRUE(newerStarted);
  // Numbered 1 to 3 exactly once, so the overtaken fill added no rows after the newer one.
  EXPECT_EQ(columnOf(*page->ListView1, 0), QStringList({"1", "2", "3"}));
}

TEST_F(RelatedKeywordsPageTest, AnIndexAnswerWithoutRowsSaysSo) {
  // An index answer with no days at all.
  fixtureWeb().addPage(AttentionIndexAddress(), AttentionIndexAnswer(QStringLiteral("seo"), {}));
  open();
  new QTreeWidgetItem(page->bsSkinListView2, {"2008-04-30", "90"});
  page->Ekey->setText(QStringLiteral("seo"));
  page->sBitBtn2->click();
  ASSERT_TRUE(waitForPane(page->WebBrowser3));
  EXPECT_EQ(page->bsSkinListView2->topLevelItemCount(), 0);
  // The message quotes the keyword that was asked for.
  EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("没有查询到关键字“seo”的指数数据。")});
  EXPECT_EQ(messages->shown.back().caption, QStringLiteral("提示"));
}

TEST_F(RelatedKeywordsPageTest, AScratchFileThatCannotBeWrittenLeavesTheListAsItWas) {
  open();
  new QTreeWidgetItem(page->ListView1, {"1", "kept", "9", "双击显示指数"});
  // A folder in the scratch file's place: the good answer cannot be written.
  QFile::remove(TFrame_BDzhishu::RelatedKeywordsFile());
  // mkpath makes a folder at the file's path, so writing the answer there fails.
  ASSERT_TRUE(QDir().mkpath(TFrame_BDzhishu::RelatedKeywordsFile()));
  page->Ekey->setText(QStringLiteral("关键字"));
  page->sBitBtn1->click();
  pump(300);
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_EQ(messages->shown.back().kind, ShownMessage::Error);
  EXPECT_EQ(rowsOf(*page->ListView1), QStringList{"1|kept|9|双击显示指数"});
  EXPECT_TRUE(page->sPanel1->isHidden());
  // The failure comes before the pane loads anything.
  EXPECT_EQ(completions[page->WebBrowser2], 0);
  // Removes the folder so that the file's path is free again.
  QDir(TFrame_BDzhishu::RelatedKeywordsFile()).removeRecursively();
}
