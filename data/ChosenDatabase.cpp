/*
 * Remembers which database the program uses in an INI file in the data folder, and switches the
 * data module's connection to it. ChosenServer trusts the stored value only when IsServerAddress
 * accepts it, and ChosenDatabase falls back to the data folder's file. UseDatabase checks the
 * target, reopens the connection, and only then writes or removes the key and notifies the
 * windows.
 */
#include "data/ChosenDatabase.h"

#include <QSettings>

#include "data/DataModule.h"
#include "data/DatabaseError.h"
#include "data/DatabaseEvents.h"
#include "data/DatabaseFile.h"
#include "data/ServerAddress.h"
#include "platform/AppPaths.h"

namespace tandor {
namespace {

QString SettingsPath() { return AppPaths::inData(QStringLiteral("database.ini")); }
const QString kServerKey = QStringLiteral("database/server");

}  // namespace

QString ChosenServer() {
  const QString address =
      QSettings(SettingsPath(), QSettings::IniFormat).value(kServerKey).toString();
  // A stored value that IsServerAddress rejects counts as no choice, so the file is used.
  return IsServerAddress(address) ? address : QString();
}

QString ChosenDatabase() {
  const QString server = ChosenServer();
  return server.isEmpty() ? AppPaths::databasePath() : server;
}

void UseDatabase(const QString& address) {
  QString location = AppPaths::databasePath();
  if (!address.trimmed().isEmpty()) location = ParseServerAddress(address).Text();
  // Checked before the connection is closed, so a refused location leaves the open connection as
  // it was.
  if (const QString problem = DatabaseProblem(location, true); !problem.isEmpty())
    throw DatabaseError(problem);
  AdoConnection& connection = DM().ADOC;
  const QString before = connection.DatabasePath();
  connection.Close();
  try {
    connection.SetDatabasePath(location);
    connection.Open();
  } catch (...) {
    connection.SetDatabasePath(before);
    connection.Open();
    throw;
  }
  // Written only after the open succeeded, so a failed switch never changes what the next start
  // uses.
  QSettings settings(SettingsPath(), QSettings::IniFormat);
  if (IsServerAddress(location)) {
    settings.setValue(kServerKey, location);
  } else {
    settings.remove(kServerKey);
  }
  settings.sync();
  DatabaseEvents::instance().replaced();
}

}  // namespace tandor
