// Years of history: result sets read page by page, appends that read no stored row, and saves
// that wait for another program's write lock instead of failing at once.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFile>
#include <QSqlQuery>

#include "data/DataModule.h"
#include "ranking/RankStore.h"
#include "tests/unit/DatabaseFixture.h"

using namespace tandor;
using namespace tandor::testing;

namespace {

constexpr int kStored = 3000;

class LargeHistory : public ::testing::Test {
 protected:
  void SetUp() override {
    RunSqlScript(folder.databasePath(),
                 QStringLiteral(
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                     "INSERT INTO Key_BDResults (Web, KeyText, BaiduResults, BaiPage, BaiduDate, "
                     "SDate) SELECT CASE WHEN i % 3 = 0 THEN 'www.xyz.cn' ELSE 'www.abc.com' END, "
                     "'kw' || i, '第' || (i % 10 + 1) || '位', '第1页', '--', "
                     "datetime('2008-05-01 09:00:00', '+' || i || ' minutes') FROM n")
                     .arg(kStored));
  }

  static int Stored(const QString& sql) {
    QSqlQuery raw(DM().ADOC.Database());
    raw.exec(sql);
    return raw.next() ? raw.value(0).toInt() : -1;
  }

  DatabaseFolder folder;
};

TEST_F(LargeHistory, PlainSelectsAreReadPageByPageAndWalksReachEveryRow) {
  AdoQuery& baidu = DM().ADO_Key_Results;
  const struct {
    QString sql;
    QVariantList values;
    int rows;
  } cases[] = {
      {QStringLiteral("select * from Key_BDResults"), {}, kStored},
      {QStringLiteral("select * from Key_BDResults where Web = ?"), {"www.xyz.cn"}, kStored / 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql.toStdString());
    baidu.Reopen(c.sql, c.values);
    EXPECT_TRUE(baidu.CanFetchMore());
    EXPECT_LT(baidu.FetchedCount(), c.rows / 2);  // opening read the first page only
    int walked = 0;
    qlonglong lastRecId = 0;
    qlonglong previousId = 0;
    bool inOrder = true;
    for (baidu.First(); !baidu.Eof(); baidu.Next()) {
      ++walked;
      lastRecId = baidu.FieldByName(QStringLiteral("RecID")).AsInteger();
      const qlonglong id = baidu.FieldByName(QStringLiteral("ID")).AsInteger();
      inOrder = inOrder && id > previousId;
      previousId = id;
    }
    EXPECT_EQ(walked, c.rows);
    EXPECT_EQ(lastRecId, c.rows);
    EXPECT_TRUE(inOrder);  // the order of saving
    EXPECT_FALSE(baidu.CanFetchMore());
  }

  // Rows stored by others after the opening stay out, as with a static cursor, however far the
  // set had been read.
  baidu.Reopen(QStringLiteral("select * from Key_BDResults"));
  RunSqlScript(
      folder.databasePath(),
      QStringLiteral("INSERT INTO Key_BDResults (Web, KeyText) VALUES ('www.new.com', 'x')"));
  EXPECT_EQ(baidu.RecordCount(), kStored);
  baidu.Requery();
  EXPECT_EQ(baidu.RecordCount(), kStored + 1);
}

TEST_F(LargeHistory, DeleteAndRenumberWorkOnRowsNotReadYet) {
  AdoQuery& baidu = DM().ADO_Key_Results;
  baidu.Reopen(QStringLiteral("select * from Key_BDResults"));
  // Deleting every row read so far brings the next unread row in as the current one.
  const int firstPage = baidu.FetchedCount();
  for (int i = 0; i < firstPage; ++i) baidu.Delete();
  ASSERT_FALSE(baidu.IsEmpty());
  EXPECT_EQ(baidu.FieldByName(QStringLiteral("KeyText")).AsString(),
            QStringLiteral("kw%1").arg(firstPage + 1));
  EXPECT_EQ(baidu.FieldByName(QStringLiteral("RecID")).AsInteger(), 1);

  baidu.SetRecNo(2000);  // beyond what was read
  EXPECT_EQ(baidu.RecNo(), 2000);
  const QString gone = baidu.FieldByName(QStringLiteral("KeyText")).AsString();
  baidu.Delete();
  EXPECT_EQ(baidu.FieldByName(QStringLiteral("RecID")).AsInteger(), 2000);
  EXPECT_NE(baidu.FieldByName(QStringLiteral("KeyText")).AsString(), gone);
  baidu.Last();
  EXPECT_EQ(baidu.FieldByName(QStringLiteral("RecID")).AsInteger(), kStored - firstPage - 1);
  EXPECT_EQ(Stored(QStringLiteral("select count(*) from Key_BDResults")), kStored - firstPage - 1);

  // Every row of a filtered set, also the unread ones, and only those.
  baidu.Reopen(QStringLiteral("select * from Key_BDResults where Web = ?"), {"www.abc.com"});
  {
    Transaction transaction(DM().ADOC);
    baidu.DeleteAll();
    transaction.Commit();
  }
  EXPECT_TRUE(baidu.IsEmpty());
  EXPECT_EQ(Stored(QStringLiteral("select count(*) from Key_BDResults where Web = 'www.abc.com'")),
            0);
  EXPECT_GT(Stored(QStringLiteral("select count(*) from Key_BDResults where Web = 'www.xyz.cn'")),
            900);
}

TEST_F(LargeHistory, TheGridModelReadsRowsAsItIsScrolled) {
  AdoQuery& baidu = DM().ADO_Key_Results;
  baidu.Reopen(QStringLiteral("select * from Key_BDResults"));
  DataSetModel& grid = DM().DataSource1;
  const int first = grid.rowCount();
  ASSERT_TRUE(grid.canFetchMore(QModelIndex()));
  int inserted = 0;
  QObject::connect(&grid, &QAbstractItemModel::rowsInserted,
                   [&](const QModelIndex&, int from, int to) { inserted += to - from + 1; });
  while (grid.canFetchMore(QModelIndex())) grid.fetchMore(QModelIndex());
  EXPECT_EQ(grid.rowCount(), kStored);
  EXPECT_EQ(first + inserted, kStored);
  const int recId = grid.fieldColumn(QStringLiteral("RecID"));
  EXPECT_EQ(grid.data(grid.index(kStored - 1, recId)).toString(), QString::number(kStored));
}

TEST_F(LargeHistory, ASaveAppendsWithoutReadingTheStoredRows) {
  SaveRankResults(QStringLiteral("www.abc.com"), RankSettings{QStringLiteral("a|b"), true, false},
                  {{"a", "第1位", "第1页", "--"}, {"b", "第2位", "第1页", "--"}}, {},
                  QDateTime(QDate(2009, 1, 1), QTime(8, 0)));
  // The settings set holds the one row it appended; the result sets are open on every row again
  // but have read only their first page.
  EXPECT_EQ(DM().ADO_KeyWord.FetchedCount(), 1);
  AdoQuery& baidu = DM().ADO_Key_Results;
  EXPECT_LT(baidu.FetchedCount(), kStored / 2);
  baidu.Last();
  EXPECT_EQ(baidu.RecNo(), kStored + 2);
  EXPECT_EQ(baidu.FieldByName(QStringLiteral("KeyText")).AsString(), QStringLiteral("b"));
}

// A write transaction of another program on the file, as the sqlite3 shell holds one.
class OtherWriter {
 public:
  explicit OtherWriter(const QString& path) {
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db_, "BEGIN IMMEDIATE; INSERT INTO Web_Info (Web_Name) VALUES ('other')", nullptr,
                 nullptr, nullptr);
  }
  ~OtherWriter() { sqlite3_close(db_); }
  void Commit() { sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr); }

 private:
  sqlite3* db_ = nullptr;
};

