// The history windows over a long generated history: the grids show their first rows, read the
// rest as they are scrolled, and delete, renumber and export over the whole set.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTableView>

#include "data/DataModule.h"
#include "overview/OverviewStore.h"
#include "overview/ui/OverviewHistory.h"
#include "platform/Clock.h"
#include "ranking/ui/RankHistory.h"
#include "tests/support/CsvReader.h"
#include "tests/support/GuiTestMain.h"
#include "tests/support/ScratchInstall.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/unit/DatabaseFixture.h"

using namespace tandor;
using namespace tandor::testing;

namespace {

constexpr int kRows = 4000;

QString Numbers() {
  return QStringLiteral(
             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ")
      .arg(kRows);
}

class LargeHistoryWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    install.exec(Numbers() +
                 "INSERT INTO Key_BDResults (Web, KeyText, BaiduResults, BaiPage, BaiduDate, "
                 "SDate) SELECT CASE WHEN i % 4 = 0 THEN 'www.xyz.cn' ELSE 'www.abc.com' END, "
                 "'kw' || i, '第' || (i % 10 + 1) || '位', '第1页', '--', "
                 "datetime('2008-05-01 09:00:00', '+' || i || ' minutes') FROM n");
    install.exec(
        "INSERT INTO Key_GGResults (web, KeyText, GoogleResults, GooglePage, SDate) "
        "VALUES ('www.abc.com', 'kw1', '第1位', '第1页', '2008-05-01 09:01:00')");
    EnsureOverviewTable();
    install.exec(Numbers() +
                 "INSERT INTO ZongHeChaXun (Web, PR, Baidushoulu, CDate) SELECT 'site' || (i % 7) "
                 "|| '.com', '5', i || '篇', date('2000-01-01', '+' || i || ' days') FROM n");
  }

  // Scrolls the grid to its end until it has read every row; the number of rows it then shows.
  static int scrollToTheEnd(QTableView* grid) {
    int shown = -1;
    for (int tries = 0; tries < 1000 && grid->model()->rowCount() != shown; ++tries) {
      shown = grid->model()->rowCount();
      grid->scrollToBottom();
      QApplication::processEvents();
    }
    return grid->model()->rowCount();
  }
  static QString cell(QTableView* grid, DataSetModel& source, int row, const char* field) {
    return grid->model()
        ->index(row, source.fieldColumn(QString::fromLatin1(field)))
        .data()
        .toString();
  }
  int stored(const QString& sql) const { return install.rows(sql).value(0).value(0).toInt(); }

  ScratchInstall install;
  MessageScript messages;
};

TEST_F(LargeHistoryWindowsTest, RankGridsReachTheLastRowDeleteRenumberAndExportEveryRow) {
  TFrm_KeyDuiBi window;
  window.show();
  window.sBitBtn1->click();  // 数据检索 with no filter: every row
  QTableView* grid = window.dxDBGrid1;
  DataSetModel& source = DM().DataSource1;
  EXPECT_LT(grid->model()->rowCount(), kRows / 2);  // the first rows at once, not all
  ASSERT_EQ(scrollToTheEnd(grid), kRows);
  EXPECT_EQ(cell(grid, source, kRows - 1, "RecID"), QString::number(kRows));
  EXPECT_EQ(cell(grid, source, kRows - 1, "KeyText"), QStringLiteral("kw%1").arg(kRows));

  // Delete one row far down; the rows after it renumber.
  grid->selectRow(3000);
  messages->answers = {Answer::Ok};
  window.N3->trigger();
  EXPECT_EQ(stored("select count(*) from Key_BDResults"), kRows - 1);
  EXPECT_EQ(stored("select count(*) from Key_BDResults where KeyText = 'kw3001'"), 0);
  EXPECT_EQ(grid->model()->rowCount(), kRows - 1);
  EXPECT_EQ(cell(grid, source, 3000, "KeyText"), QStringLiteral("kw3002"));
  EXPECT_EQ(cell(grid, source, 3000, "RecID"), QStringLiteral("3001"));
  EXPECT_EQ(cell(grid, source, kRows - 2, "RecID"), QString::number(kRows - 1));

  // The CSV file holds every row of the set, read or not by the grid.
  window.sBitBtn1->click();
  ASSERT_LT(grid->model()->rowCount(), kRows / 2);
  Clock::setFixed(QDateTime(QDate(2008, 5, 6), QTime(9, 0)));
  window.sSpeedButton2->click();
  Clock::setFixed(std::nullopt);
  const std::optional<CsvFile> csv =
      ReadCsv(FileBytes(install.dir() + QStringLiteral("/Html/关键字排名2008-5-6.csv")));
  ASSERT_TRUE(csv.has_value());
  EXPECT_EQ(csv->records.size(), 1 + (kRows - 1) + 1);  // titles, Baidu rows, the Google row

  // Clearing a filtered set deletes its rows not read yet too, and only its rows.
  window.sCheckBox2->setChecked(true);
  window.Cweb->setEditText(QStringLiteral("www.abc.com"));
  window.sBitBtn1->click();
  ASSERT_LT(grid->model()->rowCount(), kRows / 2);
  messages->answers = {Answer::Ok};
  window.N5->trigger();
  EXPECT_EQ(grid->model()->rowCount(), 0);
  EXPECT_EQ(stored("select count(*) from Key_BDResults where Web = 'www.abc.com'"), 0);
  EXPECT_EQ(stored("select count(*) from Key_BDResults"), kRows / 4);
}

TEST_F(LargeHistoryWindowsTest, OverviewGridReachesTheLastRowDeletesAndRenumbers) {
  TFrm_ZongHeXIanShi window;
  window.show();  // every showing lists all rows
  QTableView* grid = window.dxDBGrid1;
  DataSetModel& source = DM().DataSource3;
  EXPECT_LT(grid->model()->rowCount(), kRows / 2);
  ASSERT_EQ(scrollToTheEnd(grid), kRows);
  EXPECT_EQ(cell(grid, source, kRows - 1, "Baidushoulu"), QStringLiteral("%1篇").arg(kRows));

  grid->selectRow(kRows - 2);
  messages->answers = {Answer::Ok};
  window.N3->trigger();
  EXPECT_EQ(stored("select count(*) from ZongHeChaXun"), kRows - 1);
  EXPECT_EQ(grid->model()->rowCount(), kRows - 1);
  EXPECT_EQ(cell(grid, source, kRows - 2, "RecID"), QString::number(kRows - 1));
  EXPECT_EQ(cell(grid, source, kRows - 2, "Baidushoulu"), QStringLiteral("%1篇").arg(kRows));
}

}  // namespace
