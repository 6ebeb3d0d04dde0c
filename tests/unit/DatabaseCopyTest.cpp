// Moving a history between a database file and a server: the copy command both ways, row for
// row, its refusal of a target that holds rows, and a server's backup restored into a file and
// back into a server.
#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QSqlRecord>

#include "data/AdoConnection.h"
#include "data/DatabaseCopy.h"
#include "data/DatabaseFile.h"
#include "data/FieldValue.h"
#include "tests/unit/DatabaseFixture.h"

using namespace tandor;
using namespace tandor::testing;

namespace {

const char* const kHistory = R"(
INSERT INTO Web_Info (Web_Name, Web_Url) VALUES ('O''Neil''s Site', 'www.oneil.com'), ('Abc', 'www.abc.com');
INSERT INTO KeyWord_Info (web, KeyWord, Baidu, Google, BeginPage, EndPage)
  VALUES ('www.abc.com', 'seo|工具', 1, 0, '1', '3');
INSERT INTO Key_BDResults (Web, KeyText, BaiduResults, BaiPage, BaiduDate, SDate) VALUES
  ('www.abc.com', 'SEO优化', '搜索排名为7(推广2 - 自然5)', '第1页', '2008-4-30', '2008-05-01 10:00:00'),
  ('www.abc.com', 'seo工具', '未找到', '--', '--', '2008-05-02 09:05:07');
DELETE FROM Key_BDResults WHERE KeyText = 'SEO优化';
INSERT INTO Key_GGResults (web, KeyText, GoogleResults, GooglePage, SDate) VALUES
  ('www.abc.com', 'seo', '第3位', '第1页', '2008-05-01 08:00:00');
INSERT INTO ZongHeChaXun (Web, PR, Baidushoulu, CDate) VALUES ('www.abc.com', '5', '1,234篇', '2008-05-01 00:00:00');
)";

// Every row of every table of the program, each value as the program stores it in a file.
QStringList Rows(const QString& location) {
  AdoConnection connection;
  connection.SetDatabasePath(location);
  connection.Open();
  QStringList rows;
  for (const ProgramTable& table : ProgramTables()) {
    if (!connection.TableNames().contains(table.name)) {
      rows << table.name + QStringLiteral(": missing");
      continue;
    }
    QSqlQuery query(connection.Database());
    EXPECT_TRUE(query.exec(
        QStringLiteral("SELECT %1 FROM %2 ORDER BY ID").arg(table.columns.join(u','), table.name)));
    while (query.next()) {
      QStringList values;
      for (int i = 0; i < table.columns.size(); ++i)
        values << BindableValue(query.value(i)).toString();
      rows << table.name + u':' + values.join(u'|');
    }
  }
  return rows;
}

class Copies : public ::testing::Test {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_SERVER(DatabaseKind::Server);
    server = PostgresServer::instance()->createDatabase();
    {
      // The overview table as the program makes it.
      AdoConnection connection;
      connection.SetDatabasePath(file.databasePath());
      connection.Open();
      CreateMissingTables(connection);
    }
    RunSqlScript(file.databasePath(), QString::fromUtf8(kHistory));
  }

  DatabaseFolder file{false};
  QString server;
};

TEST_F(Copies, FileToServerAndBackToANewFileRowForRow) {
  const QStringList original = Rows(file.databasePath());
  ASSERT_EQ(original.size(), 6);
  CopyDatabase(file.databasePath(), server);
  EXPECT_EQ(Rows(server), original);
  const QString back = file.path(QStringLiteral("back.mdb"));
  CopyDatabase(server, back);
  EXPECT_EQ(Rows(back), original);
  EXPECT_TRUE(DatabaseProblem(back, true).isEmpty());

  // The server goes on numbering after the identities copied.
  CreateDM(server);
  AdoQuery& results = DM().ADO_Key_Results;
  results.OpenForAppend(QStringLiteral("Key_BDResults"));
  results.Append();
  results.FieldByName(QStringLiteral("KeyText")).SetAsString(QStringLiteral("new"));
  results.Post();
  EXPECT_EQ(results.FieldByName(QStringLiteral("ID")).AsInteger(), 3);
  DestroyDM();
}

TEST_F(Copies, ATargetHoldingRowsIsRefusedAndLeftAsItWas) {
  CopyDatabase(file.databasePath(), server);
  const QStringList before = Rows(server);
  EXPECT_THROW(CopyDatabase(file.databasePath(), server), DatabaseError);
  EXPECT_EQ(Rows(server), before);
  const QByteArray fileBytes = FileBytes(file.databasePath());
  EXPECT_THROW(CopyDatabase(server, file.databasePath()), DatabaseError);
  EXPECT_EQ(FileBytes(file.databasePath()), fileBytes);
}

TEST_F(Copies, AServersBackupIsADatabaseFileThatRestoresIntoAFileAndAServer) {
  CopyDatabase(file.databasePath(), server);
  const QStringList original = Rows(server);
  const QString backup = file.path(QStringLiteral("2008-5-1.Bck"));
  BackupDatabase(server, backup);
  EXPECT_NO_THROW(CheckDatabaseFile(backup));

  // Into a file: the file holds the server's rows.
  DatabaseFolder other;
  RestoreDatabase(backup, DM().ADOC);
  DestroyDM();
  EXPECT_EQ(Rows(other.databasePath()), original);

  // Into another server holding other rows: its rows are replaced, all in one.
  const QString second = PostgresServer::instance()->createDatabase();
  CreateDM(second);
  RunStatements(DM().ADOC.Database(),
                QStringLiteral("INSERT INTO Web_Info (Web_Name, Web_Url) VALUES ('x', 'x.cn')"));
  RestoreDatabase(backup, DM().ADOC);
  DestroyDM();
  EXPECT_EQ(Rows(second), original);

  // A file that is no database restores nothing.
  const QString noise = file.path(QStringLiteral("noise.Bck"));
  WriteFileBytes(noise, QByteArray(4096, 'z'));
  CreateDM(second);
  EXPECT_THROW(RestoreDatabase(noise, DM().ADOC), DatabaseError);
  DestroyDM();
  EXPECT_EQ(Rows(second), original);
}

}  // namespace
