#pragma once
// Rows of the program's tables from one database to another, whatever the kind of either: a
// file or a server. Row identities are kept, so a copy reads exactly as the original.
#include <QString>

namespace tandor {

class AdoConnection;

// Makes the program's tables that the database lacks, from their create statements.
void CreateMissingTables(AdoConnection& connection);

// How many rows the program's tables hold together.
qint64 ProgramRowCount(AdoConnection& connection);

// Appends every row of the program's tables of from to the same tables of to, the columns that
// both have, identities kept; a server's auto numbers then go on after the highest identity.
// Runs inside the caller's transaction on to.
void CopyProgramRows(AdoConnection& from, AdoConnection& to);

// Removes every row of the program's tables, inside the caller's transaction.
void DeleteProgramRows(AdoConnection& connection);

// The copy command: every table of the database at from into the one at to, in one transaction.
// A file that does not exist yet is made (whole, or not at all); a target that already holds
// rows is refused with DatabaseError, and nothing is changed.
void CopyDatabase(const QString& from, const QString& to);

}  // namespace tandor
