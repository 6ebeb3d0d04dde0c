// Backup and restore of the database file: consistent copies, refused restores that leave the
// live database as it was, and the dialogs and messages of both commands.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <atomic>
#include <chrono>
#include <thread>

#include "data/DataModule.h"
#include "data/DatabaseBackup.h"
#include "data/DatabaseFile.h"
#include "platform/Clock.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/unit/DatabaseFixture.h"

using namespace tandor;
using namespace tandor::testing;

namespace {

// The texts the two commands show, compared whole with the last message shown. A refused restore
// shows kRestoreFailed, two "\r" and a reason; a finished restore shows kRestoreDone, two "\r" and
// the path of the kept copy.
const QString kBackupDone = QStringLiteral("提示：数据备份成功");
const QString kBackupFailed = QStringLiteral("提示：数据备份失败");
const QString kRestoreDone = QStringLiteral("提示：数据恢复成功,建议您重起程序");
// The copy a restore keeps of the database it replaces, in the folder of the chosen backup, with
// the fixed clock's time.
const QString kKeptName = QStringLiteral("还原前自动备份 2008-5-1 090507.Bck");
const QString kRestoreFailed = QStringLiteral("提示：数据恢复失败");

// Every row of Key_BDResults as "ID|Web|KeyText", read through a connection of its own.
QStringList RankRows(const QString& databasePath) {
  // Reads through a read-only connection of its own, so it sees only committed rows and does not
  // depend on the data module's connection.
  QStringList rows;
  sqlite3* db = nullptr;
  // A missing or unreadable file gives an empty list, because the prepare then fails and the loop
  // never runs.
  sqlite3_open_v2(QFile::encodeName(databasePath).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* stmt = nullptr;
  // Ordered by ID so that two lists can be compared position by position, as the backup-prefix
  // check relies on.
  if (sqlite3_prepare_v2(db, "select ID, Web, KeyText from Key_BDResults order by ID", -1, &stmt,
                         nullptr) == SQLITE_OK) {
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      rows << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))) +
                  u'|' +
                  QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1))) +
                  u'|' +
                  QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2)));
    }
  }
  // Finalizing a null statement is a no-op in SQLite, so this also holds when the prepare failed.
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return rows;
}

// Appends count rows through the data module's dataset and commits them in one transaction, so
// other connections see them all at once. Each KeyText is "keyword i " eight times; for i = 2 that
// is "keyword 2 keyword 2 …", about 80 characters, so a few hundred rows fill several pages.
void AppendRankRows(int count) {
  AdoQuery& baidu = DM().ADO_Key_Results;
  // Reopened on the whole table whatever state an earlier step left the dataset in.
  baidu.Close();
  baidu.SetSQL(QStringLiteral("select * from Key_BDResults"));
  baidu.Open();
  Transaction transaction(DM().ADOC);
  for (int i = 0; i < count; ++i) {
    baidu.Append();
    baidu.FieldByName(QStringLiteral("Web")).SetAsString(QStringLiteral("www.abc.com"));
    baidu.FieldByName(QStringLiteral("KeyText"))
        .SetAsString(QStringLiteral("keyword %1 ").arg(i).repeated(8));
    baidu.Post();
  }
  transaction.Commit();
}

// Inserts rows one transaction at a time through its own connection until stopped.
class Writer {
 public:
  // The thread copies the encoded path and opens its own read-write connection. The 5000 ms busy
  // timeout makes an insert wait on a lock held by the backup or the data module instead of
  // failing at once. A failed insert is not counted, and the loop tries it again.
  explicit Writer(const QString& path)
      : thread_([this, file = QFile::encodeName(path)] {
          sqlite3* db = nullptr;
          sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
          sqlite3_busy_timeout(db, 5000);
          while (!stop_) {
            // The row text uses written_ + 1, so rows are numbered in commit order, and a retried
            // insert keeps its number.
            const QByteArray sql = QStringLiteral(
                                       "insert into Key_BDResults (Web, KeyText) "
                                       "values ('writer', 'row %1')")
                                       .arg(written_ + 1)
                                       .toUtf8();
            if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK) {
              ++written_;
            }
          }
          sqlite3_close(db);
        }) {}
  ~Writer() { Stop(); }
  // Busy-waits, yielding, until at least rows inserts have committed; it has no time limit.
  void WaitFor(int rows) const {
    while (written_ < rows) std::this_thread::yield();
  }
  // The loop checks stop_ before each insert, so at most one more insert runs after this. The
  // joinable check lets the destructor call Stop again after an explicit call.
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  int written() const { return written_; }

 private:
  // Declared before thread_ so that both atomics exist before the thread, started in the
  // constructor's initializer, reads them.
  std::atomic<bool> stop_{false};
  std::atomic<int> written_{0};
  std::thread thread_;
};

