#pragma once
// Which database the program works on: data/data.mdb in the data folder, or a PostgreSQL server
// chosen in the window ("数据库管理" → "数据库服务器"). The choice is remembered in database.ini in
// the data folder (beside the program unless it is installed), address only, never a password;
// the window and the command line both follow it.
#include <QString>

namespace tandor {

// The server address remembered, or the data folder's database file.
QString ChosenDatabase();
// The server address remembered; empty when the file is used.
QString ChosenServer();

// Opens the data module's connection on the server at address (empty: the data folder's file),
// remembers the choice and tells the windows (DatabaseEvents::replaced). Throws DatabaseError
// saying why when the database cannot serve the program; the connection and the choice then stay
// as they were.
void UseDatabase(const QString& address);

}  // namespace tandor
