/*
 * Resolves every path at call time from one base folder: the folder set by setBaseDir, or the
 * executable's folder when none is set, so a change of base moves every path computed afterwards.
 * installedCopy decides whether the data folder is that base or the user's generic data location,
 * and dataDir, inData and databasePath all follow it. prepareDataDir fills an installed copy's
 * data folder by copying the delivered files that are missing, so files already there, such as a
 * database the user has changed, are kept.
 */
#include "platform/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStandardPaths>
#include <stdexcept>

namespace tandor {
namespace {

// Function-local static, so the override exists on first use whatever the order of static
// initialization; empty means no override.
QString& overrideDir() {
  static QString value;
  return value;
}

// canonicalFilePath resolves symbolic links, so a linked executable still gives the folder the
// real file lies in.
QString executableDir() {
  if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
  // Before the application object exists (printing the data folder, for instance).
  return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absolutePath();
}

// Copies the file from beside the executable into the data folder unless it is there already.
void copyWhenMissing(const QString& relative) {
  // Reached only from prepareDataDir for an installed copy, so the target lies in the user's data
  // folder and the source beside the executable.
  const QString target = AppPaths::inData(relative);
  if (QFileInfo::exists(target)) return;
  // mkpath makes missing parent folders such as data/ or img/; either failure throws with the
  // target's path.
  if (!QDir().mkpath(QFileInfo(target).absolutePath()) ||
      !QFile::copy(AppPaths::beside(relative), target))
    throw std::runtime_error(("cannot make " + target).toStdString());
  // A copy of a read-only file is the user's to change.
  QFile::setPermissions(target, QFile::permissions(target) | QFile::WriteOwner);
}

}  // namespace

QString AppPaths::baseDir() { return overrideDir().isEmpty() ? executableDir() : overrideDir(); }

void AppPaths::setBaseDir(const QString& directory) { overrideDir() = directory; }

QString AppPaths::beside(const QString& relative) { return QDir(baseDir()).filePath(relative); }

// Either test is enough: a base folder that cannot be written, or the marker file beside the
// executable.
bool AppPaths::installedCopy() {
  return !QFileInfo(baseDir()).isWritable() ||
         QFileInfo::exists(beside(QStringLiteral("installed")));
}

QString AppPaths::dataDir() {
  if (!installedCopy()) return baseDir();
  return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
      .filePath(QStringLiteral("Tandor"));
}

QString AppPaths::inData(const QString& relative) { return QDir(dataDir()).filePath(relative); }

void AppPaths::prepareDataDir() {
  if (!installedCopy()) return;
  if (!QDir().mkpath(inData(QStringLiteral("Html"))))
    throw std::runtime_error(("cannot make " + inData(QStringLiteral("Html"))).toStdString());
  copyWhenMissing(QStringLiteral("data/data.mdb"));
  copyWhenMissing(QStringLiteral("Img/showdata.js"));
  copyWhenMissing(QStringLiteral("CSS/showdata.css"));
  // Only the files directly inside img/ are walked, without subfolders.
  QDirIterator icons(beside(QStringLiteral("img")), QDir::Files);
  while (icons.hasNext()) {
    icons.next();
    copyWhenMissing(QStringLiteral("img/") + icons.fileName());
  }
}

}  // namespace tandor