// Members are constructed before SetUp, so folder has already opened the data module when
// AppendRankRows runs. The fixed clock, 2008-5-1 09:05:07, gives the proposed name "2008-5-1" and
// the "090507" in kKeptName.
class Backups : public ::testing::Test {
 protected:
  void SetUp() override {
    Clock::setFixed(QDateTime(QDate(2008, 5, 1), QTime(9, 5, 7)));
    AppendRankRows(3);
  }
  void TearDown() override { Clock::setFixed(std::nullopt); }

  // Queues the dialog's next answer and runs the command; an empty name stands for a cancelled
  // dialog. When no message is shown, the result is empty, as the first test checks.
  QString Backup(const QString& target) {
    dialogs->nextName = target;
    DatabaseBackup();
    return messages->lastText();
  }
  QString Restore(const QString& source) {
    dialogs->nextName = source;
    DatabaseRestore();
    return messages->lastText();
  }

  DatabaseFolder folder;
  MessageScript messages;
  FileDialogScript dialogs;
};

// Each requests entry records what one dialog was asked with, in call order: the backup dialog
// first, then the restore dialog.
TEST_F(Backups, DialogsAreSetUpAndCancelDoesNothing) {
  EXPECT_EQ(Backup(QString()), QString());
  EXPECT_EQ(Restore(QString()), QString());
  ASSERT_EQ(dialogs->requests.size(), 2u);
  // Backups are saved as "<date>.Bck", the extension the restore dialog lists.
  EXPECT_EQ(dialogs->requests[0].defaultSuffix, QStringLiteral("Bck"));
  EXPECT_EQ(dialogs->requests[0].filter, QStringLiteral("数据库文件|*.Bck"));
  // The date without leading zeros: month 5, day 1.
  EXPECT_EQ(dialogs->requests[0].proposedName, QStringLiteral("2008-5-1"));
  EXPECT_EQ(dialogs->requests[1].defaultSuffix, QStringLiteral("Bck"));
  EXPECT_EQ(dialogs->requests[1].filter, QStringLiteral("数据库文件|*.bck|"));
  EXPECT_TRUE(messages->shown.empty());
}

// A writer commits rows while the backup runs. before counts the rows the writer had committed
// before the backup began, so the copy holds at least the three rows from SetUp plus those.
TEST_F(Backups, BackupOfADatabaseBeingWrittenIsConsistentAndRestoresIt) {
  const QString target = folder.path(QStringLiteral("2008-5-1.mdb"));
  WriteFileBytes(target, "an older file of that name");  // replaced without asking
  int before = 0;
  {
    Writer writer(folder.databasePath());
    writer.WaitFor(5);
    before = writer.written();
    EXPECT_EQ(Backup(target), kBackupDone);
    EXPECT_EQ(messages->shown.back().caption, QStringLiteral("提示"));
    // Five more rows after the backup make the live table strictly longer than the copy, which
    // ASSERT_LT needs. Leaving the block stops and joins the writer before anything is read.
    writer.WaitFor(writer.written() + 5);
  }
  EXPECT_NO_THROW(CheckDatabaseFile(target));
  const QStringList backedUp = RankRows(target);
  const QStringList live = RankRows(folder.databasePath());
  // One committed state: the first rows of the live table, nothing torn or missing in between.
  ASSERT_GE(backedUp.size(), 3 + before);
  ASSERT_LT(backedUp.size(), live.size());
  EXPECT_EQ(backedUp, live.mid(0, backedUp.size()));

  // Uncommitted writes are not part of a backup.
  const QString second = folder.path(QStringLiteral("second.Bck"));
  {
    // The two rows appended here stay uncommitted until the outer transaction commits, so the
    // second backup must equal live, which was read before they existed.
    Transaction transaction(DM().ADOC);
    AppendRankRows(2);
    EXPECT_EQ(Backup(second), kBackupDone);
    transaction.Commit();
  }
  EXPECT_EQ(RankRows(second), live);

  // replaced holds live plus the two rows just committed; it is the state the restore throws away.
  const QStringList replaced = RankRows(folder.databasePath());
  // A stale journal beside the live database; after the restore, only data.mdb may remain in the
  // data folder.
  WriteFileBytes(folder.databasePath() + QStringLiteral("-journal"), "stale");
  const QString kept = folder.path(kKeptName);
  // The kept copy lands in the backup's folder, here the scratch root, and is named with the fixed
  // clock's time.
  EXPECT_EQ(Restore(target), kRestoreDone + QStringLiteral("\r\r还原前的数据库已备份为 ") + kept);
  // The replaced database is the way back: the rows it held are in the kept copy, which a
  // second restore puts back.
  EXPECT_EQ(RankRows(kept), replaced);
  EXPECT_EQ(RankRows(folder.databasePath()), backedUp);
  EXPECT_EQ(FileBytes(folder.databasePath()), FileBytes(target));
  EXPECT_EQ(folder.dataFolderEntries(), QStringList({"data.mdb"}));
  EXPECT_TRUE(DM().ADOC.Connected());
  EXPECT_FALSE(DM().ADO_Key_Results.Active());  // closed until a window opens it again
  AppendRankRows(1);
  EXPECT_EQ(RankRows(folder.databasePath()).size(), backedUp.size() + 1);
  // Restoring from the kept copy makes a second kept copy at the same fixed time, so its name
  // takes " (2)".
  EXPECT_TRUE(Restore(kept).startsWith(kRestoreDone));
  EXPECT_EQ(RankRows(folder.databasePath()), replaced);
  EXPECT_TRUE(
      QFileInfo::exists(folder.path(QStringLiteral("还原前自动备份 2008-5-1 090507 (2).Bck"))));
}

