/*
 * Checks, backs up, restores and rewrites the program's SQLite database files. Each file written
 * here is made by TemporaryFile under a fresh name and checked with CheckDatabaseFile. It is then
 * either renamed over its target by MoveTo, or removed by the destructor on failure or once it has
 * been read. SqliteHandle is a raw SQLite connection, apart from AdoConnection, used for the
 * integrity, table and write checks and for the online backup. A file restore closes the program's
 * connection before the rename and opens it again afterwards, even when the rename fails. A
 * server's database is backed up by copying its rows into a new file, and restored by deleting and
 * copying rows in one transaction.
 */
#include "data/DatabaseFile.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlRecord>
#include <cerrno>
#include <cstdio>

#include "data/AdoConnection.h"
#include "data/DatabaseCopy.h"
#include "data/DatabaseError.h"
#include "data/ServerAddress.h"

namespace tandor {
namespace {

// How long a SqliteHandle waits on another connection's lock; BackupDatabaseFile also spends it in
// 20 ms sleeps, 5000 / 20 = 250 of them.
constexpr int kBusyTimeoutMs = 5000;

QString Native(const QString& path) { return QDir::toNativeSeparators(path); }

// Syncs the folder's directory entry so that a rename into it survives a crash; when the folder
// cannot be opened, nothing is synced and no error is raised.
void SyncFolder(const QString& folder) {
  const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Deletes the rollback journal and the write-ahead and shared-memory files SQLite keeps beside
// path, so that files left by an earlier database are not applied to the one that takes its name.
void RemoveJournals(const QString& path) {
  for (const char* suffix : {"-journal", "-wal", "-shm"}) {
    QFile::remove(path + QString::fromLatin1(suffix));
  }
}

// A file under a fresh name in the folder of its destination; removed unless renamed into place.
class TemporaryFile {
 public:
  // Tries up to 16 names of the form .<name>.<random base 36>.tmp beside destination. NewOnly
  // refuses a name that exists, so no existing file is taken over. The file is created empty and
  // closed at once; when every attempt fails, DatabaseError is thrown.
  explicit TemporaryFile(const QString& destination) {
    const QFileInfo info(destination);
    folder_ = info.absolutePath();
    for (int attempt = 0; attempt < 16 && path_.isEmpty(); ++attempt) {
      const QString candidate = QDir(folder_).filePath(
          QStringLiteral(".%1.%2.tmp")
              .arg(info.fileName(), QString::number(QRandomGenerator::global()->generate64(), 36)));
      QFile file(candidate);
      if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) path_ = candidate;
    }
    if (path_.isEmpty()) {
      throw DatabaseError(QStringLiteral("无法在文件夹 %1 中写入文件。").arg(Native(folder_)));
    }
  }
  // Removes the file and its journals unless MoveTo has handed it over, which it marks by clearing
  // path_.
  ~TemporaryFile() {
    if (path_.isEmpty()) return;
    QFile::remove(path_);
    RemoveJournals(path_);
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  QString path() const { return path_; }

  // Flushes the file to disk, renames it over destination and makes the rename durable.
  void MoveTo(const QString& destination) {
    // The contents are flushed before the rename, so the destination name never points at data
    // still held only in memory.
    const int fd = ::open(QFile::encodeName(path_).constData(), O_RDONLY);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
    if (!synced) throw DatabaseError(QStringLiteral("无法写入文件 %1。").arg(Native(path_)));
    // Journals beside the temporary name go first, since the destructor stops removing them once
    // path_ is cleared.
    RemoveJournals(path_);
    // rename replaces destination in one step, so a reader sees either the old file or the
    // complete new one.
    if (std::rename(QFile::encodeName(path_).constData(),
                    QFile::encodeName(destination).constData()) != 0) {
      throw DatabaseError(QStringLiteral("无法写入文件 %1。").arg(Native(destination)));
    }
    // The file now belongs to destination, and the destructor must leave it alone.
    path_.clear();
    SyncFolder(folder_);
  }

 private:
  QString folder_;
  // Empty when no file is owned: before a name is found and after MoveTo.
  QString path_;
};

// A plain SQLite connection for whole-file work, apart from the program's connection.
class SqliteHandle {
 public:
  // sqlite3_open_v2 can return a handle even when it fails, so the message comes from that handle
  // when there is one and from the code otherwise. The handle is closed here because a constructor
  // that throws gets no destructor call.
  SqliteHandle(const QString& path, int flags) {
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
      const QString reason = QString::fromUtf8(db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
      sqlite3_close(db_);
      db_ = nullptr;
      throw DatabaseError(QStringLiteral("无法打开数据库文件：%1。").arg(reason));
    }
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  }
  // sqlite3_close accepts a null handle.
  ~SqliteHandle() { sqlite3_close(db_); }
  SqliteHandle(const SqliteHandle&) = delete;
  SqliteHandle& operator=(const SqliteHandle&) = delete;

  sqlite3* get() const { return db_; }
  QString error() const { return QString::fromUtf8(sqlite3_errmsg(db_)); }
  // Returns SQLite's result code and throws nothing; callers read error() before another statement
  // replaces the message.
  int Exec(const char* statement) const {
    return sqlite3_exec(db_, statement, nullptr, nullptr, nullptr);
  }

  // Runs one statement and gives the first column of every row.
  QStringList Column(const char* statement) const {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, statement, -1, &stmt, nullptr) != SQLITE_OK) ReadFailed();
    QStringList values;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      values << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    }
    // Finalized before the check, so the statement is released when ReadFailed throws.
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) ReadFailed();
    return values;
  }

  // Corrupt and not-a-database errors share a message of their own; any other error carries
  // SQLite's text.
  [[noreturn]] void ReadFailed() const {
    const int code = sqlite3_errcode(db_);
    if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB) {
      throw DatabaseError(QStringLiteral("该数据库文件已损坏。"));
    }
    throw DatabaseError(QStringLiteral("数据库文件无法读取：%1。").arg(error()));
  }

 private:
  sqlite3* db_ = nullptr;
};

