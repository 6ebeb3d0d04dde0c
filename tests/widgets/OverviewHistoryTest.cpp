// The overview history window on the offscreen platform: its controls and grid, listing all rows
// or one site's, the deletes, and the HTML export, with scripted message boxes.
#include <gtest/gtest.h>

#include <QDir>
#include <QHeaderView>
#include <QRegularExpression>

#include "data/DataModule.h"
#include "overview/ui/OverviewHistory.h"
#include "platform/Clock.h"
#include "platform/Gbk.h"
#include "tests/support/CsvReader.h"
#include "tests/support/ScratchInstall.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/unit/DatabaseFixture.h"

using namespace tandor;
using namespace tandor::testing;

namespace {

// Four rows in ID order: two for the same site on 05-01 and 05-02, one site with no data, and one
// site whose apostrophe is written doubled as SQL requires. Two rows fall on each date, which the
// sort test relies on.
const char* const kRows =
    "INSERT INTO ZongHeChaXun (Web, PR, Baidukuaizhao, shijiepaiming, Baidushoulu, Gugeshoulu, "
    "Yahushoulu, BaiduFanlian, GugeFanlian, YahuFanlian, CDate) VALUES "
    "('www.abc.com', '5', '12K 2008-4-30', '第12,345位', '12,300篇', '1,230篇', '4,560篇', "
    "'321篇', '1,020篇', '789篇', '2008-05-01 00:00:00'),"
    "('www.xyz.cn', '3', '该站未被收录.', '没有排名数据', '0篇', '0篇', '0篇', '0篇', '0篇', "
    "'0篇', '2008-05-01 00:00:00'),"
    "('www.abc.com', '5', '13K 2008-5-1', '第12,300位', '12,400篇', '1,230篇', '4,560篇', "
    "'330篇', '1,020篇', '790篇', '2008-05-02 00:00:00'),"
    "('o''neil.com', '2', '3K 2008-5-1', '第99,000位', '12篇', '3篇', '4篇', '5篇', '6篇', "
    "'7篇', '2008-05-02 00:00:00')";

class OverviewHistoryTest : public ::testing::Test {
 protected:
  // The table is created through the data module's own statement before the rows are inserted. The
  // window is built last so it starts with the data in place. install is already constructed when
  // SetUp runs, and window, declared last, is destroyed first.
  void SetUp() override {
    AdoQuery& create = DM().ADOQuery1;
    create.SetSQL(CreateZongHeChaXunStatement());
    create.ExecSQL();
    install.exec(QString::fromUtf8(kRows));
    install.exec(QStringLiteral(
        "INSERT INTO Web_Info (Web_Name, Web_Url) VALUES ('abc', 'www.abc.com'), ('xyz', "
        "'www.xyz.cn')"));
    window = std::make_unique<TFrm_ZongHeXIanShi>();
  }

  // What the window does on every showing.
  void showWindow() { window->show(); }
  // The column index comes from DataSource3.fieldColumn, so values are read by field whatever the
  // visual order. Rows are read in the model's current order, so a sort changes the result.
  QStringList column(const char* field) const {
    QStringList values;
    const int col = DM().DataSource3.fieldColumn(QString::fromLatin1(field));
    QAbstractItemModel* model = window->dxDBGrid1->model();
    for (int row = 0; row < model->rowCount(); ++row)
      values << model->index(row, col).data().toString();
    return values;
  }
  // Walks sections in visual order, maps each to its logical index and skips hidden ones. The
  // result is the titles a user sees from left to right.
  QStringList visibleTitles() const {
    QStringList titles;
    const QHeaderView* header = window->dxDBGrid1->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
      const int logical = header->logicalIndex(visual);
      if (!header->isSectionHidden(logical))
        titles << window->dxDBGrid1->model()->headerData(logical, Qt::Horizontal).toString();
    }
    return titles;
  }
  // Reads the table directly in ID order. This shows what is stored, independent of the grid's
  // query or sort.
  QStringList storedSites() const {
    QStringList sites;
    for (const QStringList& row :
         install.rows(QStringLiteral("select Web from ZongHeChaXun order by ID")))
      sites << row[0];
    return sites;
  }
  // Types into the editable picker and clicks the query button, as a user would.
  void listSite(const QString& site) {
    window->CWeb->setEditText(site);
    window->sBitBtn1->click();
  }
  // Lists plain files in the install's Html folder. The HTML and CSV exports both write there, so
  // either file shows up here.
  QStringList htmlFiles() const {
    return QDir(install.dir() + QStringLiteral("/Html")).entryList(QDir::Files);
  }