// The three targets are under a plain file, so no folder can be made; the live database itself;
// and any target once the live file is gone. The last case removes the live database, so it runs
// last and skips the checks on the live file. The root listing, hidden files included, must not
// change, so no partial file may remain.
TEST_F(Backups, FailedBackupShowsFailureAndLeavesNoFile) {
  WriteFileBytes(folder.path(QStringLiteral("plain-file")), "x");
  const QByteArray liveBefore = FileBytes(folder.databasePath());
  const struct {
    const char* name;
    QString target;
    bool removeLive;
  } cases[] = {
      {"folder that cannot be written", folder.path(QStringLiteral("plain-file/sub/2008-5-1.mdb")),
       false},
      {"the live database itself", folder.databasePath(), false},
      {"live database missing", folder.path(QStringLiteral("copy.mdb")), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.removeLive) {
      DestroyDM();
      QFile::remove(folder.databasePath());
    }
    const QStringList before =
        QDir(folder.path(QString())).entryList(QDir::AllEntries | QDir::Hidden);
    EXPECT_EQ(Backup(c.target), kBackupFailed);
    EXPECT_EQ(QDir(folder.path(QString())).entryList(QDir::AllEntries | QDir::Hidden), before);
    if (!c.removeLive) {
      EXPECT_EQ(FileBytes(folder.databasePath()), liveBefore);
      EXPECT_EQ(folder.dataFolderEntries(), QStringList({"data.mdb"}));
    }
  }
  EXPECT_FALSE(QFileInfo::exists(folder.path(QStringLiteral("copy.mdb"))));
}