// Opens path for reading when it is a regular file, and only then: a named pipe or a device
// would block the program or never end. The file is opened without waiting and checked through
// the open descriptor, so what is read is what was checked.
void OpenRegularFile(QFile& file, const QString& path) {
  // O_NONBLOCK keeps the open itself from waiting, as it would on a named pipe with no writer.
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) throw DatabaseError(QStringLiteral("所选文件不存在。"));
    if (errno == EACCES) throw DatabaseError(QStringLiteral("没有读取所选文件的权限。"));
    throw DatabaseError(QStringLiteral("无法读取所选文件。"));
  }
  // fstat on the descriptor checks the very file that was opened, not whatever the path names a
  // moment later.
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    throw DatabaseError(QStringLiteral("所选的不是普通文件，数据只能从普通文件恢复。"));
  }
  // AutoCloseHandle hands the descriptor to file, which then closes it; until this point, each
  // failure path closes it here.
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    throw DatabaseError(QStringLiteral("无法读取所选文件。"));
  }
}

// Reads size bytes at offset as an unsigned big-endian number; for example, bytes 0x10 0x00 with
// size 2 give 4096.
quint32 BigEndian(const QByteArray& bytes, int offset, int size) {
  quint32 value = 0;
  for (int i = 0; i < size; ++i) value = (value << 8) | quint8(bytes[offset + i]);
  return value;
}