  ScratchInstall install;
  MessageScript messages;
  std::unique_ptr<TFrm_ZongHeXIanShi> window;
};

// The Web values of kRows in ID order.
const QStringList kAllSites = {"www.abc.com", "www.xyz.cn", "www.abc.com", "o'neil.com"};

}  // namespace

TEST_F(OverviewHistoryTest, WindowControlsGridAndMenuAsLaidOut) {
  EXPECT_EQ(window->windowTitle(), QStringLiteral("综合查询历史记录"));
  EXPECT_EQ(window->size(), QSize(729, 519));
  EXPECT_EQ(window->sGroupBox1->title(), QStringLiteral("查询条件"));
  EXPECT_EQ(window->Label1->text(), QStringLiteral("按网址查询："));
  const struct {
    QPushButton* button;
    const char* caption;
  } buttons[] = {{window->sBitBtn1, "查询"},
                 {window->sBitBtn2, "显示所有记录"},
                 {window->sBitBtn3, "生成HTML"},
                 {window->sBitBtn4, "退出"}};
  for (const auto& b : buttons) EXPECT_EQ(b.button->text(), QString::fromUtf8(b.caption));
  EXPECT_TRUE(window->CWeb->isEditable());
  EXPECT_TRUE(window->CWeb->currentText().isEmpty());

  EXPECT_EQ(visibleTitles(),
            (QStringList{"序号", "网址", "PR", "网页快照", "世界排名", "百度收录", "谷歌收录",
                         "雅虎收录", "百度反链", "谷歌反链", "雅虎反链", "查询日期"}));
  // The ID section is hidden but keeps visual index 1.
  const QHeaderView* header = window->dxDBGrid1->horizontalHeader();
  const int id = DM().DataSource3.fieldColumn(QStringLiteral("ID"));
  EXPECT_TRUE(header->isSectionHidden(id));
  EXPECT_EQ(header->visualIndex(id), 1);
  EXPECT_EQ(window->dxDBGrid1->selectionBehavior(), QAbstractItemView::SelectRows);
  EXPECT_EQ(window->dxDBGrid1->verticalHeader()->defaultSectionSize(), 18);

  QStringList items;
  for (QAction* action : window->PopupMenu1->actions()) items << action->text();
  // Separators have empty text. The first entry is a disabled title, while N3 and N5 are the
  // delete actions used below.
  EXPECT_EQ(items, (QStringList{"数据操作", "", "删除此条记录", "", "清空所有记录"}));
  EXPECT_FALSE(window->PopupMenu1->actions().first()->isEnabled());
  EXPECT_EQ(window->N3->objectName(), QStringLiteral("N3"));
  EXPECT_EQ(window->N5->objectName(), QStringLiteral("N5"));
}

TEST_F(OverviewHistoryTest, EveryShowingListsAllRowsAndFillsThePicker) {
  // Whatever another user of the shared result set left in it.
  AdoQuery& overview = DM().ADOZongHe;
  overview.SetSQL(QStringLiteral("select * from zonghechaxun where web=?"), {"www.xyz.cn"});
  overview.Open();
  showWindow();
  EXPECT_EQ(column("Web"), kAllSites);
  // RecID numbers the listed rows from 1, and CDate is shown without zero padding or time. The
  // picker holds 2 entries, the number of Web_Info rows, not the 3 distinct sites stored.
  EXPECT_EQ(column("RecID"), (QStringList{"1", "2", "3", "4"}));
  EXPECT_EQ(column("CDate"), (QStringList{"2008-5-1", "2008-5-1", "2008-5-2", "2008-5-2"}));
  EXPECT_EQ(column("Baidukuaizhao").at(1), QStringLiteral("该站未被收录."));
  EXPECT_EQ(window->CWeb->count(), 2);

  // After listing one site and closing with the exit button, a new showing lists every row again.
  // The typed text stays in the picker.
  listSite(QStringLiteral("www.xyz.cn"));
  window->sBitBtn4->click();
  EXPECT_FALSE(window->isVisible());
  showWindow();
  EXPECT_EQ(column("Web"), kAllSites);
  EXPECT_EQ(window->CWeb->currentText(), QStringLiteral("www.xyz.cn"));
}

