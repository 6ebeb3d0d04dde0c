#include "data/AdoConnection.h"

#include <QAtomicInt>
#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <algorithm>

#include "data/AdoQuery.h"
#include "data/DatabaseFile.h"
#include "data/ServerAddress.h"

namespace tandor {
namespace {

QString NextConnectionName() {
  static QAtomicInt counter;
  return QStringLiteral("tandor_adoc_%1").arg(counter.fetchAndAddRelaxed(1));
}

// A URI with mode=rw: SQLite opens the file for reading and writing and never creates it.
QString ReadWriteUri(const QString& path) {
  return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded) +
         QStringLiteral("?mode=rw");
}

int& BusyTimeout() {
  static int milliseconds = 30000;
  return milliseconds;
}

// A driver's name for one kind of database.
QString DriverOf(sql::Dialect dialect) {
  return dialect == sql::Dialect::Postgres ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE");
}

// Another program's lock held past the wait: SQLITE_BUSY and SQLITE_LOCKED with their extended
// codes in a file, lock_not_available (55P03) on a server.
bool LockedOut(const QSqlError& error) {
  const QString native = error.nativeErrorCode();
  if (native == QLatin1String("55P03")) return true;
  const int code = native.toInt() & 0xff;
  return code == 5 || code == 6;
}

}  // namespace

void AdoConnection::SetBusyTimeoutMs(int milliseconds) { BusyTimeout() = milliseconds; }

int AdoConnection::BusyTimeoutMs() { return BusyTimeout(); }

QString DatabaseErrorText(const QSqlError& error) {
  if (LockedOut(error)) {
    return QStringLiteral(
               "数据库正被另一个程序写入，等待 %1 秒后仍未轮到本次操作，"
               "本次操作没有完成。请稍后再试一次。")
        .arg(BusyTimeout() / 1000.0, 0, 'g', 3);
  }
  QString text = error.databaseText();
  if (text.isEmpty()) text = error.driverText();
  return QStringLiteral("数据库操作失败：%1").arg(text);
}

AdoConnection::AdoConnection() : name_(NextConnectionName()) {
  db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
}

AdoConnection::~AdoConnection() {
  Close();
  for (AdoQuery* dataSet : dataSets_) dataSet->connection_ = nullptr;
  db_ = QSqlDatabase();
  QSqlDatabase::removeDatabase(name_);
}

void AdoConnection::SetDatabasePath(const QString& path) {
  if (path == path_) return;
  Close();
  path_ = path;
  const sql::Dialect dialect =
      IsServerAddress(path) ? sql::Dialect::Postgres : sql::Dialect::Sqlite;
  if (dialect == dialect_) return;
  // Another kind of database: a connection of the other driver, under a name of its own.
  dialect_ = dialect;
  db_ = QSqlDatabase();
  QSqlDatabase::removeDatabase(name_);
  name_ = NextConnectionName();
  db_ = QSqlDatabase::addDatabase(DriverOf(dialect_), name_);
}

void AdoConnection::Open() {
  if (Connected()) return;
  if (path_.isEmpty()) throw DatabaseError(QStringLiteral("没有指定数据库文件"));
  if (OnServer()) {
    OpenServer();
  } else {
    OpenFile();
  }
}

void AdoConnection::OpenServer() {
  const ServerAddress address = ParseServerAddress(path_);
  if (!db_.isValid()) {
    throw DatabaseError(QStringLiteral("无法连接数据库服务器 %1：没有 PostgreSQL 的数据库驱动 "
                                       "(libqt6sql6-psql)")
                            .arg(address.Text()));
  }
  db_.setHostName(address.host);
  db_.setPort(address.port);
  db_.setUserName(address.user);
  db_.setDatabaseName(address.name);
  db_.setConnectOptions(QStringLiteral("connect_timeout=10;application_name=tandor"));
  if (!db_.open()) {
    QString reason = db_.lastError().databaseText();
    if (reason.isEmpty()) reason = db_.lastError().driverText();
    db_.close();
    throw DatabaseError(
        QStringLiteral("无法连接数据库服务器 %1：%2").arg(address.Text(), reason.trimmed()));
  }
  try {
    // Statements see texts as typed (standard strings) and wait for another's lock as long as a
    // file's writer waits.
    Execute(QStringLiteral("SET client_min_messages = warning"));
    Execute(QStringLiteral("SET standard_conforming_strings = on"));
    Execute(QStringLiteral("SET lock_timeout = %1").arg(BusyTimeout()));
    CreateServerTables();
  } catch (...) {
    db_.close();
    throw;
  }
}

