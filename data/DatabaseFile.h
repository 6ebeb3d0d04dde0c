#pragma once
// The database file as a whole: checking that a file is a sound database of the program, writing
// a consistent copy of it, and putting a checked copy in its place. Files are never left half
// written: each is made under a temporary name in its target folder and renamed when complete.
#include <QString>
#include <QStringList>
#include <vector>

namespace tandor {

class AdoConnection;

// A table of the program and the columns it reads there. The delivered tables must be in every
// database file; the others are made by the program when they are missing. A server database is
// given every table on first use. create is the table's create statement in the Jet shape that
// the SQL layer translates for either engine.
struct ProgramTable {
  QString name;
  QStringList columns;
  bool delivered;
  QString create;
};
const std::vector<ProgramTable>& ProgramTables();

// A column's name as the program spells it in the table (any table when table is empty), for a
// server that gives every name in lower case; the name itself when the program reads no such
// column.
QString ProgramSpelling(const QString& table, const QString& column);

// Throws DatabaseError saying in one sentence why the file is not a sound database of the
// program: no SQLite header, a size that does not match its pages, a failed "PRAGMA
// quick_check", a delivered table missing, or a column that the program reads missing from a
// table. May normalise the file's journal mode, so it is run on a copy of the user's file.
void CheckDatabaseFile(const QString& path);

// Why a program run cannot work with the database at path, in one sentence naming the file, or
// empty when it can: the file is missing, empty, no database, lacks a delivered table or a column
// that the program reads, or (with writes) cannot be written, the journal beside it included.
// Reads the file and leaves it as it was: the write check is a write undone before it reaches the
// file.
QString DatabaseProblem(const QString& path, bool writes);

// Writes a consistent image of the database at source to target, replacing a file there, through
// SQLite's online backup from a connection of its own: what is committed is copied, a write in
// progress is not. On failure nothing is left at target's name or beside it.
void BackupDatabaseFile(const QString& source, const QString& target);

// Puts a copy of source in place of the database at live: the copy is made beside live and
// checked first; a copy that fails leaves live untouched and connection as it was. Otherwise the
// connection is closed (closing its datasets), stale journal files of live are removed, the copy
// is renamed over live, and the connection is opened again.
void RestoreDatabaseFile(const QString& source, const QString& live, AdoConnection& connection);

// Writes every row of the database open on from into a new database file at target, replacing a
// file there; the file is made under a temporary name, checked, and only then renamed.
void WriteDatabaseFile(AdoConnection& from, const QString& target);

// A backup of the database at location (a file, or a server address) to the file target: the
// same database file whatever the kind, so that a backup restores into either kind.
void BackupDatabase(const QString& location, const QString& target);

// Puts the rows of the backup file source in place of those of the database open on connection:
// a file is replaced as RestoreDatabaseFile does; a server's rows are deleted and the backup's
// copied in one transaction, after the backup has been checked.
void RestoreDatabase(const QString& source, AdoConnection& connection);

}  // namespace tandor
