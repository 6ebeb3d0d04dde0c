/*
 * Copies the program's tables between two databases, each a file or a server, through the
 * connections' Qt SQL handles. CopyDatabase writes a fresh database file when the target is a file
 * that does not exist. Otherwise it opens the target and refuses a copy onto itself or into a
 * database that already holds program rows. It then copies inside one transaction, committed only
 * when every table is done. For each table, only the columns both sides have are copied, in the
 * order of the source's row id, and on a server the id sequence is moved past the copied ids. Each
 * SQL failure becomes a DatabaseError carrying the driver's text.
 */
#include "data/DatabaseCopy.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "data/AdoConnection.h"
#include "data/DatabaseError.h"
#include "data/DatabaseFile.h"
#include "data/FieldValue.h"
#include "data/ServerAddress.h"

namespace tandor {
namespace {

void Run(QSqlQuery& query, const QString& statement) {
  if (!query.exec(statement)) throw DatabaseError(DatabaseErrorText(query.lastError()));
}

// Case-insensitive, because databases differ in how they spell table names.
bool HasTable(AdoConnection& connection, const ProgramTable& table) {
  return connection.TableNames().contains(table.name, Qt::CaseInsensitive);
}

QString TableName(const AdoConnection& connection, const ProgramTable& table) {
  return sql::Quoted(table.name, connection.Dialect());
}

// The column names of a table as the database spells them, in table order.
QStringList ColumnsOf(AdoConnection& connection, const ProgramTable& table) {
  QSqlQuery query(connection.Database());
  // The always-false condition returns no rows but still a record describing the columns, so the
  // names come without reading data.
  Run(query, QStringLiteral("SELECT * FROM %1 WHERE 0=1").arg(TableName(connection, table)));
  const QSqlRecord record = query.record();
  QStringList names;
  for (int i = 0; i < record.count(); ++i) names << record.fieldName(i);
  return names;
}

void CopyTable(AdoConnection& from, AdoConnection& to, const ProgramTable& table) {
  const QStringList targetColumns = ColumnsOf(to, table);
  QStringList columns;
  // Keeps the source's order and spelling, e.g. source a,b,c and target B,c give b,c.
  for (const QString& column : ColumnsOf(from, table)) {
    if (targetColumns.contains(column, Qt::CaseInsensitive)) columns << column;
  }
  // A table with no column in common is skipped without error.
  if (columns.isEmpty()) return;
  QStringList sourceNames, targetNames, marks;
  for (const QString& column : columns) {
    sourceNames << sql::Quoted(column, from.Dialect());
    targetNames << sql::Quoted(column, to.Dialect());
    marks << QStringLiteral("?");
  }
  QSqlQuery read(from.Database());
  // Row by row: nothing else runs on the source's connection while the rows are read.
  read.setForwardOnly(true);
  Run(read,
      QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
          .arg(sourceNames.join(u','), TableName(from, table), sql::RowIdName(from.Dialect())));
  QSqlQuery write(to.Database());
  if (!write.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                         .arg(TableName(to, table), targetNames.join(u','), marks.join(u',')))) {
    throw DatabaseError(DatabaseErrorText(write.lastError()));
  }
  while (read.next()) {
    // Values are bound by position, in the order of the selected columns.
    for (int i = 0; i < columns.size(); ++i) write.bindValue(i, BindableValue(read.value(i)));
    if (!write.exec()) throw DatabaseError(DatabaseErrorText(write.lastError()));
  }
  // next() also returns false on a read error, so the end of the loop is checked for one.
  if (read.lastError().type() != QSqlError::NoError) {
    throw DatabaseError(DatabaseErrorText(read.lastError()));
  }
  if (to.OnServer() && columns.contains(QStringLiteral("id"), Qt::CaseInsensitive)) {
    // The next auto number comes after the identities copied.
    QSqlQuery sequence(to.Database());
    // With false as the third argument, the next generated id is exactly max(id)+1, or 1 for an
    // empty table.
    Run(sequence, QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', 'id'), "
                                 "coalesce(max(id), 0) + 1, false) FROM %1")
                      .arg(TableName(to, table)));
  }
}

// An open connection on a database of the program at location, for the copy command.
void OpenDatabase(AdoConnection& connection, const QString& location, bool writes) {
  // Server addresses skip the file check; their problems show when Open fails.
  if (!IsServerAddress(location)) {
    if (const QString problem = DatabaseProblem(location, writes); !problem.isEmpty())
      throw DatabaseError(problem);
  }
  connection.SetDatabasePath(location);
  connection.Open();
}

}  // namespace

void CreateMissingTables(AdoConnection& connection) {
  for (const ProgramTable& table : ProgramTables()) {
    if (HasTable(connection, table)) continue;
    QSqlQuery query(connection.Database());
    // The creation SQL is translated for the connection's dialect, so the same definition serves a
    // file or a server.
    Run(query, sql::Translate(table.create, {}, connection.Dialect()).text);
  }
}

qint64 ProgramRowCount(AdoConnection& connection) {
  qint64 rows = 0;
  for (const ProgramTable& table : ProgramTables()) {
    if (!HasTable(connection, table)) continue;
    QSqlQuery query(connection.Database());
    Run(query, QStringLiteral("SELECT count(*) FROM %1").arg(TableName(connection, table)));
    // Absent tables count as zero rows.
    if (query.next()) rows += query.value(0).toLongLong();
  }
  return rows;
}

void CopyProgramRows(AdoConnection& from, AdoConnection& to) {
  // Tables are created first, so that each table the source has exists on the target before its
  // rows are copied.
  CreateMissingTables(to);
  for (const ProgramTable& table : ProgramTables()) {
    if (HasTable(from, table)) CopyTable(from, to, table);
  }
}

// Empties the program tables that exist and keeps their definitions.
void DeleteProgramRows(AdoConnection& connection) {
  for (const ProgramTable& table : ProgramTables()) {
    if (!HasTable(connection, table)) continue;
    QSqlQuery query(connection.Database());
    Run(query, QStringLiteral("DELETE FROM %1").arg(TableName(connection, table)));
  }
}

void CopyDatabase(const QString& from, const QString& to) {
  AdoConnection source;
  OpenDatabase(source, from, false);
  // A file target that does not exist yet is written whole from the source, with no transaction
  // and no emptiness check.
  if (!IsServerAddress(to) && !QFileInfo::exists(to)) {
    WriteDatabaseFile(source, to);
    return;
  }
  AdoConnection target;
  OpenDatabase(target, to, true);
  // The same database is recognised by equal dialect and equal shown name.
  if (target.Dialect() == source.Dialect() && ShownDatabase(from) == ShownDatabase(to)) {
    throw DatabaseError(QStringLiteral("不能把数据库复制到它自己"));
  }
  // The commit comes only after every table is copied; an exception thrown before it never reaches
  // the commit.
  Transaction transaction(target);
  // A single row in any program table of the target refuses the whole copy.
  if (const qint64 rows = ProgramRowCount(target); rows > 0) {
    throw DatabaseError(
        QStringLiteral("目标数据库 %1 中已有 %2 行数据，没有复制。请复制到空的数据库。")
            .arg(ShownDatabase(to))
            .arg(rows));
  }
  CopyProgramRows(source, target);
  transaction.Commit();
}

}  // namespace tandor