// The header of a SQLite file: the magic text, a page size that SQLite can write, and a file
// that holds every page the header counts.
void CheckHeader(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    throw DatabaseError(QStringLiteral("无法读取该文件。"));
  }
  const QByteArray header = file.read(100);
  const qint64 size = file.size();
  if (header.size() < 100 || !header.startsWith(QByteArray("SQLite format 3\0", 16))) {
    throw DatabaseError(QStringLiteral("该文件不是数据库文件。"));
  }
  // In SQLite's file format, the page size is the two bytes at offset 16, and the value 1 stands
  // for 65536, which does not fit in two bytes.
  quint32 pageSize = BigEndian(header, 16, 2);
  if (pageSize == 1) pageSize = 65536;
  // A power of two from 512 to 65536: 4096 & 4095 is 0, while 3000 & 2999 is not.
  const bool powerOfTwo = pageSize >= 512 && pageSize <= 65536 && (pageSize & (pageSize - 1)) == 0;
  const quint32 pages = BigEndian(header, 28, 4);
  // The header's page count is trusted only when it is nonzero and the change counter at offset 24
  // equals the version-valid-for number at offset 92; otherwise only the whole-page rule applies.
  const bool pagesValid = pages > 0 && BigEndian(header, 24, 4) == BigEndian(header, 92, 4);
  // With 4096-byte pages and a count of 10, a file of 36864 bytes is whole pages but fewer than
  // counted, so it is refused as incomplete.
  if (!powerOfTwo || size % pageSize != 0 ||
      (pagesValid && size < qint64(pages) * qint64(pageSize))) {
    throw DatabaseError(QStringLiteral("该数据库文件不完整。"));
  }
}

}  // namespace

// Built once on the first call and shared by every later one. The first four tables are delivered;
// ZongHeChaXun is made when missing.
const std::vector<ProgramTable>& ProgramTables() {
  static const std::vector<ProgramTable> tables = {
      {QStringLiteral("Web_Info"),
       {"ID", "Web_Name", "Web_Url"},
       true,
       QStringLiteral(
           "create table Web_Info( ID COUNTER,Web_Name VARCHAR(50),Web_Url VARCHAR(50))")},
      {QStringLiteral("KeyWord_Info"),
       {"web", "KeyWord", "Baidu", "Google", "BeginPage", "EndPage"},
       true,
       QStringLiteral("create table KeyWord_Info( ID COUNTER,web VARCHAR(50),KeyWord VARCHAR(255)"
                      ",Baidu BOOLEAN NOT NULL DEFAULT 0,Google BOOLEAN NOT NULL DEFAULT 0"
                      ",BeginPage VARCHAR(10),EndPage VARCHAR(10))")},
      {QStringLiteral("Key_BDResults"),
       {"ID", "Web", "KeyText", "BaiduResults", "BaiPage", "BaiduDate", "SDate"},
       true,
       QStringLiteral("create table Key_BDResults( ID COUNTER,Web VARCHAR(50),KeyText VARCHAR(50)"
                      ",BaiduResults VARCHAR(50),BaiPage VARCHAR(50),BaiduDate VARCHAR(50)"
                      ",SDate DATETIME)")},
      {QStringLiteral("Key_GGResults"),
       {"ID", "web", "KeyText", "GoogleResults", "GooglePage", "SDate"},
       true,
       QStringLiteral("create table Key_GGResults( ID COUNTER,web VARCHAR(50),KeyText VARCHAR(50)"
                      ",GoogleResults VARCHAR(50),GooglePage VARCHAR(50),SDate DATETIME)")},
      // The overview table as the program has always made it when it was missing.
      {QStringLiteral("ZongHeChaXun"),
       {"ID", "Web", "PR", "Baidukuaizhao", "shijiepaiming", "Baidushoulu", "Gugeshoulu",
        "Yahushoulu", "BaiduFanlian", "GugeFanlian", "YahuFanlian", "CDate"},
       false,
       QStringLiteral(
           "create table ZongHeChaXun( ID COUNTER,Web VARCHAR(20),PR VARCHAR(20)\n"
           ",Baidukuaizhao VARCHAR(20),shijiepaiming VARCHAR(20),Baidushoulu VARCHAR(20)\n"
           ",Gugeshoulu VARCHAR(20),Yahushoulu VARCHAR(20),BaiduFanlian VARCHAR(20),GugeFanlian "
           "VARCHAR(20),YahuFanlian VARCHAR(20),CDate DATETIME)")},
  };
  return tables;
}

