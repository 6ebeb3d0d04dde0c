#pragma once
// The one database connection of the program, in the image of an ADO connection, over QtSql and
// SQLite. The database is one SQLite file; opening never creates it.
//
// Settings: rollback journal (journal_mode=DELETE) and synchronous=FULL. The database stays one
// self-contained file outside a write, which is what the user backs up, restores and moves; every
// committed save is on disk before the command reports it done.
//
// Several programs write the file: the window and runs of the command line from cron. A write
// transaction takes the write lock when it begins (BEGIN IMMEDIATE), before it reads, so two
// writers never both read and then find the other in their way; every statement waits for
// another writer's lock up to BusyTimeoutMs() and only then fails with a message that says so.
// No write-ahead log: the datasets read page by page in short statements and hold no read open
// between pages, so a reader keeps a writer waiting only for the moment of one page, and a
// writer's commit keeps readers waiting for the moment of one save; the log would leave two more
// files beside the database whenever any program has it open (cron runs included), which a copy,
// a restore or a move of data.mdb would have to know about.
//
// A team may use a PostgreSQL server instead (Qt's QPSQL driver): the location is then an
// address postgresql://USER@HOST[:PORT]/NAME, the password coming from ~/.pgpass or the
// environment. The statements are the same, translated by the server dialect of the SQL layer;
// the server's own locks take the place of the file's (a write waits up to BusyTimeoutMs() for
// another's row or table lock). The program's tables are made on first use.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <vector>

#include "data/DatabaseError.h"
#include "data/SqlText.h"

namespace tandor {

class AdoQuery;

class AdoConnection {
 public:
  AdoConnection();
  ~AdoConnection();
  AdoConnection(const AdoConnection&) = delete;
  AdoConnection& operator=(const AdoConnection&) = delete;

  // The file path of the SQLite database, or a server address. Changing it closes an open
  // connection.
  void SetDatabasePath(const QString& path);
  QString DatabasePath() const { return path_; }
  bool OnServer() const { return dialect_ == sql::Dialect::Postgres; }
  sql::Dialect Dialect() const { return dialect_; }

  // Read-write; a missing file or one that is no database, or a server that cannot be reached,
  // raises DatabaseError. A server database lacking the program's tables is given them.
  void Open();
  void Close();  // also closes the datasets that use the connection; a pending write is undone
  bool Connected() const;

  // The user tables, system tables excluded, in the order of their creation.
  QStringList TableNames();

  // How long a statement waits for another program's lock on the file, for connections opened
  // from now on (30 s unless set).
  static void SetBusyTimeoutMs(int milliseconds);
  static int BusyTimeoutMs();

  // Transactions nest; an inner one is a savepoint. The outermost one takes the write lock at
  // once. Prefer the Transaction guard below.
  void BeginTrans();
  void CommitTrans();
  void RollbackTrans();
  bool InTransaction() const { return depth_ > 0; }

  // The QtSql connection, for the datasets and for code that must speak SQL directly.
  QSqlDatabase Database() const { return db_; }

 private:
  friend class AdoQuery;
  void Attach(AdoQuery* dataSet);
  void Detach(AdoQuery* dataSet);
  // A dataset wrote inside the transaction; a rollback reloads it so it shows what is stored.
  void NoteWrite(AdoQuery* dataSet);
  void Execute(const QString& statement);
  void ReloadWrittenDataSets();
  void OpenFile();
  void OpenServer();
  void CreateServerTables();

  QString name_;
  sql::Dialect dialect_ = sql::Dialect::Sqlite;
  QString path_;
  QSqlDatabase db_;
  int depth_ = 0;
  std::vector<AdoQuery*> dataSets_;
  std::vector<AdoQuery*> written_;
};

// All-or-nothing writes: { Transaction t(DM().ADOC); ...posts...; t.Commit(); } undoes every
// write of the block when it is left without Commit (an error ended the command).
class Transaction {
 public:
  explicit Transaction(AdoConnection& connection);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void Commit();
  void Rollback();

 private:
  AdoConnection& connection_;
  bool open_ = true;
};

// The text of a QtSql error as the user reads it; another program holding the file's lock past
// the wait says so in plain words.
QString DatabaseErrorText(const class QSqlError& error);

}  // namespace tandor