void AdoConnection::CreateServerTables() {
  QStringList missing;
  const QStringList tables = TableNames();
  for (const ProgramTable& table : ProgramTables()) {
    if (table.delivered && !tables.contains(table.name, Qt::CaseInsensitive))
      missing << table.create;
  }
  if (missing.isEmpty()) return;
  // Two programs starting on a new database at once: one makes the tables, the other waits for
  // it and then finds them.
  Execute(QStringLiteral("BEGIN"));
  try {
    Execute(QStringLiteral("SELECT pg_advisory_xact_lock(7341)"));
    Execute(QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext"));
    QSqlQuery domain(db_);
    if (!domain.exec(QStringLiteral(
            "SELECT 1 FROM pg_type WHERE typname = 'yesno' AND "
            "typnamespace = (SELECT oid FROM pg_namespace WHERE nspname = current_schema())"))) {
      throw DatabaseError(DatabaseErrorText(domain.lastError()));
    }
    if (!domain.next()) {
      Execute(QStringLiteral("CREATE DOMAIN yesno AS smallint CHECK (VALUE IN (0, 1))"));
    }
    domain.finish();
    const QStringList present = TableNames();
    // The tables of the database file delivered with the program; the others are made when
    // they are missing, as in a file.
    for (const ProgramTable& table : ProgramTables()) {
      if (!table.delivered || present.contains(table.name, Qt::CaseInsensitive)) continue;
      Execute(sql::Translate(table.create, {}, dialect_).text);
    }
    Execute(QStringLiteral("COMMIT"));
  } catch (...) {
    QSqlQuery(db_).exec(QStringLiteral("ROLLBACK"));
    throw;
  }
}

void AdoConnection::OpenFile() {
  const QFileInfo file(path_);
  if (!file.exists() || !file.isFile()) {
    throw DatabaseError(
        QStringLiteral("找不到数据库文件：%1").arg(QDir::toNativeSeparators(path_)));
  }
  db_.setDatabaseName(ReadWriteUri(path_));
  db_.setConnectOptions(
      QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(BusyTimeout()));
  if (!db_.open()) {
    const QString reason = db_.lastError().databaseText();
    db_.close();
    throw DatabaseError(
        QStringLiteral("无法打开数据库文件 %1：%2").arg(QDir::toNativeSeparators(path_), reason));
  }
  // The first statements read the file's header: a file that is no database fails here.
  QSqlQuery query(db_);
  for (const char* statement : {"PRAGMA journal_mode=DELETE", "PRAGMA synchronous=FULL",
                                "SELECT count(*) FROM sqlite_master"}) {
    if (!query.exec(QString::fromLatin1(statement))) {
      const QString reason = query.lastError().databaseText();
      query = QSqlQuery();
      db_.close();
      throw DatabaseError(
          QStringLiteral("无法打开数据库文件 %1：%2").arg(QDir::toNativeSeparators(path_), reason));
    }
  }
}

void AdoConnection::Close() {
  for (AdoQuery* dataSet : std::vector<AdoQuery*>(dataSets_)) dataSet->Close();
  depth_ = 0;
  written_.clear();
  if (db_.isOpen()) db_.close();
}

bool AdoConnection::Connected() const { return db_.isOpen(); }

QStringList AdoConnection::TableNames() {
  if (!Connected()) throw DatabaseError(QStringLiteral("数据库没有连接"));
  QSqlQuery query(db_);
  query.setForwardOnly(!OnServer());
  const QString statement =
      OnServer() ? QStringLiteral(
                       "SELECT c.relname FROM pg_class c WHERE c.relkind IN ('r', 'p') "
                       "AND c.relnamespace = (SELECT oid FROM pg_namespace WHERE nspname = "
                       "current_schema()) "
                       "ORDER BY c.oid")
                 : QStringLiteral(
                       "SELECT name FROM sqlite_master WHERE type='table' AND "
                       "name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid");
  if (!query.exec(statement)) {
    throw DatabaseError(DatabaseErrorText(query.lastError()));
  }
  QStringList names;
  while (query.next()) {
    QString name = query.value(0).toString();
    // A server folds the names to lower case: the program's tables are named as the program
    // spells them.
    for (const ProgramTable& table : ProgramTables()) {
      if (OnServer() && name.compare(table.name, Qt::CaseInsensitive) == 0) name = table.name;
    }
    names << name;
  }
  return names;
}

void AdoConnection::Execute(const QString& statement) {
  QSqlQuery query(db_);
  if (!query.exec(statement)) throw DatabaseError(DatabaseErrorText(query.lastError()));
}

void AdoConnection::BeginTrans() {
  if (!Connected()) throw DatabaseError(QStringLiteral("数据库没有连接"));
  // A file's write lock is taken at once; a server locks the rows as they are written.
  Execute(depth_ == 0 ? (OnServer() ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"))
                      : QStringLiteral("SAVEPOINT tandor_%1").arg(depth_));
  ++depth_;
}

void AdoConnection::CommitTrans() {
  if (depth_ == 0) return;
  Execute(depth_ == 1 ? QStringLiteral("COMMIT")
                      : QStringLiteral("RELEASE tandor_%1").arg(depth_ - 1));
  --depth_;
  if (depth_ == 0) written_.clear();
}

void AdoConnection::RollbackTrans() {
  if (depth_ == 0) return;
  if (depth_ == 1) {
    Execute(QStringLiteral("ROLLBACK"));
  } else {
    Execute(QStringLiteral("ROLLBACK TO tandor_%1").arg(depth_ - 1));
    Execute(QStringLiteral("RELEASE tandor_%1").arg(depth_ - 1));
  }
  --depth_;
  ReloadWrittenDataSets();
}

void AdoConnection::ReloadWrittenDataSets() {
  const std::vector<AdoQuery*> written = written_;
  if (depth_ == 0) written_.clear();
  for (AdoQuery* dataSet : written) {
    try {
      dataSet->Requery();
    } catch (const DatabaseError&) {
      dataSet->Close();
    }
  }
}

void AdoConnection::Attach(AdoQuery* dataSet) { dataSets_.push_back(dataSet); }

void AdoConnection::Detach(AdoQuery* dataSet) {
  std::erase(dataSets_, dataSet);
  std::erase(written_, dataSet);
}

void AdoConnection::NoteWrite(AdoQuery* dataSet) {
  if (depth_ > 0 && std::find(written_.begin(), written_.end(), dataSet) == written_.end()) {
    written_.push_back(dataSet);
  }
}

Transaction::Transaction(AdoConnection& connection) : connection_(connection) {
  connection_.BeginTrans();
}

Transaction::~Transaction() {
  if (!open_) return;
  try {
    connection_.RollbackTrans();
  } catch (const DatabaseError&) {
    // The connection was closed meanwhile; closing already undid the writes.
  }
}

void Transaction::Commit() {
  if (!open_) return;
  connection_.CommitTrans();  // a commit that fails leaves the guard to roll back
  open_ = false;
}

void Transaction::Rollback() {
  if (!open_) return;
  open_ = false;
  connection_.RollbackTrans();
}

}  // namespace tandor