// Matching is on the whole address, ignoring case: "abc" finds nothing, and the apostrophe must
// match its row. Empty input or no match shows one Information message and an empty grid.
TEST_F(OverviewHistoryTest, ListOneSiteByItsWholeAddressInAnyCase) {
  showWindow();
  const struct {
    const char* typed;
    QStringList sites;
  } cases[] = {
      {"www.abc.com", {"www.abc.com", "www.abc.com"}},
      {"WWW.ABC.com", {"www.abc.com", "www.abc.com"}},
      {"o'neil.com", {"o'neil.com"}},
      {"abc", {}},
      {"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    messages->shown.clear();
    listSite(QString::fromUtf8(c.typed));
    EXPECT_EQ(column("Web"), c.sites);
    if (c.sites.isEmpty()) {
      ASSERT_EQ(messages->shown.size(), 1u);
      EXPECT_EQ(messages->shown[0].kind, ShownMessage::Information);
      EXPECT_EQ(messages->shown[0].text, QStringLiteral("对不起，数据库中未找到该网站的记录！"));
      EXPECT_EQ(messages->shown[0].caption, QStringLiteral("提示"));
    } else {
      EXPECT_TRUE(messages->shown.empty());
      // RecID restarts at 1 within a filtered listing.
      EXPECT_EQ(column("RecID").first(), QStringLiteral("1"));
    }
  }
  window->sBitBtn2->click();
  EXPECT_EQ(column("Web"), kAllSites);
}

TEST_F(OverviewHistoryTest, DeleteOneAsksAndRenumbers) {
  showWindow();
  window->dxDBGrid1->selectRow(1);
  messages->answers = {Answer::Cancel};
  window->N3->trigger();
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_EQ(messages->shown[0].kind, ShownMessage::Question);
  EXPECT_EQ(messages->shown[0].text, QStringLiteral("友情提示：您确认要删除此条数据吗？"));
  EXPECT_EQ(messages->shown[0].caption, QStringLiteral("删除提示"));
  EXPECT_EQ(storedSites(), kAllSites);

  messages->answers = {Answer::Ok};
  window->N3->trigger();
  const QStringList left = {"www.abc.com", "www.abc.com", "o'neil.com"};
  EXPECT_EQ(storedSites(), left);
  EXPECT_EQ(column("Web"), left);
  EXPECT_EQ(column("RecID"), (QStringList{"1", "2", "3"}));
}

TEST_F(OverviewHistoryTest, DeleteAllRemovesTheRowsShownWhenTheQuestionIsAnswered) {
  showWindow();
  // After "查询" only that site's rows go.
  listSite(QStringLiteral("WWW.XYZ.CN"));
  messages->answers = {Answer::Ok};
  window->N5->trigger();
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_EQ(messages->shown[0].kind, ShownMessage::Question);
  EXPECT_EQ(messages->shown[0].text,
            QStringLiteral("您确认要清空所有数据吗？\r\r"
                           "友情提示：该数据清空后将不可恢复，请慎重操作！"));
  EXPECT_EQ(messages->shown[0].caption, QStringLiteral("删除提示"));
  EXPECT_EQ(storedSites(), (QStringList{"www.abc.com", "www.abc.com", "o'neil.com"}));
  EXPECT_TRUE(column("Web").isEmpty());

  const struct {
    QAction* action;
    const char* message;
  } empties[] = {{window->N3, "提示：暂时无记录可删除！"},
                 {window->N5, "提示：暂时无记录可清空！"}};
  // With an empty grid, both actions report that nothing can be deleted instead of asking.
  for (const auto& e : empties) {
    messages->shown.clear();
    e.action->trigger();
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].kind, ShownMessage::Information);
    EXPECT_EQ(messages->shown[0].text, QString::fromUtf8(e.message));
    EXPECT_EQ(messages->shown[0].caption, QStringLiteral("删除提示"));
  }

  // The list grows to all rows while the question is open: every row shown at the answer goes.
  listSite(QStringLiteral("www.abc.com"));
  ASSERT_EQ(column("Web").size(), 2);
  // whileAsking clicks "show all" while the question is open. All three remaining rows are listed
  // at the answer and all are deleted, so the rows are taken when the answer comes, not when the
  // action is triggered.
  messages->whileAsking = [this] { window->sBitBtn2->click(); };
  messages->answers = {Answer::Ok};
  window->N5->trigger();
  EXPECT_TRUE(storedSites().isEmpty());
  EXPECT_TRUE(column("Web").isEmpty());
}

