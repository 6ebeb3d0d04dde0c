#pragma once
// The program builds its SQL in the shapes of the Jet engine; these functions turn such a text
// into what the database runs: SQLite for a database file, PostgreSQL for a server. Values always
// travel as bound parameters, never inside the text.
//
// What differs on a server: identifiers are folded to lower case (the Jet names are matched
// without regard to case, and unquoted names fold to lower case there too); the row identity is
// the ID column rather than SQLite's rowid; text columns are citext, so "=" and "like" ignore case
// as NOCASE does in a file; date-times are timestamp(0); yes/no is the domain yesno over smallint
// (0 and 1, as stored in a file); an auto number is a bigserial.
#include <QString>
#include <QVariantList>
#include <optional>

namespace tandor::sql {

enum class Dialect { Sqlite, Postgres };

struct Statement {
  QString text;         // SQLite's text, "?" where a value is bound
  QVariantList values;  // the bound values, in the order of the "?"
};

// "?" outside literals take the given values in order; "#2008-5-1#" date literals become bound
// dates ("2008-05-01 00:00:00"); the Jet types of a create statement become SQLite's (COUNTER
// an auto-numbered row identity, VARCHAR(n) text compared without regard to case). Throws
// DatabaseError for a date literal that is no date or a count of values that does not match.
Statement Translate(const QString& sql, const QVariantList& values,
                    Dialect dialect = Dialect::Sqlite);

// The table that a plain select of one table reads ("select ... from T [where ...]
// [order by ...]"); empty for anything else (joins, grouping, other statements).
QString EditableTable(const QString& sql);

// The same select with the row identity as its first column, named RowIdColumn(); empty when the
// text does not begin with "select".
std::optional<QString> WithRowId(const QString& sql, Dialect dialect = Dialect::Sqlite);
inline QString RowIdColumn() { return QStringLiteral("tandor_rowid__"); }

// Whether a select asks for an order of its own ("order by").
bool Ordered(const QString& sql);

// The select ordered by an SQL value, and then, when tie is given, by that column (both in the
// same direction).
QString SortedBy(const QString& select, const QString& expression, bool descending,
                 const QString& tie);

// One page of a select made by WithRowId: its rows whose identity lies after one value and up to
// another, in the order of their identity (the order of saving), at most so many. The three
// values are bound after the select's own, in that order.
QString PageOf(const QString& withRowId);

// A "like" pattern for text that contains part anywhere; part's own "%", "_" and backslash
// match only themselves, escaped with a backslash, so the pattern goes with the clause
// "escape '\'": "where KeyText like ? escape '\'".
QString ContainsPattern(const QString& part);

// An identifier between double quotes, ready to be placed into a statement (in lower case on a
// server, where the tables were made with unquoted names).
QString Quoted(const QString& identifier, Dialect dialect = Dialect::Sqlite);

// The row identity of a table's rows: SQLite's rowid, or the ID column on a server.
QString RowIdName(Dialect dialect);

}  // namespace tandor::sql