// The 200 extra rows push the backup past eight 4096-byte pages, so the middle page falls among
// the rank rows.
TEST_F(Backups, RestoreRefusesFilesThatAreNoSoundDatabaseAndSaysWhy) {
  const QString good = folder.path(QStringLiteral("good.Bck"));
  AppendRankRows(200);
  ASSERT_EQ(Backup(good), kBackupDone);
  const QByteArray goodBytes = FileBytes(good);
  ASSERT_GT(goodBytes.size(), 8 * 4096);

  QByteArray noise(64 * 1024, '\0');
  for (char& byte : noise) byte = char(QRandomGenerator::global()->bounded(256));
  QByteArray damaged = goodBytes;
  // For example, 40960 bytes / 4096 = 10 pages, / 2 = 5, × 4096 = offset 20480, the start of the
  // sixth page.
  const qsizetype middlePage = goodBytes.size() / 4096 / 2 * 4096;  // a page of rank rows
  for (qsizetype i = 0; i < 4096; ++i) damaged[middlePage + i] = noise[i];
  // Builds a database file from a script in the scratch root and returns its bytes.
  auto database = [this](const QString& name, const QString& script) {
    const QString path = folder.path(name);
    RunSqlScript(path, script);
    return FileBytes(path);
  };
  const QByteArray foreign =
      database(QStringLiteral("foreign.bck"),
               QStringLiteral("create table Other (a text); insert into Other values (1);"));
  // The four tables by name, none with the columns the program reads.
  const QByteArray namesOnly = database(
      QStringLiteral("names.bck"),
      QStringLiteral("create table Web_Info (a text); create table KeyWord_Info (a text);"
                     "create table Key_BDResults (a text); create table Key_GGResults (a text);"));
  // The removal only works if the schema script has exactly this line, with two spaces and a
  // newline; otherwise no column is dropped.
  QString withoutDate = QString::fromUtf8(FileBytes(SchemaScriptPath()));
  withoutDate.replace(QStringLiteral("  BaiduDate VARCHAR(50) COLLATE NOCASE,\n"), QString());
  const QByteArray oneColumnMissing = database(QStringLiteral("nodate.bck"), withoutDate);
  // The full schema plus a lower-case zonghechaxun with only ID and Web; the expected reason names
  // the table as ZongHeChaXun.
  const QByteArray overviewWithoutColumns =
      database(QStringLiteral("overview.bck"),
               QString::fromUtf8(FileBytes(SchemaScriptPath())) +
                   QStringLiteral("create table zonghechaxun (ID integer, Web text);"));

  const struct {
    const char* name;
    QByteArray bytes;
    const char* reason;
  } cases[] = {
      {"empty file", QByteArray(), "该文件不是数据库文件。"},
      {"random bytes", noise, "该文件不是数据库文件。"},
      {"truncated database", goodBytes.left(goodBytes.size() / 2), "该数据库文件不完整。"},
      {"damaged page", damaged, "该数据库文件已损坏。"},
      {"database without the program's tables", foreign,
       "该数据库文件中没有数据表 Web_Info、KeyWord_Info、Key_BDResults、Key_GGResults。"},
      {"tables without their columns", namesOnly,
       "该数据库文件的数据表 Web_Info 中没有列 ID、Web_Name、Web_Url。"},
      {"one column missing", oneColumnMissing,
       "该数据库文件的数据表 Key_BDResults 中没有列 BaiduDate。"},
      {"overview table without its columns", overviewWithoutColumns,
       "该数据库文件的数据表 ZongHeChaXun 中没有列 PR、Baidukuaizhao、shijiepaiming、Baidushoulu、"
       "Gugeshoulu、Yahushoulu、BaiduFanlian、GugeFanlian、YahuFanlian、CDate。"},
  };
  // Opened before any restore, so each refusal can be checked to leave it open.
  AdoQuery& baidu = DM().ADO_Key_Results;
  baidu.Open();
  const QByteArray liveBefore = FileBytes(folder.databasePath());
  // Each refusal must leave the live bytes, the data folder, the open dataset and the chosen
  // file's folder as they were; no kept copy may be written.
  auto expectRefused = [&](const QString& chosen, const char* reason) {
    EXPECT_EQ(Restore(chosen), kRestoreFailed + QStringLiteral("\r\r") + QString::fromUtf8(reason));
    EXPECT_EQ(messages->shown.back().caption, QStringLiteral("提示"));
    EXPECT_EQ(FileBytes(folder.databasePath()), liveBefore);
    EXPECT_EQ(folder.dataFolderEntries(), QStringList({"data.mdb"}));
    EXPECT_TRUE(baidu.Active());  // the connection and its datasets are as they were
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(chosen).dir().filePath(kKeptName)));
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // One path is rewritten for every case, so no file from an earlier case stays behind.
    const QString chosen = folder.path(QStringLiteral("chosen.bck"));
    WriteFileBytes(chosen, c.bytes);
    expectRefused(chosen, c.reason);
  }
  expectRefused(folder.path(QStringLiteral("missing.bck")), "所选文件不存在。");
  QDir().mkpath(folder.path(QStringLiteral("folder.bck")));
  expectRefused(folder.path(QStringLiteral("folder.bck")),
                "所选的不是普通文件，数据只能从普通文件恢复。");
  // 3 from SetUp + 200 + 1 = 204: the live database still takes writes after all the refusals.
  AppendRankRows(1);
  EXPECT_EQ(RankRows(folder.databasePath()).size(), 204);
}

// On POSIX, opening a FIFO for reading blocks until a writer opens it. Opening it for writing with
// O_NONBLOCK fails when no reader is waiting, so the thread gives up if the restore never opened
// the pipe.
TEST_F(Backups, RestoreFromANamedPipeIsRefusedAtOnce) {
  const QString pipe = folder.path(QStringLiteral("pipe.bck"));
  ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  // Should the restore wait for a writer, this one comes after three seconds with bytes that are
  // no database, so that the test ends either way.
  std::thread writer([pipe] {
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const int fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
    if (fd < 0) return;  // nobody reads: the restore did not wait
    [[maybe_unused]] const ssize_t written = ::write(fd, "not a database", 14);
    ::close(fd);
  });
  const QByteArray liveBefore = FileBytes(folder.databasePath());
  QElapsedTimer timer;
  timer.start();
  const QString shown = Restore(pipe);
  const qint64 elapsed = timer.elapsed();
  // Joined before the checks so the thread never outlives the test; the join itself takes about
  // three seconds.
  writer.join();
  // Two seconds is below the writer's three-second delay, so a restore that waited for the writer
  // fails here.
  EXPECT_LT(elapsed, 2000);
  EXPECT_EQ(shown,
            kRestoreFailed + QStringLiteral("\r\r所选的不是普通文件，数据只能从普通文件恢复。"));
  EXPECT_EQ(FileBytes(folder.databasePath()), liveBefore);
}

}  // namespace