TEST_F(OverviewHistoryTest, DeleteAllThatFailsMidwayDeletesNothing) {
  // The trigger refuses to delete the last row only. Nothing is deleted, including the rows before
  // it, the grid still lists all four, and the trigger's text reaches an Error box after the
  // question.
  install.exec(QStringLiteral(
      "CREATE TRIGGER keep BEFORE DELETE ON ZongHeChaXun WHEN old.Web = 'o''neil.com' "
      "BEGIN SELECT RAISE(ABORT, 'row is kept'); END"));
  showWindow();
  messages->answers = {Answer::Ok};
  window->N5->trigger();
  ASSERT_EQ(messages->shown.size(), 2u);
  EXPECT_EQ(messages->shown[1].kind, ShownMessage::Error);
  EXPECT_TRUE(messages->shown[1].text.contains(QStringLiteral("row is kept")));
  EXPECT_EQ(storedSites(), kAllSites);
  EXPECT_EQ(column("Web"), kAllSites);
}

TEST_F(OverviewHistoryTest, ExportWritesTheRowsShownInTwelveColumns) {
  // A fixed clock makes the file name known: 3 May gives the unpadded "2008-5-3". It is reset with
  // nullopt once the export is done.
  Clock::setFixed(QDateTime(QDate(2008, 5, 3), QTime(9, 0)));
  showWindow();
  // An empty listing exports nothing and shows no message.
  listSite(QStringLiteral("nothing.com"));
  messages->shown.clear();
  window->sBitBtn3->click();
  EXPECT_TRUE(messages->shown.empty());
  EXPECT_TRUE(htmlFiles().isEmpty());

  listSite(QStringLiteral("www.abc.com"));
  window->sBitBtn3->click();
  Clock::setFixed(std::nullopt);
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_EQ(messages->shown[0].text, QStringLiteral("HTML文件已成功生成到根目录Html文件夹内！"));
  EXPECT_EQ(messages->shown[0].caption, QStringLiteral("提示"));
  ASSERT_EQ(htmlFiles(), QStringList{QStringLiteral("综合查询2008-5-3.htm")});

  const QByteArray bytes = FileBytes(install.dir() + QStringLiteral("/Html/综合查询2008-5-3.htm"));
  // The file is GBK-encoded, so it is decoded before comparing text.
  const QString page = fromGbk(GbkText(bytes.constData(), static_cast<size_t>(bytes.size())));
  EXPECT_TRUE(page.contains(QStringLiteral("<title>综合查询2008-5-3</title>\r\n")));
  EXPECT_TRUE(page.contains(QStringLiteral(
      "<div class=\"top\" style=\"font-family:微软雅黑\">Tandor - 网站综合查询数据列表</div>\r\n"
      "<div class=\"mainDiv\">\r\n"
      "<div class=\"tip\"><img src=\"../img/20080527174350473.png\" alt=\"Google\" width=\"24\" "
      "height=\"24\" align=\"absmiddle\" />  <b>网站综合查询数据列表</b></div>\r\n"
      "<table border=\"0\" cellpadding=\"3\" cellspacing=\"1\" class=\"resTable\" "
      "id=\"resTable\">\r\n")));
  EXPECT_TRUE(page.endsWith(
      QStringLiteral("</table>\r\n</div>\r\n<script>setTrColorEvent(\"resTable\")</script>  \r\n"
                     "</body>\r\n</html>\r\n")));

  QList<QStringList> rows;
  // DotMatchesEverything lets a row span lines. The non-greedy patterns keep each match to one row
  // or cell, so header and data rows all come out as lists of twelve cells.
  static const QRegularExpression rowPattern(QStringLiteral("<tr[^>]*>(.*?)</tr>"),
                                             QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression cellPattern(QStringLiteral("<td>(.*?)</td>"));
  for (auto row = rowPattern.globalMatch(page); row.hasNext();) {
    QStringList cells;
    for (auto cell = cellPattern.globalMatch(row.next().captured(1)); cell.hasNext();)
      cells << cell.next().captured(1);
    rows << cells;
  }
  EXPECT_EQ(rows, (QList<QStringList>{
                      {"序号", "网址", "PR", "百度快照", "世界排名", "百度收录", "谷歌收录",
                       "雅虎收录", "百度反链", "谷歌反链", "雅虎反链", "查询日期"},
                      {"1", "www.abc.com", "5", "12K 2008-4-30", "第12,345位", "12,300篇",
                       "1,230篇", "4,560篇", "321篇", "1,020篇", "789篇", "2008-5-1"},
                      {"2", "www.abc.com", "5", "13K 2008-5-1", "第12,300位", "12,400篇", "1,230篇",
                       "4,560篇", "330篇", "1,020篇", "790篇", "2008-5-2"}}));
}

TEST_F(OverviewHistoryTest, CsvExportHoldsTheRowsShownAndReadsBack) {
  // The extra row has markup, a double quote, a newline made with char(10) and an empty field. It
  // checks that the CSV quoting survives a round trip through ReadCsv.
  install.exec(QStringLiteral(
      "INSERT INTO ZongHeChaXun (Web, PR, Baidukuaizhao, shijiepaiming, Baidushoulu, Gugeshoulu, "
      "Yahushoulu, BaiduFanlian, GugeFanlian, YahuFanlian, CDate) VALUES "
      "('o''neil.com', '<script>x</script>', 'a \"b\"' || char(10) || 'c', '第1,000位', "
      "'1,200篇', '', '0篇', '0篇', '0篇', '0篇', '2008-05-03 00:00:00')"));
  Clock::setFixed(QDateTime(QDate(2008, 5, 3), QTime(9, 0)));
  showWindow();
  listSite(QStringLiteral("nothing.com"));
  messages->shown.clear();
  window->sSpeedButton1->click();
  EXPECT_TRUE(messages->shown.empty());
  EXPECT_TRUE(htmlFiles().isEmpty());

  listSite(QStringLiteral("o'neil.com"));
  window->sSpeedButton1->click();
  Clock::setFixed(std::nullopt);
  // The success message carries the full path, and dates in the CSV keep zero padding, unlike the
  // grid.
  ASSERT_EQ(messages->texts(), QStringList{QStringLiteral("CSV文件已成功生成：") + install.dir() +
                                           QStringLiteral("/Html/综合查询2008-5-3.csv")});
  ASSERT_EQ(htmlFiles(), QStringList{QStringLiteral("综合查询2008-5-3.csv")});
  const std::optional<CsvFile> file =
      ReadCsv(FileBytes(install.dir() + QStringLiteral("/Html/综合查询2008-5-3.csv")));
  ASSERT_TRUE(file.has_value());
  EXPECT_TRUE(file->byteOrderMark);
  EXPECT_EQ(
      file->records,
      (QList<QStringList>{{"序号", "网址", "PR", "网页快照", "世界排名", "百度收录", "谷歌收录",
                           "雅虎收录", "百度反链", "谷歌反链", "雅虎反链", "查询日期"},
                          {"1", "o'neil.com", "2", "3K 2008-5-1", "第99,000位", "12篇", "3篇",
                           "4篇", "5篇", "6篇", "7篇", "2008-05-02"},
                          {"2", "o'neil.com", "<script>x</script>", "a \"b\"\nc", "第1,000位",
                           "1,200篇", "", "0篇", "0篇", "0篇", "0篇", "2008-05-03"}}));
}

// With the Html folder removed the write fails. Exactly one Error message appears, naming the
// file, and no success message follows.
TEST_F(OverviewHistoryTest, CsvExportThatCannotBeWrittenShowsTheErrorAndNoSuccess) {
  showWindow();
  ASSERT_TRUE(QDir(install.dir() + QStringLiteral("/Html")).removeRecursively());
  messages->shown.clear();
  window->sSpeedButton1->click();
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_EQ(messages->shown[0].kind, ShownMessage::Error);
  EXPECT_TRUE(messages->shown[0].text.contains(QStringLiteral("综合查询")));
}

TEST_F(OverviewHistoryTest, TitleClicksSortByDateAndTextAndShowingAgainKeepsTheOrderOfSaving) {
  showWindow();
  QHeaderView* header = window->dxDBGrid1->horizontalHeader();
  // Emitting sectionClicked with a field's column index stands in for a click on that title.
  auto clickTitle = [&](const char* field) {
    emit header->sectionClicked(DM().DataSource3.fieldColumn(QString::fromLatin1(field)));
  };
  clickTitle("CDate");
  clickTitle("CDate");  // the later day first, one day's rows in the reverse order of saving
  EXPECT_EQ(column("Web"), (QStringList{"o'neil.com", "www.abc.com", "www.xyz.cn", "www.abc.com"}));
  // After sorting, RecID still counts 1 to 4 down the grid, so it numbers positions, not stored
  // rows.
  EXPECT_EQ(column("RecID"), (QStringList{"1", "2", "3", "4"}));
  clickTitle("Baidukuaizhao");  // text as text
  // Text sorts by character: "12K" before "13K" before "3K", with the non-ASCII text last.
  EXPECT_EQ(column("Baidukuaizhao"),
            (QStringList{"12K 2008-4-30", "13K 2008-5-1", "3K 2008-5-1", "该站未被收录."}));
  EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);

  // A new showing drops the sort and its indicator and lists rows in ID order again.
  window->hide();
  showWindow();
  EXPECT_EQ(column("Web"), kAllSites);
  EXPECT_FALSE(header->isSortIndicatorShown());
  EXPECT_TRUE(messages->shown.empty());
}