// Walks the tables in list order and returns the first case-insensitive match: ("key_ggresults",
// "googleresults") gives "GoogleResults", and ("", "sdate") gives "SDate" from Key_BDResults, the
// first table that has it.
QString ProgramSpelling(const QString& table, const QString& column) {
  for (const ProgramTable& program : ProgramTables()) {
    if (!table.isEmpty() && program.name.compare(table, Qt::CaseInsensitive) != 0) continue;
    for (const QString& name : program.columns) {
      if (name.compare(column, Qt::CaseInsensitive) == 0) return name;
    }
  }
  return column;
}

namespace {

// Every delivered table, and every column the program reads in every table it finds.
void CheckProgramTables(const SqliteHandle& db) {
  const QStringList tables = db.Column("SELECT name FROM sqlite_master WHERE type='table'");
  QStringList missingTables;
  for (const ProgramTable& table : ProgramTables()) {
    if (table.delivered && !tables.contains(table.name, Qt::CaseInsensitive))
      missingTables << table.name;
  }
  if (!missingTables.isEmpty()) {
    throw DatabaseError(
        QStringLiteral("该数据库文件中没有数据表 %1。").arg(missingTables.join(u'、')));
  }
  for (const ProgramTable& table : ProgramTables()) {
    // A non-delivered table that is absent passes here, since the program makes it when missing.
    if (!tables.contains(table.name, Qt::CaseInsensitive)) continue;
    const QByteArray statement = QStringLiteral("SELECT name FROM pragma_table_info(%1)")
                                     .arg(u'\'' + table.name + u'\'')
                                     .toUtf8();
    const QStringList columns = db.Column(statement.constData());
    QStringList missing;
    for (const QString& column : table.columns) {
      if (!columns.contains(column, Qt::CaseInsensitive)) missing << column;
    }
    if (!missing.isEmpty()) {
      throw DatabaseError(QStringLiteral("该数据库文件的数据表 %1 中没有列 %2。")
                              .arg(table.name, missing.join(u'、')));
    }
  }
}

// A write undone at once: it needs the file and the folder of its journal writable. Another
// program's write in progress proves the file writable as well.
void CheckWritable(const SqliteHandle& db) {
  if (sqlite3_db_readonly(db.get(), "main") == 1) {
    throw DatabaseError(QStringLiteral("该文件只能读取，不能写入。"));
  }
  const int begin = db.Exec("BEGIN IMMEDIATE");
  // Masking to the low byte turns an extended busy code into SQLITE_BUSY. A busy lock means
  // another writer holds it, so the check passes without writing.
  if ((begin & 0xff) == SQLITE_BUSY) return;
  if (begin != SQLITE_OK) {
    throw DatabaseError(QStringLiteral("该文件不能写入：%1。").arg(db.error()));
  }
  // Creating a table needs SQLite's journal beside the file, so this fails when the folder is not
  // writable, even if the file is.
  const int write = db.Exec("CREATE TABLE tandor_write_check(x)");
  const QString reason = db.error();
  // Rolled back whatever the outcome, so the file keeps no trace of the check.
  db.Exec("ROLLBACK");
  if (write != SQLITE_OK) throw DatabaseError(QStringLiteral("该文件不能写入：%1。").arg(reason));
}

}  // namespace

void CheckDatabaseFile(const QString& path) {
  // The header is read by hand first, so a file that is no SQLite database is reported as such
  // before SQLite opens it.
  CheckHeader(path);
  // Opened without SQLITE_OPEN_CREATE, so a missing file fails instead of being made.
  const SqliteHandle db(path, SQLITE_OPEN_READWRITE);
  // A copy made from a database in write-ahead mode is brought back to a single file.
  db.Column("PRAGMA journal_mode=DELETE");
  const QStringList check = db.Column("PRAGMA quick_check");
  if (check != QStringList{QStringLiteral("ok")}) {
    throw DatabaseError(QStringLiteral("该数据库文件已损坏。"));
  }
  CheckProgramTables(db);
}

