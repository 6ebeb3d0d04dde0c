#include "data/DatabaseBackup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <exception>

#include "data/DataModule.h"
#include "data/DatabaseError.h"
#include "data/DatabaseEvents.h"
#include "data/DatabaseFile.h"
#include "platform/Clock.h"
#include "platform/FileDialogs.h"
#include "platform/MessageService.h"

namespace tandor {
namespace {

const QString kCaption = QStringLiteral("提示");

void Tell(const QString& text) { MessageService::instance().information(text, kCaption); }

// A free name, in the given folder, for the copy of the live database that a restore keeps.
QString AutomaticBackupPath(const QString& folder) {
  const QDateTime now = Clock::now();
  const QString stem =
      QStringLiteral("还原前自动备份 %1 %2")
          .arg(Clock::shortDate(now.date()), now.toString(QStringLiteral("HHmmss")));
  QString path = QDir(folder).filePath(stem + QStringLiteral(".Bck"));
  for (int n = 2; QFileInfo::exists(path); ++n)
    path = QDir(folder).filePath(QStringLiteral("%1 (%2).Bck").arg(stem).arg(n));
  return path;
}

}  // namespace

void DatabaseBackup() {
  FileDialogRequest request;
  request.defaultSuffix = QStringLiteral("Bck");
  request.filter = QStringLiteral("数据库文件|*.Bck");
  request.proposedName = Clock::shortDate(Clock::today());
  const QString target = FileDialogs::instance().save(request);
  if (target.isEmpty()) return;
  try {
    // The database in use: a file, or a server written out as a database file all the same.
    BackupDatabase(DM().ADOC.DatabasePath(), target);
  } catch (const std::exception&) {
    Tell(QStringLiteral("提示：数据备份失败"));
    return;
  }
  Tell(QStringLiteral("提示：数据备份成功"));
}

void DatabaseRestore() {
  FileDialogRequest request;
  request.defaultSuffix = QStringLiteral("Bck");
  request.filter = QStringLiteral("数据库文件|*.bck|");
  const QString source = FileDialogs::instance().open(request);
  if (source.isEmpty()) return;
  const QString live = DM().ADOC.DatabasePath();  // a file, or a server's address
  // The database about to be replaced is kept first, beside the chosen backup, where the
  // restore dialog lists it: a restore of the wrong file can be undone by another.
  const QString keptLive = AutomaticBackupPath(QFileInfo(source).absolutePath());
  try {
    // The database in use, a file or a server, kept as the same database file a backup writes.
    BackupDatabase(DM().ADOC.DatabasePath(), keptLive);
  } catch (const std::exception& e) {
    // A live file the backup cannot read (damaged, say) is kept byte for byte instead.
    if (!QFile::exists(live) || !QFile::copy(live, keptLive)) {
      QFile::remove(keptLive);
      Tell(QStringLiteral("提示：数据恢复失败\r\r无法先把现有数据库备份为 %1：%2")
               .arg(QDir::toNativeSeparators(keptLive), QString::fromUtf8(e.what())));
      return;
    }
  }
  try {
    RestoreDatabase(source, DM().ADOC);
  } catch (const std::exception& e) {
    // Nothing was replaced, so the copy kept for the way back is not needed.
    QFile::remove(keptLive);
    // Why, in one sentence after the message.
    Tell(QStringLiteral("提示：数据恢复失败\r\r") + QString::fromUtf8(e.what()));
    return;
  }
  DatabaseEvents::instance().replaced();
  Tell(QStringLiteral("提示：数据恢复成功,建议您重起程序\r\r还原前的数据库已备份为 ") +
       QDir::toNativeSeparators(keptLive));
}

}  // namespace tandor
