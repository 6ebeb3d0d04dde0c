#pragma once
// Where the program's files lie. The delivered read-only files (the PageRank pictures, the report
// script, style sheet and icons, the delivered empty database) lie beside the executable. What the
// program writes (the database, the reports, the scratch pages, endpoints.ini) lies in the data
// folder: beside the executable as well when that folder is writable (a build or portable folder),
// or in the user's data folder, $XDG_DATA_HOME/Tandor, for an installed copy (a folder that is not
// writable, or one marked by the file "installed" that the installation lays beside the
// executable). Tests point the base folder at a scratch copy.
#include <QString>

namespace tandor {

class AppPaths {
 public:
  // The executable's folder, or the folder set for tests.
  static QString baseDir();
  static void setBaseDir(const QString& directory);  // empty: back to the executable's folder
  // baseDir() + "/" + relative.
  static QString beside(const QString& relative);

  // Whether the program keeps its data in the user's data folder rather than beside itself.
  static bool installedCopy();
  // The folder of the database, the reports and the other files the program writes.
  static QString dataDir();
  // dataDir() + "/" + relative.
  static QString inData(const QString& relative);
  static QString databasePath() { return inData(QStringLiteral("data/data.mdb")); }
  // Makes the user's data folder of an installed copy ready, with the layout of the folder beside
  // the executable: data/ with the delivered empty database copied there on first start, Html/,
  // and the script, style sheet and icons that the reports refer to. Nothing to do for a folder
  // beside the executable. Throws std::runtime_error when the folder cannot be made.
  static void prepareDataDir();
};

}  // namespace tandor
