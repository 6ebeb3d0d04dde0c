/*
 * Builds a throwaway install in a temporary folder and gives tests SQL access to its database. The
 * constructor copies five runtime folders, makes an empty Html folder and creates data/data.mdb
 * fresh from the schema script. It then points AppPaths at the folder and, if asked, creates the
 * data module; the destructor undoes these two steps. exec, rows and tableSql each open a
 * short-lived connection of their own through withConnection.
 */
#include "tests/support/ScratchInstall.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>
#include <stdexcept>

#include "data/DataModule.h"
#include "platform/AppPaths.h"

namespace tandor::testing {
namespace {

// Files are copied before subfolders, recursing to any depth; QFile::copy leaves an existing
// destination file untouched.
void copyTree(const QString& from, const QString& to) {
  QDir source(from);
  QDir().mkpath(to);
  for (const QString& name : source.entryList(QDir::Files))
    QFile::copy(source.filePath(name), to + "/" + name);
  for (const QString& name : source.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    copyTree(source.filePath(name), to + "/" + name);
}

template <class F>
void withConnection(const QString& path, F&& use) {
  // A UUID name keeps this connection apart from any other open one, and the inner block drops the
  // handle so it is no longer in use when removeDatabase runs.
  const QString name = QUuid::createUuid().toString();
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(path);
    if (!db.open()) throw std::runtime_error(db.lastError().text().toStdString());
    use(db);
  }
  QSqlDatabase::removeDatabase(name);
}

}  // namespace

bool makeDeliveredDatabase(const QString& path) {
  QFile schema(QStringLiteral(TANDOR_FIXTURES_DIR "/../../assets/schema.sql"));
  if (!schema.open(QIODevice::ReadOnly)) return false;
  sqlite3* db = nullptr;
  sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                  SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // sqlite3_exec runs the script's statements in turn and stops at the first error, which makes
  // the result false.
  const int rc = sqlite3_exec(db, schema.readAll().constData(), nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return rc == SQLITE_OK;
}

ScratchInstall::ScratchInstall(bool withDataModule) {
  const QString runtime = QStringLiteral(TANDOR_RUNTIME_DIR);
  for (const char* folder : {"data", "Img", "CSS", "img", "PR"})
    copyTree(runtime + "/" + folder, dir() + "/" + folder);
  QDir().mkpath(dir() + "/Html");
  // The copied data folder may already hold data.mdb, so it is removed before the schema builds a
  // new one.
  QFile::remove(databasePath());
  if (!makeDeliveredDatabase(databasePath()))
    throw std::runtime_error("cannot make the scratch database from the schema script");
  // AppPaths points at the scratch folder before the data module is created on it; the destructor
  // resets it to empty only after destroying the module.
  AppPaths::setBaseDir(dir());
  if (withDataModule) CreateDM(databasePath());
}

ScratchInstall::~ScratchInstall() {
  DestroyDM();
  AppPaths::setBaseDir(QString());
}

QString ScratchInstall::databasePath() const { return dir() + "/data/data.mdb"; }

void ScratchInstall::exec(const QString& sql) const {
  withConnection(databasePath(), [&](QSqlDatabase& db) {
    QSqlQuery query(db);
    if (!query.exec(sql)) throw std::runtime_error(query.lastError().text().toStdString());
  });
}

QList<QStringList> ScratchInstall::rows(const QString& sql) const {
  QList<QStringList> result;
  withConnection(databasePath(), [&](QSqlDatabase& db) {
    QSqlQuery query(db);
    if (!query.exec(sql)) throw std::runtime_error(query.lastError().text().toStdString());
    while (query.next()) {
      QStringList row;
      for (int i = 0; i < query.record().count(); ++i) row << query.value(i).toString();
      result << row;
    }
  });
  return result;
}

QString ScratchInstall::tableSql(const QString& table) const {
  QString sql;
  withConnection(databasePath(), [&](QSqlDatabase& db) {
    QSqlQuery query(db);
    query.prepare(QStringLiteral(
        "select sql from sqlite_master where type='table' and name=? collate nocase"));
    query.addBindValue(table);
    if (query.exec() && query.next()) sql = query.value(0).toString();
  });
  return sql;
}

}  // namespace tandor::testing