namespace {

// Why the server at address cannot serve a run, or empty: it opens (its tables made when
// missing) and every table has the columns the program reads.
QString ServerProblem(const QString& address) {
  try {
    AdoConnection connection;
    connection.SetDatabasePath(address);
    connection.Open();
    for (const ProgramTable& table : ProgramTables()) {
      // The server gives names in lower case, so the table and each column are looked up
      // lowercased; an empty record means the table is absent.
      const QSqlRecord record = connection.Database().record(table.name.toLower());
      // The tables made when missing may be missing.
      if (record.isEmpty() && !table.delivered) continue;
      QStringList missing;
      for (const QString& column : table.columns) {
        if (!record.contains(column.toLower())) missing << column;
      }
      if (!missing.isEmpty()) {
        return QStringLiteral("数据库 %1 的数据表 %2 中没有列 %3。")
            .arg(ShownDatabase(address), table.name, missing.join(u'、'));
      }
    }
  } catch (const DatabaseError& error) {
    return error.text();
  }
  return {};
}

}  // namespace

QString DatabaseProblem(const QString& path, bool writes) {
  if (IsServerAddress(path)) return ServerProblem(path);
  const QFileInfo info(path);
  const QString name = Native(path);
  if (!info.exists()) return QStringLiteral("找不到数据库文件 %1。").arg(name);
  if (!info.isFile()) return QStringLiteral("%1 不是普通文件，不是数据库。").arg(name);
  if (info.size() == 0) {
    return QStringLiteral("数据库文件 %1 是空的（0 字节），其中没有程序的数据表。").arg(name);
  }
  try {
    CheckHeader(path);
    // Without writes the file is opened read-only, so checking it cannot change it.
    const SqliteHandle db(path, writes ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY);
    CheckProgramTables(db);
    if (writes) CheckWritable(db);
  } catch (const DatabaseError& error) {
    return QStringLiteral("数据库文件 %1：%2").arg(name, error.text());
  }
  return {};
}

void BackupDatabaseFile(const QString& source, const QString& target) {
  const QFileInfo targetInfo(target);
  const QFileInfo sourceInfo(source);
  if (!sourceInfo.isFile()) {
    throw DatabaseError(QStringLiteral("找不到数据库文件：%1").arg(Native(source)));
  }
  // Canonical paths see through links and relative spellings; a target that does not exist has no
  // canonical path and cannot be the source.
  if (targetInfo.exists() && targetInfo.canonicalFilePath() == sourceInfo.canonicalFilePath()) {
    throw DatabaseError(QStringLiteral("不能把数据库备份到它自己"));
  }
  // The copy is made beside target, so the final rename stays within its folder.
  TemporaryFile copy(target);
  {
    const SqliteHandle from(source, SQLITE_OPEN_READONLY);
    const SqliteHandle to(copy.path(), SQLITE_OPEN_READWRITE);
    sqlite3_backup* backup = sqlite3_backup_init(to.get(), "main", from.get(), "main");
    if (!backup) throw DatabaseError(QStringLiteral("数据备份失败：%1").arg(to.error()));
    int rc;
    int waits = 0;
    // One step copies every page under one read lock: the copy is one committed state.
    while ((rc = sqlite3_backup_step(backup, -1)) == SQLITE_BUSY || rc == SQLITE_LOCKED) {
      // Gives up after 5000 / 20 = 250 waits of 20 ms, with rc still busy or locked, which then
      // fails below.
      if (++waits > kBusyTimeoutMs / 20) break;
      sqlite3_sleep(20);
    }
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) {
      throw DatabaseError(
          QStringLiteral("数据备份失败：%1").arg(QString::fromUtf8(sqlite3_errstr(rc))));
    }
  }
  CheckDatabaseFile(copy.path());
  copy.MoveTo(target);
}

