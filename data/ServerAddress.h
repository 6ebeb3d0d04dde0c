#pragma once
// The address of a PostgreSQL database: postgresql://USER@HOST[:PORT]/NAME. The program never
// holds a password: the server's client library reads it from ~/.pgpass or PGPASSWORD. An
// address that carries one is refused, so none is ever shown, logged or remembered.
#include <QString>
#include <optional>

namespace tandor {

struct ServerAddress {
  QString user;
  QString host;
  int port = 5432;
  QString name;  // the database

  // The address as the program shows and remembers it.
  QString Text() const;
};

// Whether text names a server ("postgresql://" or "postgres://") rather than a database file.
bool IsServerAddress(const QString& text);

// Reads a server address; throws DatabaseError saying what is wrong with it (a password in it
// among the reasons).
ServerAddress ParseServerAddress(const QString& text);

// A database location as the user may read it: a file's path, or a server address with any
// password cut out.
QString ShownDatabase(const QString& location);

}  // namespace tandor
