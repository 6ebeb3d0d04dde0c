#pragma once
// Scratch databases for the database tests: a folder with data/data.mdb made from the delivered
// schema script, the program's paths pointed at it, and the data module opened on it; or, for
// the server kind, a new database on the tests' PostgreSQL server with the module opened there.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <stdexcept>

#include "data/DataModule.h"
#include "platform/AppPaths.h"
#include "tests/support/PostgresServer.h"

namespace tandor::testing {

inline QString SchemaScriptPath() {
  return QStringLiteral(TANDOR_FIXTURES_DIR "/../../assets/schema.sql");
}

// Runs a script of SQL statements on a database file, creating the file when it is missing.
inline void RunSqlScript(const QString& path, const QString& script) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                  SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  char* error = nullptr;
  const int rc = sqlite3_exec(db, script.toUtf8().constData(), nullptr, nullptr, &error);
  const std::string message = error ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  if (rc != SQLITE_OK) throw std::runtime_error("script failed: " + message);
}

inline QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void WriteFileBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
    throw std::runtime_error("cannot write " + path.toStdString());
  }
}

inline void MakeDeliveredDatabase(const QString& path) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  RunSqlScript(path, QString::fromUtf8(FileBytes(SchemaScriptPath())));
}

// The system's own create statement of the overview table, three lines joined by line breaks.
inline QString CreateZongHeChaXunStatement() {
  return QStringLiteral(
      "create table ZongHeChaXun( ID COUNTER,Web VARCHAR(20),PR VARCHAR(20)\n"
      ",Baidukuaizhao VARCHAR(20),shijiepaiming VARCHAR(20),Baidushoulu VARCHAR(20)\n"
      ",Gugeshoulu VARCHAR(20),Yahushoulu VARCHAR(20),BaiduFanlian VARCHAR(20),"
      "GugeFanlian VARCHAR(20),YahuFanlian VARCHAR(20),CDate DATETIME)");
}

enum class DatabaseKind { File, Server };

inline std::string KindName(const ::testing::TestParamInfo<DatabaseKind>& info) {
  return info.param == DatabaseKind::File ? "File" : "Server";
}

// Skips the running test when the kind is the server and the tests' server cannot be had.
#define SKIP_WITHOUT_SERVER(kind)                          \
  if ((kind) == ::tandor::testing::DatabaseKind::Server && \
      !::tandor::testing::PostgresServer::instance())      \
  GTEST_SKIP() << ::tandor::testing::PostgresServer::why().toStdString()

// Runs statements separated by ";" on an open connection (no ";" inside a literal).
inline void RunStatements(const QSqlDatabase& db, const QString& script) {
  for (const QString& statement : script.split(u';')) {
    if (statement.trimmed().isEmpty()) continue;
    QSqlQuery query(db);
    if (!query.exec(statement)) {
      throw std::runtime_error("statement failed: " + query.lastError().text().toStdString());
    }
  }
}

class DatabaseFolder {
 public:
  // withDataModule: the data module is created and its connection opened on the database.
  explicit DatabaseFolder(bool withDataModule = true, DatabaseKind kind = DatabaseKind::File)
      : kind_(kind) {
    if (!dir_.isValid()) throw std::runtime_error("no scratch folder");
    AppPaths::setBaseDir(dir_.path());
    MakeDeliveredDatabase(databasePath());
    if (kind == DatabaseKind::Server) {
      PostgresServer* server = PostgresServer::instance();
      if (!server) return;  // the test skips
      server_ = server->createDatabase();
    }
    if (withDataModule) CreateDM(location());
  }
  // The database the tests work on: the file, or the server's address.
  QString location() const { return kind_ == DatabaseKind::Server ? server_ : databasePath(); }
  // Runs a script of statements on the database (the data module is open).
  void RunScript(const char* script) const {
    if (kind_ == DatabaseKind::File) {
      RunSqlScript(databasePath(), QString::fromUtf8(script));
    } else {
      RunStatements(DM().ADOC.Database(), QString::fromUtf8(script));
    }
  }
  ~DatabaseFolder() {
    DestroyDM();
    AppPaths::setBaseDir(QString());
  }
  DatabaseFolder(const DatabaseFolder&) = delete;
  DatabaseFolder& operator=(const DatabaseFolder&) = delete;

  QString databasePath() const { return AppPaths::databasePath(); }
  QString path(const QString& relative) const { return QDir(dir_.path()).filePath(relative); }
  // The files in the database's folder, for checking that nothing was left behind.
  QStringList dataFolderEntries() const {
    return QDir(path(QStringLiteral("data"))).entryList(QDir::Files | QDir::Hidden | QDir::System);
  }

 private:
  QTemporaryDir dir_;
  DatabaseKind kind_;
  QString server_;
};

}  // namespace tandor::testing