TEST_F(LargeHistory, ASaveWaitsForAnotherWriterAndFailsOnlyAfterTheBoundWithItsRowsUnsaved) {
  const int before = AdoConnection::BusyTimeoutMs();
  AdoConnection::SetBusyTimeoutMs(400);
  DM().ADOC.Close();
  DM().ADOC.Open();
  auto save = [] {
    SaveRankResults(QStringLiteral("www.abc.com"), RankSettings{QStringLiteral("a"), true, false},
                    {{"a", "第1位", "第1页", "--"}}, {}, QDateTime(QDate(2009, 1, 1), QTime(8, 0)));
  };
  {
    OtherWriter writer(folder.databasePath());
    try {
      save();
      ADD_FAILURE() << "saved while another program held the write lock";
    } catch (const DatabaseError& error) {
      EXPECT_TRUE(error.text().contains(QStringLiteral("另一个程序"))) << error.what();
    }
    EXPECT_EQ(Stored(QStringLiteral("select count(*) from KeyWord_Info")), 0);
    writer.Commit();
  }
  save();  // the same rows saved again, once
  EXPECT_EQ(Stored(QStringLiteral("select count(*) from Key_BDResults where KeyText = 'a'")), 1);
  EXPECT_EQ(Stored(QStringLiteral("select count(*) from Web_Info")), 1);
  AdoConnection::SetBusyTimeoutMs(before);
}

}  // namespace