void RestoreDatabaseFile(const QString& source, const QString& live, AdoConnection& connection) {
  TemporaryFile copy(live);
  {
    QFile from;
    OpenRegularFile(from, source);
    QFile to(copy.path());
    const QString cannotWrite =
        QStringLiteral("无法在文件夹 %1 中写入文件。").arg(Native(QFileInfo(live).absolutePath()));
    if (!to.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw DatabaseError(cannotWrite);
    while (!from.atEnd()) {
      const QByteArray block = from.read(1 << 16);
      if (block.isEmpty() && from.error() != QFileDevice::NoError) {
        throw DatabaseError(QStringLiteral("无法读取所选文件。"));
      }
      if (to.write(block) != block.size()) throw DatabaseError(cannotWrite);
    }
    if (!to.flush()) throw DatabaseError(cannotWrite);
  }
  // Checked before the connection is touched: a bad backup throws here, live stays as it was, and
  // the temporary copy is removed.
  CheckDatabaseFile(copy.path());
  // The restored file takes live's permissions; when live does not exist, the copy keeps its own.
  if (QFileInfo::exists(live)) QFile::setPermissions(copy.path(), QFile::permissions(live));

  connection.Close();
  try {
    // Journals of the old live are removed first, so they are not applied to the file renamed in.
    RemoveJournals(live);
    copy.MoveTo(live);
  } catch (...) {
    connection.Open();
    throw;
  }
  connection.Open();
}

}  // namespace tandor

namespace tandor {

void WriteDatabaseFile(AdoConnection& from, const QString& target) {
  TemporaryFile copy(target);
  {
    AdoConnection to;
    to.SetDatabasePath(copy.path());
    to.Open();
    // All rows go in one transaction. If CopyProgramRows throws, Commit is never reached and the
    // temporary file is removed when copy goes out of scope.
    Transaction transaction(to);
    CopyProgramRows(from, to);
    transaction.Commit();
  }
  CheckDatabaseFile(copy.path());
  copy.MoveTo(target);
}

void BackupDatabase(const QString& location, const QString& target) {
  // A file is copied page by page, and a server's rows are written into a new file, so either
  // backup is the same kind of file.
  if (!IsServerAddress(location)) {
    BackupDatabaseFile(location, target);
    return;
  }
  AdoConnection from;
  from.SetDatabasePath(location);
  from.Open();
  WriteDatabaseFile(from, target);
}

void RestoreDatabase(const QString& source, AdoConnection& connection) {
  if (!connection.OnServer()) {
    RestoreDatabaseFile(source, connection.DatabasePath(), connection);
    return;
  }
  // The backup is checked on a copy of its own, which is then read.
  const QString folder = QDir::tempPath();
  // The server case has no folder of its own, so the checked copy goes to the system's temporary
  // folder.
  TemporaryFile copy(QDir(folder).filePath(QStringLiteral("tandor-restore.mdb")));
  {
    QFile from;
    OpenRegularFile(from, source);
    QFile to(copy.path());
    if (!to.open(QIODevice::WriteOnly | QIODevice::Truncate) || to.write(from.readAll()) < 0 ||
        !to.flush()) {
      throw DatabaseError(QStringLiteral("无法在文件夹 %1 中写入文件。").arg(Native(folder)));
    }
  }
  CheckDatabaseFile(copy.path());
  AdoConnection backup;
  backup.SetDatabasePath(copy.path());
  backup.Open();
  // Deleting and copying share one transaction on the server, so its rows are replaced only at
  // Commit.
  Transaction transaction(connection);
  DeleteProgramRows(connection);
  CopyProgramRows(backup, connection);
  transaction.Commit();
}

}  // namespace tandor
